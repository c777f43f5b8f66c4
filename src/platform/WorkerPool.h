#pragma once
// Runs tasks in fork()ed worker processes (the game code keeps its state in
// globals, so one simulation at a time per process). Tasks are handed out one
// by one as workers finish; results come back as text, in completion order.
#include <functional>
#include <string>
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

}  // namespace platform
