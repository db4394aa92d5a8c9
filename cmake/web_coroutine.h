// <coroutine> for the browser build: emscripten 3.1.6's libc++ has the coroutine types only in
// std::experimental; clang 14 takes them from std as well, so they are named there.
#pragma once
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
