#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>
#include <thread>

#include "platform/WorkerPool.h"

namespace platform {
namespace {

// Every task is heard from once with its own result, in worker processes or,
// where none can be started (the browser build), in this one.
TEST(WorkerPool, EveryTaskIsHeardFromOnceWithItsResult) {
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    std::map<std::size_t, std::string> heard;
    RunPool(
        jobs, 7, [](std::size_t i) { return "task " + std::to_string(i * i); },
        [&](std::size_t i, const std::string& out) { EXPECT_TRUE(heard.emplace(i, out).second) << i; });
    ASSERT_EQ(heard.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(heard[i], "task " + std::to_string(i * i));
  }
}

#if !defined(__EMSCRIPTEN__)
// Task 1 never ends, task 3 kills its worker; the others answer at once. The
// run still ends, each task is heard from once, and the workers that replace
// the lost ones finish the rest.
TEST(WorkerPool, AStuckTaskTimesOutAndTheRunGoesOn) {
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    std::map<std::size_t, std::pair<std::string, TaskEnd>> heard;
    const auto start = std::chrono::steady_clock::now();
    RunPoolWithLimit(
        jobs, 6, 0.5,
        [](std::size_t i) -> std::string {
          if (i == 1)
            for (;;) pause();
          if (i == 3) _exit(3);
          return "done " + std::to_string(i);
        },
        [&](std::size_t i, const std::string& out, TaskEnd end) {
          EXPECT_TRUE(heard.emplace(i, std::pair{out, end}).second);
        });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_EQ(heard.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      const auto& [out, end] = heard[i];
      const TaskEnd want = i == 1 ? TaskEnd::TimedOut : i == 3 ? TaskEnd::Died : TaskEnd::Finished;
      EXPECT_EQ(end, want) << i;
      EXPECT_EQ(out, want == TaskEnd::Finished ? "done " + std::to_string(i) : "") << i;
    }
  }
}
#endif  // a stuck task can only be stopped from another process: none in the browser build

// Jobs run in posting order; what they hand back runs only in Pump, on the
// calling thread. Where no thread can be started (the browser build) the jobs
// run at Post, and the hand-back still waits for Pump.
TEST(BackgroundWorker, HandsBackInPumpOnTheCallingThreadInOrder) {
  BackgroundWorker worker;
  std::vector<int> ran, handedBack;
  std::vector<std::thread::id> handedOn;
  for (int i = 0; i < 5; ++i) {
    worker.Post([i, &ran]() -> std::function<void()> {
      ran.push_back(i);  // one job at a time: no lock needed
      return nullptr;
    });
    worker.Post([i, &handedBack, &handedOn]() -> std::function<void()> {
      return [i, &handedBack, &handedOn] {
        handedBack.push_back(i);
        handedOn.push_back(std::this_thread::get_id());
      };
    });
  }
  EXPECT_EQ(worker.Pending(), 10);
  EXPECT_TRUE(handedBack.empty());  // never from within Post
  for (int i = 0; i < 2000 && worker.Pending() > 0; ++i) {
    worker.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(worker.Pending(), 0);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(handedBack, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const auto& id : handedOn) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace platform
