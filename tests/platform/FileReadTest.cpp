#include "platform/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/Settings.h"

namespace platform {
namespace {

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Each case names a file and what reading it with a 16-byte limit gives.
TEST(ReadFileBounded, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
  test::TempDir dir;
  Write(dir.File("small"), "{\"a\":1}");
  Write(dir.File("exact"), std::string(16, 'x'));
  Write(dir.File("over"), std::string(17, 'x'));
  Write(dir.File("empty"), "");
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::optional<std::string> text;
    std::string reason;  // part of the error when refused
  };
  std::vector<Case> cases = {
      {dir.File("small"), "{\"a\":1}", ""},
      {dir.File("exact"), std::string(16, 'x'), ""},
      {dir.File("empty"), "", ""},
      {dir.File("over"), std::nullopt, "larger than 16 bytes"},
      {"/dev/zero", std::nullopt, "not a regular file"},  // endless: must not be read at all
      {dir.path().string(), std::nullopt, "not a regular file"},
      {dir.File("missing"), std::nullopt, "No such file"},
  };
  // No writer: must not wait for one. (Node's file layer under the browser
  // build makes a plain file of a pipe; there is no pipe to refuse there.)
  struct stat st {};
  if (::stat(dir.File("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    cases.push_back({dir.File("pipe"), std::nullopt, "not a regular file"});
  for (const Case& c : cases) {
    std::string error;
    const auto text = ReadFileBounded(c.path, 16, &error);
    EXPECT_EQ(text, c.text) << c.path;
    if (!c.text) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
      EXPECT_NE(error.find(c.path), std::string::npos) << "the reason names the file: " << error;
    }
  }
}

// A file that grows past the limit while it is read (its size was fine when
// looked at) is refused, not cut at the limit.
TEST(ReadFileBounded, AFileStatedSmallButLongerIsRefused) {
  // /proc files are regular and report size 0, whatever they hold.
  std::string error;
  EXPECT_FALSE(ReadFileBounded("/proc/self/maps", 8, &error));
  EXPECT_NE(error.find("larger than 8 bytes"), std::string::npos) << error;
  EXPECT_TRUE(ReadFileBounded("/proc/self/maps", 1u << 20));
}

// The settings file named on the command line goes through it.
TEST(ReadFileBounded, SettingsRefuseDevicesPipesAndHugeFiles) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe.json").c_str(), 0600), 0);
  Write(dir.File("huge.json"), "{\"a\":\"" + std::string(kMaxSettingsBytes, 'x') + "\"}");
  for (const std::string& path : {std::string("/dev/zero"), dir.File("pipe.json"), dir.File("huge.json")}) {
    std::string error;
    EXPECT_FALSE(Settings::LoadFile(path, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

// A head is read from what ReadFileBounded would read, and refused where it
// refuses: the size limit is the whole file's, not the head's.
TEST(ReadFileHead, ReadsTheFirstBytesOfWhatAWholeReadWouldTake) {
  test::TempDir dir;
  Write(dir.File("short"), "abc");
  Write(dir.File("long"), std::string(12, 'y') + "z");
  Write(dir.File("over"), std::string(17, 'x'));
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::optional<std::string> head;  // of at most 4 bytes
    std::uint64_t size;
    std::string reason;
  };
  std::vector<Case> cases = {
      {dir.File("short"), "abc", 3, ""},
      {dir.File("long"), "yyyy", 13, ""},
      {dir.File("over"), std::nullopt, 0, "larger than 16 bytes"},
      {"/dev/zero", std::nullopt, 0, "not a regular file"},
      {dir.File("missing"), std::nullopt, 0, "No such file"},
  };
  struct stat st {};
  if (::stat(dir.File("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    cases.push_back({dir.File("pipe"), std::nullopt, 0, "not a regular file"});
  for (const Case& c : cases) {
    std::string error;
    std::uint64_t size = 0;
    const auto head = ReadFileHead(c.path, 16, 4, &size, &error);
    EXPECT_EQ(head, c.head) << c.path;
    if (c.head) {
      EXPECT_EQ(size, c.size) << c.path;
    } else {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
  }
}

}  // namespace
}  // namespace platform
