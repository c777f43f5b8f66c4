// The disk image cache against a real server: cache hits, failures, and names
// from outside text that must never write outside the cache folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

#include "../support/HttpTestServer.h"
#include "TestSupport.h"
#include "platform/ImageCache.h"

namespace {

namespace fs = std::filesystem;
using platform::CachedImage;
using platform::CacheFileName;
using platform::ImageLoadRequest;

// Stands in for SDL2_image: "PIC" then a size byte is a picture.
class FakeDecoder final : public platform::ImageDecoder {
 public:
  // The fourth byte serves as both width and height, so "PIC\x08" is an 8 by 8 picture. Whatever
  // follows is ignored, which lets the server append the icon's name.
  std::optional<platform::ImageInfo> Decode(std::string_view bytes) override {
    if (bytes.size() < 4 || bytes.substr(0, 3) != "PIC") return std::nullopt;
    // Plain char may be signed, and a byte above 127 would then give a negative size.
    const int side = static_cast<unsigned char>(bytes[3]);
    return platform::ImageInfo{side, side};
  }
};

// Reads raw bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below root, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) out.insert(fs::relative(e.path(), root).string());
  return out;
}

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each answer carries the requested name after the picture header, so a stored file shows
    // which icon it came from. The counter tells the tests whether a load reached the server at
    // all.
    server.server().Get(R"(/icons/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++gets;
      const std::string name = req.matches[1];
      if (name == "broken.png") {
        // Arrives with a success status, so only the decoder can find out that it is no picture.
        res.set_content("<html>not a picture</html>", "text/html");
      } else if (name == "gone.png") {
        res.status = 404;
      } else {
        res.set_content("PIC\x08" + name, "image/png");
      }
    });
    // One level below the temporary folder, which leaves a place outside the cache where a stray
    // write would be seen.
    root = tmp.path() / "data";
    fs::create_directories(root);
    cache = platform::MakeDiskImageCache(root.string(), *http, decoder);
  }

  std::optional<CachedImage> Load(const std::string& url, const std::string& folder, const std::string& file,
                                  platform::CacheMode mode = platform::CacheMode::UseCacheElseDownload) {
    ImageLoadRequest req;
    req.url = url;
    req.folder = folder;
    req.file = file;
    req.mode = mode;
    // Kept apart from got, because an empty image is a valid outcome and must not look like a
    // callback that never ran.
    bool done = false;
    std::optional<CachedImage> got;
    cache->Load(req, [&](std::optional<CachedImage> image) {
      got = std::move(image);
      done = true;
    });
    EXPECT_TRUE(testsupport::PumpUntil(*http, [&] { return done; }));
    return got;
  }
  std::string Icon(const std::string& name) const { return server.Origin() + "/icons/" + name; }

  platform::test::TempDir tmp;
  fs::path root;
  testsupport::HttpTestServer server;
  std::unique_ptr<platform::HttpClient> http = platform::MakeCurlHttpClient();
  FakeDecoder decoder;
  // Built from http and decoder and declared after them, so it is destroyed first.
  std::unique_ptr<platform::ImageCache> cache;
  // Raised on server threads and read by the test, hence atomic.
  std::atomic<int> gets{0};
};

