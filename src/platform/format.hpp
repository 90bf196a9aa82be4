#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Text formatting for log lines, labels and stored text: `{}` takes the next argument, `{N}` the
// Nth, `{:03}` pads a whole number with zeros to a width, `{:x}` and `{:016x}` write it in hex;
// `{{` and `}}` are the braces themselves. A double or float is written in the fewest digits that
// read back as the same value (10, 0.1, 1.5e-07, 1e+16). The pattern is checked while compiling
// against the arguments' types, so a wrong one never reaches a player.
//
// One small non-template routine does the work: the page's download grows by what the game
// formats, not by a formatting library's instantiations.

namespace leaf {
namespace format_detail {

enum class Kind : uint8_t { Signed, Unsigned, Float, Double, Bool, Char, Text };

template <class T>
constexpr Kind KindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return Kind::Bool;
  } else if constexpr (std::is_same_v<U, char>) {
    return Kind::Char;
  } else if constexpr (std::is_integral_v<U>) {
    return std::is_signed_v<U> ? Kind::Signed : Kind::Unsigned;
  } else if constexpr (std::is_same_v<U, float>) {
    return Kind::Float;
  } else if constexpr (std::is_same_v<U, double>) {
    return Kind::Double;
  } else {
    static_assert(std::is_convertible_v<const U&, std::string_view>,
                  "leaf::Format writes whole numbers, float, double, bool, char and text only");
    return Kind::Text;
  }
}

struct Arg {
  Kind kind;
  union {
    int64_t i;
    uint64_t u;
    double d;
    float f;
    bool b;
    char c;
    struct {
      const char* data;
      size_t size;
    } text;
  };
};

template <class T>
Arg Make(const T& v) {
  constexpr Kind k = KindOf<T>();
  Arg a{};
  a.kind = k;
  if constexpr (k == Kind::Signed) a.i = static_cast<int64_t>(v);
  if constexpr (k == Kind::Unsigned) a.u = static_cast<uint64_t>(v);
  if constexpr (k == Kind::Float) a.f = v;
  if constexpr (k == Kind::Double) a.d = v;
  if constexpr (k == Kind::Bool) a.b = v;
  if constexpr (k == Kind::Char) a.c = v;
  if constexpr (k == Kind::Text) {
    const std::string_view s(v);
    a.text = {s.data(), s.size()};
  }
  return a;
}

// One piece of a pattern: text to copy, or an argument with its padding and base.
struct Piece {
  enum Type { End, Literal, Field } type = End;
  size_t begin = 0, size = 0;  // of the literal text
  size_t index = 0;
  int width = 0;
  bool hex = false;
};

// Reached only while compiling a wrong pattern: a consteval call to it stops the compile, and
// the compiler shows the message's name.
void Fail(const char* why);

// The piece of `f` from `at` on; `next` numbers the automatic fields. The same walk checks a
// pattern while compiling and formats it at run time.
constexpr Piece Next(std::string_view f, size_t& at, size_t& next, bool& automatic,
                     bool& positional) {
  Piece p;
  if (at >= f.size()) return p;
  const char c = f[at];
  if ((c == '{' || c == '}') && at + 1 < f.size() && f[at + 1] == c) {
    p.type = Piece::Literal;
    p.begin = at;
    p.size = 1;
    at += 2;
    return p;
  }
  if (c == '}') Fail("a lone '}' in a format pattern: write '}}'");
  if (c != '{') {
    p.type = Piece::Literal;
    p.begin = at;
    while (at < f.size() && f[at] != '{' && f[at] != '}')
      ++at;
    p.size = at - p.begin;
    return p;
  }
  p.type = Piece::Field;
  ++at;
  if (at < f.size() && f[at] >= '0' && f[at] <= '9') {
    positional = true;
    p.index = 0;
    while (at < f.size() && f[at] >= '0' && f[at] <= '9')
      p.index = p.index * 10 + (f[at++] - '0');
  } else {
    automatic = true;
    p.index = next++;
  }
  if (automatic && positional) Fail("a format pattern mixes '{}' with '{N}'");
  if (at < f.size() && f[at] == ':') {
    ++at;
    if (at < f.size() && f[at] == '0') {
      ++at;
      if (at >= f.size() || f[at] < '1' || f[at] > '9') Fail("a format width must follow '0'");
      while (at < f.size() && f[at] >= '0' && f[at] <= '9')
        p.width = p.width * 10 + (f[at++] - '0');
    }
    if (at < f.size() && f[at] == 'x') {
      p.hex = true;
      ++at;
    }
  }
  if (at >= f.size() || f[at] != '}')
    Fail("a format field is '{}', '{N}', '{:0W}', '{:x}' or '{:0Wx}'");
  ++at;
  return p;
}

consteval void Check(std::string_view f, const Kind* kinds, size_t n) {
  size_t at = 0, next = 0;
  bool automatic = false, positional = false;
  for (Piece p; (p = Next(f, at, next, automatic, positional)).type != Piece::End;) {
    if (p.type != Piece::Field) continue;
    if (p.index >= n) Fail("a format pattern names more arguments than it is given");
    const bool whole = kinds[p.index] == Kind::Signed || kinds[p.index] == Kind::Unsigned;
    if ((p.width > 0 || p.hex) && !whole) Fail("only whole numbers take a width or hex");
  }
}

void FormatTo(std::string& out, std::string_view f, const Arg* args, size_t n);

}  // namespace format_detail

template <class... A>
class BasicFormatString {
 public:
  template <class S>
  requires std::is_convertible_v<const S&, std::string_view>
  consteval BasicFormatString(const S& s) : text_(s) {
    constexpr format_detail::Kind kinds[] = {format_detail::KindOf<A>()...,
                                             format_detail::Kind::Text};
    format_detail::Check(text_, kinds, sizeof...(A));
  }
  constexpr std::string_view get() const { return text_; }

 private:
  std::string_view text_;
};

// The arguments' types are taken from the arguments, not from the pattern.
template <class... A>
using FormatString = BasicFormatString<std::type_identity_t<A>...>;

template <class... A>
void FormatTo(std::string& out, FormatString<A...> f, const A&... a) {
  const format_detail::Arg args[] = {format_detail::Make(a)..., format_detail::Arg{}};
  format_detail::FormatTo(out, f.get(), args, sizeof...(A));
}

template <class... A>
std::string Format(FormatString<A...> f, const A&... a) {
  std::string out;
  FormatTo(out, f, a...);
  return out;
}

// The shortest text that reads back as `v` (the form `{}` writes).
std::string FormatNumber(double v);
std::string FormatNumber(float v);

// The exact value of `v` (finite, above zero) rounded half to even to `count` significant
// digits, as printf's "%.*e" rounds it: writes the digits and returns the decimal exponent of the
// first one.
int RoundedDigits(double v, int count, char* digits);

}  // namespace leaf
