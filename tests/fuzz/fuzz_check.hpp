#pragma once
// What a fuzz target does when a property fails: say which, show the texts involved, and trap
// so that libFuzzer keeps the input as a crash.
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace leaf::fuzz {

inline void Show(const char* label, std::string_view text) {
  constexpr size_t kShown = 2000;  // enough to see where two documents part
  std::fprintf(stderr, "%s (%zu bytes): %.*s%s\n", label, text.size(),
               static_cast<int>(std::min(text.size(), kShown)), text.data(),
               text.size() > kShown ? "..." : "");
}

[[noreturn]] inline void Fail(const char* what, std::string_view a = {}, std::string_view b = {}) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  if (!a.empty()) Show("first", a);
  if (!b.empty()) Show("second", b);
  std::fflush(stderr);
  __builtin_trap();
}

inline void Check(bool ok, const char* what, std::string_view a = {}, std::string_view b = {}) {
  if (!ok) Fail(what, a, b);
}

}  // namespace leaf::fuzz
