#pragma once
// Routines: multi-frame procedures written as C++20 coroutines.
//
//   engine::Routine Build() {
//     co_await engine::EndOfFrame{};
//     co_await engine::WaitSeconds{1.0f};
//     co_await engine::WaitUntil{[&] { return loaded(); }};
//   }
//   component->StartCoroutine(Build());
//
// A routine runs synchronously up to its first wait inside StartCoroutine; it
// is owned by the component that started it and ends quietly with it.
#include "engine/Coroutine.h"
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;
    std::function<bool()> condition;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine frame over to the runner.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resume in the next frame's routine step.
struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
};
/// Resume at the end of the current frame (after rendering), once the frame's
/// destructions have taken effect.
struct EndOfFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
};
/// Resume in the first frame whose time is at least now + seconds (game time).
struct WaitSeconds : detail::WaitBase {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().seconds = seconds;
  }
};
/// Resume in the first later frame in which the condition holds (tested once per frame).
///
/// Make it a named local and await that: `WaitUntil loaded{[op] { return op->IsDone(); }};
/// co_await loaded;`. g++ 12 destroys lambda temporaries of a co_await expression twice, so
/// awaiting a temporary is refused at compile time.
struct WaitUntil {
  std::function<bool()> condition;
  template <class F>
  explicit WaitUntil(F&& f) : condition(std::forward<F>(f)) {}

  struct Awaiter : detail::WaitBase {
    WaitUntil* self;
    void await_suspend(Routine::Handle h) const noexcept {
      h.promise().wait = WaitKind::Until;
      h.promise().condition = self->condition;
    }
  };
  Awaiter operator co_await() & { return Awaiter{{}, this}; }
  void operator co_await() && = delete;
};

/// Identifies a started routine (for StopCoroutine).
struct RoutineId {
  std::uint64_t value = 0;
  bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
