#pragma once
// The coroutine library names, taken from <coroutine> where the standard
// library has it and from the Coroutines TS header where it does not yet
// (emscripten's libc++ 13). Either way they are engine::coro::*.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
