// A writer killed with SIGKILL at random moments: after every kill the file is
// sound and holds every value the writer had been told was written. And
// writers at once all get their writes in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/KeyValueStore.h"

namespace platform {
namespace {

// Appended, not "r" + ...: g++ 12 at -O2 raises a false -Wrestrict on that.
std::string Key(int round, int i) {
  std::string key = "r";
  key.append(std::to_string(round)).append(".").append(std::to_string(i));
  return key;
}

// Sets numbered values as fast as it can, telling the parent the number of
// each one once the store has said it is written. Never returns.
[[noreturn]] void Writer(const std::string& path, int round, int ackFd) {
  auto store = OpenSqliteStore(path);
  if (!store) _exit(2);
  for (int i = 0;; ++i) {
    const bool ok = i % 3 == 0 ? store->SetString(Key(round, i), "text " + std::to_string(i))
                               : store->SetInt(Key(round, i), i);
    if (!ok) _exit(3);
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
  }
}

// Every value acknowledged before the kill, and an integrity check that
// passes. Opened as the next start of the game would, so a journal left by the
// kill is replayed first.
void ExpectSound(const std::string& path, const std::vector<std::pair<int, int>>& acked) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  ASSERT_EQ(rc, SQLITE_OK);
  sqlite3_busy_timeout(raw, 5000);
  auto prepare = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>(s, sqlite3_finalize);
  };
  auto check = prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check);
  ASSERT_EQ(sqlite3_step(check.get()), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)), "ok");
  auto get = prepare("SELECT value FROM prefs WHERE key = ?1");
  ASSERT_TRUE(get);
  int missing = 0;
  for (const auto& [round, i] : acked) {
    const std::string key = Key(round, i);
    sqlite3_bind_text(get.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(get.get()) == SQLITE_ROW;
    const std::string want = i % 3 == 0 ? "text " + std::to_string(i) : std::to_string(i);
    if (!found || want != reinterpret_cast<const char*>(sqlite3_column_text(get.get(), 0))) ++missing;
    sqlite3_reset(get.get());
  }
  EXPECT_EQ(missing, 0) << "of " << acked.size() << " acknowledged values";
}

int Kills() {
  const char* env = std::getenv("DROVIX_STORE_KILLS");
  return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 100;
}

TEST(StoreCrash, EveryAcknowledgedWriteSurvivesSigkill) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  // The table exists before the first kill, as after any first start.
  ASSERT_NE(OpenSqliteStore(path), nullptr);
  std::mt19937 random(std::random_device{}());
  std::vector<std::pair<int, int>> acked;  // (round, number), over every round
  const int kills = Kills();
  int survived = 0;
  for (int round = 0; round < kills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Writer(path, round, fds[1]);
    }
    close(fds[1]);
    // Anywhere from opening the store to hundreds of writes in.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    int i = 0;
    while (read(fds[0], &i, sizeof i) == sizeof i) acked.emplace_back(round, i);
    close(fds[0]);
    ExpectSound(path, acked);
    if (::testing::Test::HasFailure()) break;
    ++survived;
  }
  EXPECT_EQ(survived, kills);
  std::printf("store crash test: %d kills survived, %zu acknowledged values all present\n", survived, acked.size());
}

// Four processes writing at once, as the game and `drovix prefs set` (or
// several of them) may: every write succeeds and every value is there.
TEST(StoreConcurrency, FourWritersAllGetTheirWritesIn) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  ASSERT_NE(OpenSqliteStore(path), nullptr);
  constexpr int kWriters = 4, kWrites = 150;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto store = OpenSqliteStore(path);
      int failed = store ? 0 : kWrites;
      for (int i = 0; store && i < kWrites; ++i)
        if (!store->SetInt(Key(w, i), i)) ++failed;
      _exit(failed > 255 ? 255 : failed);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes in one writer";
  }
  std::vector<std::pair<int, int>> all;
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kWrites; ++i) all.emplace_back(w, i);
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  int missing = 0;
  for (const auto& [w, i] : all)
    if (ReadInt(*store, Key(w, i), -1) != i) ++missing;
  EXPECT_EQ(missing, 0);
}

}  // namespace
}  // namespace platform