TEST_F(ImageCacheTest, AnIconIsServedOnceThenTakenFromTheCache) {
  auto first = Load(Icon("alpha.png"), ".RuDuvoz", ".alpha.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(first->path, (root / ".RuDuvoz" / ".alpha.png").string());
  // The key is formed from the folder and file names and leaves out where the root lies.
  EXPECT_EQ(first->spriteKey, "download:.RuDuvoz/.alpha.png");
  EXPECT_EQ(first->info.width, 8);
  // The literal is split because a hex escape takes every hex digit that follows, and the "a" of
  // "alpha" would be read as part of it.
  EXPECT_EQ(Slurp(first->path), "PIC\x08" "alpha.png");

  auto second = Load(Icon("alpha.png"), ".RuDuvoz", ".alpha.png");
  ASSERT_TRUE(second);
  // Still 1: the second load was answered from disk.
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(second->path, first->path);

  // This mode goes to the server even though a good file is already stored.
  auto again = Load(Icon("alpha.png"), ".RuDuvoz", ".alpha.png", platform::CacheMode::AlwaysDownload);
  ASSERT_TRUE(again);
  EXPECT_EQ(gets, 2);
}

TEST_F(ImageCacheTest, WhatIsNotAPictureIsNeitherReportedNorKept) {
  for (const char* name : {"broken.png", "gone.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Load(Icon(name), ".RuDuvoz", std::string(".") + name));
    EXPECT_FALSE(fs::exists(root / ".RuDuvoz" / (std::string(".") + name)));
  }
  // Normally nothing listens on port 1, so this covers a connection that fails before any HTTP
  // answer.
  EXPECT_FALSE(Load("http://127.0.0.1:1/none.png", ".RuDuvoz", ".none.png"));
}

TEST_F(ImageCacheTest, ACachedFileThatNoLongerDecodesIsFetchedAgain) {
  ASSERT_TRUE(Load(Icon("beta.png"), ".RuDuvoz", ".beta.png"));
  // The temporary stream closes at the end of this statement, so the garbage is on disk before the
  // next load.
  std::ofstream(root / ".RuDuvoz" / ".beta.png", std::ios::binary | std::ios::trunc) << "garbage";
  ASSERT_TRUE(Load(Icon("beta.png"), ".RuDuvoz", ".beta.png"));
  EXPECT_EQ(gets, 2);
  EXPECT_EQ(Slurp(root / ".RuDuvoz" / ".beta.png"), "PIC\x08" "beta.png");
}

TEST_F(ImageCacheTest, RetriesAreCountedAndThenGiveUp) {
  ImageLoadRequest req;
  req.url = Icon("gone.png");
  req.folder = ".RuDuvoz";
  req.file = ".gone.png";
  req.retries = 2;
  // got starts as true, so the check for false below can only pass if the callback really reported
  // no image.
  bool done = false, got = true;
  cache->Load(req, [&](std::optional<CachedImage> image) {
    got = image.has_value();
    done = true;
  });
  ASSERT_TRUE(testsupport::PumpUntil(*http, [&] { return done; }));
  EXPECT_FALSE(got);
  // The first try plus two retries.
  EXPECT_EQ(gets, 3);
}

TEST_F(ImageCacheTest, HostileNamesNeverWriteOutsideTheCacheFolder) {
  // Something outside the cache that a hostile name would aim at.
  const fs::path victim = tmp.path() / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_directories(root / ".RuDuvoz");
  const fs::path outside = tmp.path() / "outside.png";
  // The link's target does not exist, so a write that followed the link would create outside.png
  // and give itself away.
  fs::create_symlink(outside, root / ".RuDuvoz" / ".linked.png");

  // Explicit lengths keep the NUL bytes inside the string, and the two long entries go past usual
  // file name and path limits.
  const std::string hostile[] = {
      "../../victim.txt",
      "../victim.txt",
      "/../../victim.txt",
      "..",
      ".",
      "",
      "a/b/c.png",
      "..\\..\\victim.txt",
      tmp.path().string() + "/victim.txt",
      std::string("nul\0../../victim.txt", 21),
      std::string(300, 'x') + ".png",
      std::string(5000, '/'),
      "line\nbreak.png",
      "%2e%2e%2fvictim.txt",
      "linked.png",
  };
  std::set<std::string> stored;
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name.substr(0, 60));
    // The added dot matters: "linked.png" becomes the name of the planted link, "." becomes ".."
    // and the empty name becomes ".".
    auto image = Load(Icon("x.png"), ".RuDuvoz", "." + name);
    // A hostile name is not refused; the image is still delivered, only under a file name that
    // stays in the folder.
    ASSERT_TRUE(image);
    const fs::path p = image->path;
    EXPECT_EQ(p.parent_path(), root / ".RuDuvoz");
    EXPECT_LE(p.filename().string().size(), 130u);
    stored.insert(p.filename().string());
  }
  // Hostile folder names stay one level below the root too.
  for (const std::string& folder : {std::string("../.."), std::string("/tmp"), std::string("a/../.."), std::string("")}) {
    SCOPED_TRACE(folder);
    auto image = Load(Icon("x.png"), folder, ".icon.png");
    ASSERT_TRUE(image);
    // Going up two levels must give the root exactly, so even the empty folder name gets a folder
    // of its own.
    EXPECT_EQ(fs::path(image->path).parent_path().parent_path(), root);
  }

  EXPECT_EQ(stored.size(), std::size(hostile));  // no two names share a file
  EXPECT_EQ(Slurp(victim), "keep me");
  EXPECT_FALSE(fs::exists(outside));  // the link was replaced, not followed
  EXPECT_FALSE(fs::is_symlink(root / ".RuDuvoz" / ".linked.png"));
  // Outside the data folder only what the test made itself.
  std::set<std::string> outsideFiles;
  // Lists only the top level, where anything written beside the root would appear.
  for (const auto& e : fs::directory_iterator(tmp.path())) outsideFiles.insert(e.path().filename().string());
  EXPECT_EQ(outsideFiles, (std::set<std::string>{"data", "victim.txt"}));
}

