#pragma once
// Work away from the caller. RunPool and RunPoolWithLimit run batch tasks in
// fork()ed worker processes (the game code keeps its state in globals, so one
// simulation at a time per process): tasks are handed out one by one as
// workers finish; results come back as text, in completion order.
// BackgroundWorker runs the frame loop's heavy steps on one thread of this
// process and hands their results back in the frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

/// Runs work(i) for every i in [0, count) on `jobs` worker processes (1: in
/// this process). done(i, result) runs in this process as each finishes; a
/// worker that dies mid-task reports result "" for it and is replaced.
void RunPool(int jobs, std::size_t count, const std::function<std::string(std::size_t)>& work,
             const std::function<void(std::size_t, const std::string&)>& done);

/// How a task ended.
enum class TaskEnd { Finished, Died, TimedOut };

/// As above, with a wall-time limit per task: a worker still on its task after
/// taskSeconds is killed and replaced, and done hears TimedOut for it. Always
/// runs in worker processes (at least one), since a stuck task can only be
/// stopped from outside; where none can be started (the browser build) the
/// tasks run in this process, without the limit.
void RunPoolWithLimit(int jobs, std::size_t count, double taskSeconds,
                      const std::function<std::string(std::size_t)>& work,
                      const std::function<void(std::size_t, const std::string&, TaskEnd)>& done);

/// One background thread for the frame loop's heavy steps (decoding a picture):
/// jobs run there one at a time, oldest first, and the continuation each job
/// returns runs on the main thread in Pump (the frame's asset step). Where no
/// thread can be started (the browser build) a job runs at Post instead, and its
/// continuation still waits for Pump.
class BackgroundWorker {
 public:
  /// Runs on the worker; returns what to run on the main thread (may be empty).
  using Job = std::function<std::function<void()>()>;

  BackgroundWorker() = default;
  /// Waits for the running job; jobs not yet started are dropped, and no
  /// continuation runs after this.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  /// Queues a job (the thread starts with the first one). Main thread.
  void Post(Job job);
  /// Runs the continuations of finished jobs, in finishing order. Main thread.
  void Pump();
  /// Jobs posted and not yet handed back by Pump.
  int Pending() const { return pending_; }

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;                       // under mutex_
  std::vector<std::function<void()>> done_;    // under mutex_
  bool stopping_ = false;                       // under mutex_
  bool started_ = false, inline_ = false;       // main thread
  int pending_ = 0;                             // main thread
  std::thread thread_;
};

}  // namespace platform
