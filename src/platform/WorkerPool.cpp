/*
 * Runs numbered tasks in forked child processes and, separately, jobs on one background thread.
 * RunPoolWithLimit sends each child a task index over one pipe and reads a length-prefixed result
 * from another, replacing children that die or outlast the time limit; when no child is left it
 * works in-process. BackgroundWorker queues jobs in Post, runs them in Run and leaves their
 * continuations for Pump, which calls them on its caller's thread; the mutex guards both queues
 * and the stop flag.
 */
#include "platform/WorkerPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/Log.h"

namespace platform {
namespace {

bool WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// End of file before n bytes counts as failure, which is how a child notices a closed task pipe
// and the parent a dead worker.
bool ReadAll(int fd, void* data, std::size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

using Clock = std::chrono::steady_clock;

struct Worker {
  pid_t pid = -1;
  int toChild = -1, fromChild = -1;
  std::int64_t task = -1;  // running task, -1 when idle
  Clock::time_point started{};
};

// `others` are the pipes of workers already running: the child closes its
// copies, or a worker would never see end-of-file when its sibling's pipe closes.
Worker Spawn(const std::function<std::string(std::size_t)>& work, const std::vector<Worker>& others) {
  int down[2] = {-1, -1}, up[2] = {-1, -1};
  pid_t pid = -1;
  if (pipe(down) == 0 && pipe(up) == 0) pid = fork();
  if (pid < 0) {
    // No processes here (the browser, node): the caller works in-process.
    for (int fd : {down[0], down[1], up[0], up[1]})
      if (fd >= 0) close(fd);
    return Worker{};
  }
  if (pid == 0) {
    for (const Worker& o : others) {
      if (o.toChild >= 0) close(o.toChild);
      if (o.fromChild >= 0) close(o.fromChild);
    }
    // The child must drop its own copy of the writing end, or its read of the task pipe would
    // never reach end of file.
    close(down[1]);
    close(up[0]);
    std::uint64_t index;
    while (ReadAll(down[0], &index, sizeof index)) {
      const std::string out = work(static_cast<std::size_t>(index));
      const std::uint64_t size = out.size();
      // The length goes first because a pipe keeps no message boundaries; an empty result is a
      // zero length alone.
      if (!WriteAll(up[1], &size, sizeof size) || !WriteAll(up[1], out.data(), out.size())) break;
    }
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    _exit(0);
  }
  close(down[0]);
  close(up[1]);
  return {pid, down[1], up[0], -1};
}

// Closing the task pipe ends an idle child's read loop, so it must come before waitpid, which
// would otherwise block. The final reset marks the slot as empty.
void Stop(Worker& w, bool kill = false) {
  if (kill && w.pid > 0) ::kill(w.pid, SIGKILL);
  if (w.toChild >= 0) close(w.toChild);
  if (w.fromChild >= 0) close(w.fromChild);
  int status = 0;
  if (w.pid > 0) waitpid(w.pid, &status, 0);
  w = Worker{};
}

}  // namespace

void RunPool(int jobs, std::size_t count, const std::function<std::string(std::size_t)>& work,
             const std::function<void(std::size_t, const std::string&)>& done) {
  if (jobs <= 1) {
    for (std::size_t i = 0; i < count; ++i) done(i, work(i));
    return;
  }
  RunPoolWithLimit(jobs, count, 0, work, [&](std::size_t i, const std::string& out, TaskEnd) { done(i, out); });
}

void RunPoolWithLimit(int jobs, std::size_t count, double taskSeconds,
                      const std::function<std::string(std::size_t)>& work,
                      const std::function<void(std::size_t, const std::string&, TaskEnd)>& done) {
  jobs = std::max(jobs, 1);
  const bool limited = taskSeconds > 0;
  const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(taskSeconds));
  std::vector<Worker> workers;
  std::size_t next = 0, finished = 0;
  auto give = [&](Worker& w) {
    if (next >= count) return;
    const std::uint64_t index = next;
    // next advances only once the index is written, so a task that could not be handed over stays
    // available for another worker.
    if (WriteAll(w.toChild, &index, sizeof index)) {
      w.task = static_cast<std::int64_t>(next++);
      w.started = Clock::now();
    }
  };
  for (int j = 0; j < jobs && static_cast<std::size_t>(j) < count; ++j) {
    Worker w = Spawn(work, workers);
    if (w.pid < 0) break;
    workers.push_back(w);
    give(workers.back());
  }
  if (workers.empty()) {
    LogWarning("POOL", "cannot start worker processes; running the tasks in this process");
    for (std::size_t i = 0; i < count; ++i) done(i, work(i), TaskEnd::Finished);
    return;
  }
  while (finished < count) {
    // Wake in time for the first deadline.
    int waitMs = -1;
    if (limited) {
      const auto now = Clock::now();
      for (const Worker& w : workers) {
        if (w.task < 0) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(w.started + limit - now).count();
        // Truncating to milliseconds could wake the loop just before the deadline, so one is
        // added: 250.7 ms left gives 251. A task 5 ms overdue gives 0, and long waits are cut to
        // 60000 and then recomputed.
        const int ms = static_cast<int>(std::clamp<long long>(left + 1, 0, 60000));
        waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
      }
    }
    std::vector<pollfd> fds;
    for (auto& w : workers) fds.push_back({w.fromChild, POLLIN, 0});
    if (poll(fds.data(), fds.size(), waitMs) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    for (std::size_t k = 0; k < workers.size(); ++k) {
      Worker& w = workers[k];
      // fds[k] was built from workers[k], so the vector must keep its size and order until this
      // loop ends; replacements go into the same slot.
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) {
        if (!limited || w.task < 0 || Clock::now() - w.started < limit) continue;
        const auto task = static_cast<std::size_t>(w.task);
        Stop(w, true);
        w = Spawn(work, workers);
        ++finished;
        done(task, "", TaskEnd::TimedOut);
        give(w);
        continue;
      }
      std::uint64_t size = 0;
      std::string out;
      bool ok = ReadAll(w.fromChild, &size, sizeof size);
      if (ok) {
        out.resize(size);
        ok = ReadAll(w.fromChild, out.data(), size);
      }
      const std::int64_t task = w.task;
      w.task = -1;
      if (!ok) {
        // The worker died: report its task and start a fresh one in its place.
        Stop(w);
        w = Spawn(work, workers);
        out.clear();
      }
      // An idle worker whose pipe closed has no task to report; it is only replaced.
      if (task >= 0) {
        ++finished;
        done(static_cast<std::size_t>(task), out, ok ? TaskEnd::Finished : TaskEnd::Died);
      }
      if (w.pid >= 0) give(w);
    }
    // Workers that could not be replaced are gone; with none left, finish here.
    std::erase_if(workers, [](const Worker& w) { return w.pid < 0; });
    if (workers.empty()) {
      LogWarning("POOL", "no worker processes left; running the rest in this process");
      // With all workers gone, every task handed out has been reported, so finished equals next
      // and both advance together to count.
      for (; next < count; ++next, ++finished) done(next, work(next), TaskEnd::Finished);
    }
  }
  for (auto& w : workers) Stop(w);
}

// Drops the jobs still queued, waits for a running one to return, and never calls the
// continuations left in done_.
BackgroundWorker::~BackgroundWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// started_ and inline_ are used without the mutex, so calls to Post must not overlap. The thread
// starts with the first job.
void BackgroundWorker::Post(Job job) {
  ++pending_;
  if (!started_) {
    started_ = true;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::exception& e) {
      LogWarning("POOL", std::string("no background thread (") + e.what() + "); its jobs run in the frame");
      inline_ = true;
    }
  }
  if (inline_) {
    auto then = job ? job() : std::function<void()>{};
    std::lock_guard lock(mutex_);
    // Even in this fallback the continuation waits for Pump instead of running inside Post.
    done_.push_back(std::move(then));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void BackgroundWorker::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    std::function<void()> then;
    try {
      if (job) then = job();
    } catch (const std::exception& e) {
      // Told on the main thread: log sinks are not for other threads.
      then = [what = std::string(e.what())] { LogWarning("POOL", "a background job failed: " + what); };
    }
    std::lock_guard lock(mutex_);
    // An empty continuation is queued too, since Pump lowers pending_ once per entry.
    done_.push_back(std::move(then));
  }
}

void BackgroundWorker::Pump() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    // Swapping frees the lock before the continuations run; they may call Post, which takes the
    // same mutex.
    due.swap(done_);
  }
  // Continuations may post again; those are handed back at a later Pump.
  for (auto& then : due) {
    --pending_;
    if (then) then();
  }
}

}  // namespace platform
