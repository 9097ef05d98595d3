#pragma once
// The one place that includes <coroutine>. The browser toolchain's library has only the
// experimental header, so there its names are brought into std.

#if defined(__EMSCRIPTEN__) && !__has_include(<coroutine>)
#include <experimental/coroutine>  // IWYU pragma: export
// The compiler finds the experimental traits and warns at every co_await that it will stop
// doing so in a later version; this toolchain's version is fixed.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#include <coroutine>  // IWYU pragma: export
#endif
