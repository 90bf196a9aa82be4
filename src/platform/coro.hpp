#pragma once
// Debian's Emscripten ships a libc++ that only has the Coroutines TS header; everything else has
// the standard one. Game code spells coroutine types through leaf::coro only.
#if __has_include(<coroutine>)
#include <coroutine>
namespace leaf::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace leaf::coro
#else
#include <experimental/coroutine>
namespace leaf::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace leaf::coro
#endif