TEST_F(ImageCacheTest, AFolderKeepsAtMostItsCapOfFiles) {
  // Replaces the cache from SetUp with one that keeps two files per folder.
  cache = platform::MakeDiskImageCache(root.string(), *http, decoder, 2);
  for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(Load(Icon(name), "icons", name));
  EXPECT_EQ(FilesUnder(root / "icons").size(), 2u);
  // The newest file must survive the trimming; which of the older two goes is left open.
  EXPECT_TRUE(fs::exists(root / "icons" / "c.png"));
}

TEST(CacheFileNameTest, OrdinaryNamesAreKeptAndOthersMappedApart) {
  struct Case {
    std::string wanted;
    bool kept;
  };
  // 128 characters is the longest name kept as it is. "a~b" is mapped although it looks harmless,
  // since '~' is the mark of mapped names.
  const Case cases[] = {
      {".alpha.png", true}, {"game_icon-2.JPG", true}, {"...", true}, {std::string(128, 'a'), true},
      {std::string(129, 'a'), false}, {"", false}, {".", false}, {"..", false}, {"a/b", false},
      {"a\\b", false}, {std::string("a\0b", 3), false}, {"sp ace.png", false}, {"ü.png", false}, {"a~b", false},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted.substr(0, 40));
    const std::string mapped = CacheFileName(c.wanted);
    if (c.kept) {
      EXPECT_EQ(mapped, c.wanted);
    } else {
      // Mapped names contain '~' and kept names do not, so a mapped name cannot land on the file
      // of an ordinary one.
      EXPECT_NE(mapped.find('~'), std::string::npos);
      EXPECT_LE(mapped.size(), 64u + 17u);
    }
    // The length of 3 makes the NUL one of the characters searched for.
    EXPECT_EQ(mapped.find_first_of(std::string("/\\\0", 3)), std::string::npos);
    EXPECT_NE(mapped, ".");
    EXPECT_NE(mapped, "..");
    EXPECT_FALSE(mapped.empty());
    EXPECT_TRUE(seen.insert(mapped).second);
  }
  // Merely swapping the bad character for '_' would make these names share a file, and one icon
  // would overwrite another.
  EXPECT_NE(CacheFileName("a/b"), CacheFileName("a_b"));
  EXPECT_NE(CacheFileName("a/b"), CacheFileName("a:b"));
  // The mapping must be repeatable, or a stored file would not be found again.
  EXPECT_EQ(CacheFileName("a/b"), CacheFileName("a/b"));
}

}  // namespace
