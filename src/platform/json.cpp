/*
 * Reads JSON text as a stream of tokens, builds a tree of values from them and writes such a tree
 * back as text. JsonReader hands out one token a call: want_ records what may come next and stack_
 * the brackets still open, so Next can stop anywhere and go on later. Json::Parse passes the
 * tokens to Build, which recurses with the nesting, and Dump walks the finished tree the other
 * way. Reading and writing share one UTF-8 check, but a bad sequence fails the read and is
 * replaced in the output. An error is final: each later call of Next returns Error again.
 */
#include "platform/json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/format.hpp"

namespace leaf {
namespace {

// The length of the UTF-8 sequence at s[i] when it is whole and well formed (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF), else 0 with good set to how many of its
// bytes were right before the first wrong one (0 when the first byte can start nothing).
size_t Utf8Sequence(std::string_view s, size_t i, size_t& good) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  good = 0;
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // Only the second byte has a narrower range after some first bytes. E0 80 80 would be an
    // overlong form of zero, so after E0 the range starts at A0; after ED it stops before the
    // surrogates.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  good = 1;
  // For E2 82 41 the loop accepts 82, stops at 41 and returns 0 with good at 2, so a caller can go
  // on reading at 41. A sequence cut off by the end of the text ends the same way.
  for (size_t k = 1; k < n; ++k) {
    if (i + k >= s.size()) return 0;
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    ++good;
  }
  return n;
}

// U+20AC takes the three-byte branch and gives E2 82 AC. Surrogates are not refused here;
// ReadString has joined or rejected them before it calls this.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The result is plain ASCII whatever the byte, so a message cannot carry a control character or
// half a UTF-8 sequence: a tab gives byte 0x09.
std::string Shown(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
  const char* hex = "0123456789abcdef";
  return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

// Powers of ten a double holds exactly: with a mantissa below 2^53 one multiplication or
// division by them rounds correctly, which covers every number the game writes.
constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Unsigned integers of any size, for the exact comparisons of SlowDecimal.
class BigInt {
 public:
  // Words are stored lowest first. The upper one may be zero, which is why Compare trims before it
  // goes by length.
  explicit BigInt(uint64_t v) : w_{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)} {}
  void MulAdd(uint32_t mul, uint32_t add) {
    uint64_t carry = add;
    for (uint32_t& x : w_) {
      // This cannot overflow: the largest product of two 32-bit words plus a 32-bit carry still
      // fits in 64 bits.
      const uint64_t v = uint64_t{x} * mul + carry;
      x = static_cast<uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) w_.push_back(static_cast<uint32_t>(carry));
  }
  void MulPow10(int n) {
    // 10^9 is the largest power of ten that fits in a word. 10^20 is done as two such steps and
    // one by 100.
    for (; n >= 9; n -= 9)
      MulAdd(1000000000, 0);
    static constexpr uint32_t kSmall[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};
    if (n) MulAdd(kSmall[n], 0);
  }
  void MulPow2(int n) {
    // The branch keeps bits between 1 and 31, as shifting a 32-bit word by 32 is undefined. For n
    // = 70 the words move up by 6 bits, then two zero words go in below.
    if (const int bits = n % 32) {
      uint32_t carry = 0;
      for (uint32_t& x : w_) {
        const uint32_t next = x >> (32 - bits);
        x = (x << bits) | carry;
        carry = next;
      }
      if (carry) w_.push_back(carry);
    }
    w_.insert(w_.begin(), static_cast<size_t>(n / 32), 0u);
  }
  // Taken by value because trimming changes them. Once trimmed, the number with more words is
  // larger, and equal lengths are decided from the highest word down.
  friend int Compare(BigInt a, BigInt b) {
    a.Trim();
    b.Trim();
    if (a.w_.size() != b.w_.size()) return a.w_.size() < b.w_.size() ? -1 : 1;
    for (size_t i = a.w_.size(); i-- > 0;)
      if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
    return 0;
  }

 private:
  void Trim() {
    // One word is kept, so zero still has something to compare.
    while (w_.size() > 1 && w_.back() == 0)
      w_.pop_back();
  }
  std::vector<uint32_t> w_;
};

// Copying the bytes is the defined way to see a double as an integer; reading it through a cast
// pointer is not.
uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}
double FromBits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// The double nearest to a number in JSON's form (ties to even), for what the fast path in
// ReadNumber cannot take: many digits, big powers of ten. A first guess from the leading digits is
// moved one step at a time while the exact value lies past the half-way point to a neighbour, each
// tested in integers. (The C library's strtod would do, but brings in long-double arithmetic that
// the page has no other use for.)
double SlowDecimal(std::string_view text) {
  // The significant digits and the power of ten that scales them.
  std::string digits;
  // The value is digits, read as a whole number, times 10^exponent. For 0.0250 the loop leaves 250
  // and -4, and dropping the last zero below makes it 25 and -3.
  int exponent = 0;
  bool fraction = false;
  size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      fraction = true;
      continue;
    }
    if (!digits.empty() || text[i] != '0') digits += text[i];
    if (fraction) --exponent;
  }
  if (i < text.size()) {
    ++i;
    const bool minus = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    int e = 0;
    // The test keeps e below a million however many digits follow, so it cannot overflow.
    for (; i < text.size(); ++i)
      if (e < 100000) e = e * 10 + (text[i] - '0');
    exponent += minus ? -e : e;
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  const double sign = text[0] == '-' ? -1.0 : 1.0;
  // Leading zeros were never stored, so no digits means zero, and the sign is kept: -0.0 stays
  // negative.
  if (digits.empty()) return sign * 0.0;
  const int count = static_cast<int>(digits.size());
  // The value is at least 10^(count+exponent-1) and less than 10^(count+exponent). Settling the
  // extremes here keeps the integers below to a bounded size.
  if (count + exponent > 310) return sign * HUGE_VAL;  // at least 1e309
  if (count + exponent < -324) return sign * 0.0;      // below half the least double
  // No half-way point between doubles has more than 767 significant digits, so the digits past
  // 800 only count as being there or not.
  constexpr int kKept = 800;
  if (count > kKept) {
    const bool more = digits.find_first_not_of('0', kKept) != std::string::npos;
    // Each digit cut raises the exponent by one. The added 1 stands for all nonzero digits that
    // were cut, so a value just above a half-way point does not look equal to it. With 1000 digits
    // the exponent goes up by 200, then down by 1.
    exponent += count - kKept;
    digits.resize(kKept);
    if (more) {
      digits += '1';
      --exponent;
    }
  }
  BigInt value(0);
  for (char c : digits)
    value.MulAdd(10, static_cast<uint32_t>(c - '0'));
  // value * 10^exponent against m * 2^k.
  auto compare = [&](uint64_t m, int k) {
    // A negative power goes to the other side as a multiplication, so both stay whole numbers: 25
    // * 10^-3 against m * 2^-5 becomes 25 * 2^5 against m * 10^3. The result is positive when the
    // decimal is the larger.
    BigInt a = value, b(m);
    if (exponent >= 0)
      a.MulPow10(exponent);
    else
      b.MulPow10(-exponent);
    if (k >= 0)
      b.MulPow2(k);
    else
      a.MulPow2(-k);
    return Compare(std::move(a), std::move(b));
  };

  uint64_t lead = 0;
  // Any 19 digits fit in 64 bits; 20 may not.
  const int taken = std::min(count, 19);
  for (int k = 0; k < taken; ++k)
    lead = lead * 10 + static_cast<uint64_t>(digits[k] - '0');
  double x = static_cast<double>(lead);
  // Digits not taken into lead count as further powers of ten. Each factor is exact up to 10^22,
  // but each step rounds, so x is only a guess near the answer.
  for (int e = exponent + static_cast<int>(digits.size()) - taken; e != 0;) {
    const int step = std::min(std::abs(e), 22);
    x = e > 0 ? x * kExact[step] : x / kExact[step];
    e += e > 0 ? -step : step;
  }
  // The guess can overflow although the number itself is in range, so the search then starts from
  // the largest double.
  if (!std::isfinite(x)) x = std::numeric_limits<double>::max();
  for (;;) {
    const uint64_t bits = Bits(x);
    const int biased = static_cast<int>(bits >> 52);
    // Now x is m * 2^k. Normal doubles get back their implied top bit; a biased exponent of 0
    // marks a subnormal, which has none and shares the scale of biased 1. For 1.0, biased is 1023,
    // m is 2^52 and k is -52.
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (biased ? uint64_t{1} << 52 : 0);
    const int k = biased ? biased - 1075 : -1074;
    // Half-way to the next double up is (m + 1/2) * 2^k, written with a whole number as (2m + 1) *
    // 2^(k-1). On a tie only an odd m moves, which makes the result even.
    const int above = compare(2 * m + 1, k - 1);
    if (above > 0 || (above == 0 && (m & 1))) {
      x = FromBits(bits + 1);  // the next double up (past the largest: infinity)
      // After a tie the neighbour is the answer. Otherwise the number may lie further up still, so
      // the new x is tested in turn.
      if (above == 0 || !std::isfinite(x)) return sign * x;
      continue;
    }
    // A tie still here has an even m and stays. m is 0 only when x is zero, which has no neighbour
    // below to try.
    if (above == 0 || m == 0) return sign * x;
    // Below a power of two the next double down is half as far.
    const bool edge = m == uint64_t{1} << 52 && biased > 1;
    // At such an edge the half-way point is m * 2^k - 2^(k-2), hence 4m - 1. With biased 1 the
    // neighbour below is a subnormal at the same spacing, so the plain form holds there.
    const int below = edge ? compare(4 * m - 1, k - 2) : compare(2 * m - 1, k - 1);
    if (below < 0 || (below == 0 && (m & 1))) {
      x = FromBits(bits - 1);
      if (below == 0) return sign * x;
      continue;
    }
    return sign * x;
  }
}

}  // namespace

std::string JsonError::Describe() const {
  return what + " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string DescribeText(std::string_view s) {
  constexpr size_t kShown = 40;
  std::string out = "the text ";
  if (s.size() <= kShown) {
    AppendJsonString(out, s);
    return out;
  }
  // If a two-byte character fills bytes 39 and 40, byte 40 is a continuation byte and the cut
  // moves back to 39.
  size_t cut = kShown;  // not inside a character
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
    --cut;
  AppendJsonString(out, s.substr(0, cut));
  // The dots go in before the closing quote that AppendJsonString has just written.
  out.insert(out.size() - 1, "...");
  return out;
}

// Pass the token that Next has just returned: the fields read here hold the latest value of their
// kind and are overwritten as reading goes on.
std::string JsonReader::Describe(Token value) const {
  switch (value) {
    case Token::BeginObject:
      return "a record";
    case Token::BeginArray:
      return "a list";
    case Token::String:
      return DescribeText(text_);
    case Token::Int:
      return std::to_string(integer_);
    case Token::Float:
      return Format("{}", number_);
    case Token::Bool:
      return boolean_ ? "true" : "false";
    case Token::Null:
      return "null";
    default:
      return "nothing";
  }
}

JsonReader::JsonReader(std::string_view text) : in_(text) {
  // A UTF-8 byte order mark is stepped over, but offsets and columns in errors still count its
  // three bytes.
  if (in_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

JsonReader::Token JsonReader::Fail(std::string what, size_t at) {
  want_ = Want::Failed;
  error_.what = std::move(what);
  error_.offset = at;
  error_.line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < at && i < in_.size(); ++i)
    if (in_[i] == '\n') {
      ++error_.line;
      line_start = i + 1;
    }
  error_.column = static_cast<int>(at - line_start) + 1;
  return Token::Error;
}

void JsonReader::SkipSpace() {
  while (pos_ < in_.size()) {
    const char c = in_[pos_];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
    ++pos_;
  }
}

JsonReader::Token JsonReader::Next() {
  switch (want_) {
    case Want::Done:
      return Token::End;
    case Want::Failed:
      return Token::Error;
    case Want::Value:
      return Value();
    // A closing bracket is accepted here only straight after the opening one. After a comma Member
    // or Value is called directly, so {} reads but [1,] fails.
    case Want::FirstKey:
      SkipSpace();
      if (pos_ < in_.size() && in_[pos_] == '}') return Close();
      return Member();
    case Want::Key:
      return Member();
    case Want::FirstElement:
      SkipSpace();
      if (pos_ < in_.size() && in_[pos_] == ']') return Close();
      return Value();
    case Want::AfterValue:
      break;
  }
  SkipSpace();
  if (stack_.empty()) {
    // A zero byte ends the text, as it always has for our files: a file padded with zeros after
    // a crash still reads.
    if (pos_ < in_.size() && in_[pos_] != '\0')
      return Fail("unexpected " + Shown(in_[pos_]) + " after the document");
    want_ = Want::Done;
    return Token::End;
  }
  const bool object = stack_.back() == '{';
  if (pos_ == in_.size())
    return Fail(object ? "unexpected end of input in an object"
                       : "unexpected end of input in an array");
  const char c = in_[pos_];
  // A comma yields no token of its own; the same call goes on to the member name or element after
  // it.
  if (c == ',') {
    ++pos_;
    if (object) return Member();
    return Value();
  }
  if (c == (object ? '}' : ']')) return Close();
  return Fail(object ? "expected ',' or '}' after an object member, found " + Shown(c)
                     : "expected ',' or ']' after an array element, found " + Shown(c));
}

// Callers have already matched the bracket with the innermost open one. A closed container is
// itself a finished value of the one around it, hence AfterValue.
JsonReader::Token JsonReader::Close() {
  ++pos_;
  const bool object = stack_.back() == '{';
  stack_.pop_back();
  want_ = Want::AfterValue;
  return object ? Token::EndObject : Token::EndArray;
}

JsonReader::Token JsonReader::Member() {
  SkipSpace();
  if (pos_ == in_.size()) return Fail("unexpected end of input where a member name belongs");
  if (in_[pos_] != '"')
    return Fail("expected a member name in double quotes, found " + Shown(in_[pos_]));
  if (ReadString(Token::Key) == Token::Error) return Token::Error;
  SkipSpace();
  if (pos_ == in_.size() || in_[pos_] != ':')
    return pos_ == in_.size() ? Fail("unexpected end of input after a member name")
                              : Fail("expected ':' after a member name, found " + Shown(in_[pos_]));
  ++pos_;
  // The colon is consumed together with the name, so the next call starts at the value.
  want_ = Want::Value;
  return Token::Key;
}

JsonReader::Token JsonReader::Value() {
  SkipSpace();
  if (pos_ == in_.size()) return Fail("unexpected end of input where a value belongs");
  const char c = in_[pos_];
  switch (c) {
    case '{':
    case '[':
      // Checked before the push, so exactly kMaxDepth containers can be open at once. This also
      // bounds the recursion of Build.
      if (stack_.size() >= static_cast<size_t>(kMaxDepth))
        return Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
      ++pos_;
      stack_ += c;
      want_ = c == '{' ? Want::FirstKey : Want::FirstElement;
      return c == '{' ? Token::BeginObject : Token::BeginArray;
    case '"':
      // Set before reading, because Fail puts Failed into want_ and that must not be overwritten
      // afterwards.
      want_ = Want::AfterValue;
      return ReadString(Token::String);
    case 't':
    case 'f':
    case 'n':
      want_ = Want::AfterValue;
      return ReadLiteral();
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        want_ = Want::AfterValue;
        return ReadNumber();
      }
      return Fail("unexpected " + Shown(c) + " where a value belongs");
  }
}

JsonReader::Token JsonReader::ReadLiteral() {
  const size_t start = pos_;
  static constexpr std::string_view kWords[] = {"true", "false", "null"};
  for (std::string_view w : kWords)
    if (in_[pos_] == w[0]) {
      // What follows the word is left to the next call: truex gives a Bool, and then Next fails on
      // the x.
      if (in_.substr(pos_, w.size()) != w) break;
      pos_ += w.size();
      if (w[0] == 'n') return Token::Null;
      boolean_ = w[0] == 't';
      return Token::Bool;
    }
  return Fail("invalid literal (true, false or null expected)", start);
}

// There are three ways out: a whole number that fits becomes an Int, a short decimal is scaled by
// one exact power of ten, and all else goes to SlowDecimal as text. The text is checked on the
// way, so SlowDecimal can rely on its form.
JsonReader::Token JsonReader::ReadNumber() {
  const size_t start = pos_;
  const bool negative = in_[pos_] == '-';
  if (negative) ++pos_;
  auto digit = [&] { return pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9'; };
  if (!digit()) return Fail("invalid number: a digit must follow '-'", start);
  // The significant digits as one integer while they fit, and the power of ten that scales
  // them: the integer itself, or the mantissa of the fast path below.
  uint64_t mantissa = 0;
  int digits = 0;
  int exponent = 0;
  bool exact = true;  // no digit but zeros was left out of mantissa
  auto take = [&](char c, bool fraction) {
    // Leading zeros do not use up the 19 digits: 0.05 gives mantissa 5 and exponent -2. Past 19
    // digits, one left out before the point raises the exponent and one after it changes nothing.
    if (mantissa == 0 && c == '0') {
      if (fraction) --exponent;
    } else if (digits < 19) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      if (fraction) --exponent;
    } else {
      if (!fraction) ++exponent;
      if (c != '0') exact = false;
    }
  };
  // A leading zero stands alone. For 01 this call returns 0 and the next one fails on the 1.
  if (in_[pos_] == '0') {
    ++pos_;
  } else {
    while (digit())
      take(in_[pos_++], false);
  }
  bool integer = true;
  if (pos_ < in_.size() && in_[pos_] == '.') {
    integer = false;
    ++pos_;
    if (!digit()) return Fail("invalid number: a digit must follow '.'", start);
    while (digit())
      take(in_[pos_++], true);
  }
  if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
    integer = false;
    ++pos_;
    bool minus = false;
    if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) minus = in_[pos_++] == '-';
    if (!digit()) return Fail("invalid number: a digit must follow the exponent mark", start);
    int e = 0;
    while (digit()) {
      if (e < 100000) e = e * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    exponent += minus ? -e : e;
  }
  // A fraction or exponent mark always makes a Float, so 1e3 is not an Int. A whole number too
  // large for int64_t falls through and becomes a Float as well.
  if (integer && exact && exponent == 0) {
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (mantissa <= limit) {
      // The subtraction is done unsigned because 2^63 has no positive int64_t to negate. The text
      // -0 becomes Int 0, while -0.0 stays a negative zero as a Float.
      integer_ = negative ? static_cast<int64_t>(0 - mantissa) : static_cast<int64_t>(mantissa);
      number_ = static_cast<double>(integer_);
      return Token::Int;
    }
  }
  if (exact && mantissa < (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    // 12.5 arrives as mantissa 125 and exponent -1 and becomes 125 / 10, with a single rounding.
    double v = static_cast<double>(mantissa);
    v = exponent < 0 ? v / kExact[-exponent] : v * kExact[exponent];
    number_ = negative ? -v : v;
    return Token::Float;
  }
  number_ = SlowDecimal(in_.substr(start, pos_ - start));
  // Too large a number is an error, while one too small for a double quietly becomes zero.
  if (!std::isfinite(number_)) return Fail("number out of range", start);
  return Token::Float;
}

// A string without escapes is taken straight from the input. The first escape starts a buffer, and
// from then on the plain bytes between escapes are copied in runs. Names and string values have
// separate buffers, so reading a value does not overwrite the name before it.
JsonReader::Token JsonReader::ReadString(Token kind) {
  const size_t open = pos_++;
  const size_t start = pos_;
  std::string* buffer = nullptr;  // set once an escape is met
  size_t run = start;             // the start of the bytes not yet copied into buffer
  while (true) {
    if (pos_ >= in_.size()) return Fail("unterminated string", open);
    const unsigned char c = static_cast<unsigned char>(in_[pos_]);
    if (c == '"') break;
    if (c < 0x20) return Fail("control character in a string (it must be escaped)", pos_);
    if (c >= 0x80) {
      size_t good;
      const size_t n = Utf8Sequence(in_, pos_, good);
      // The error points at the first byte that is wrong, not at the start of the sequence.
      if (n == 0) return Fail("invalid UTF-8 in a string", pos_ + good);
      pos_ += n;
      continue;
    }
    if (c != '\\') {
      ++pos_;
      continue;
    }
    if (!buffer) {
      buffer = kind == Token::Key ? &key_buffer_ : &string_buffer_;
      buffer->clear();
    }
    // For a\nb this copies the a, the switch adds the newline, and run then restarts at the b,
    // which is copied after the loop.
    buffer->append(in_.data() + run, pos_ - run);
    const size_t escape = pos_;
    if (++pos_ >= in_.size()) return Fail("unterminated string", open);
    const char e = in_[pos_++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        *buffer += e;
        break;
      case 'b':
        *buffer += '\b';
        break;
      case 'f':
        *buffer += '\f';
        break;
      case 'n':
        *buffer += '\n';
        break;
      case 'r':
        *buffer += '\r';
        break;
      case 't':
        *buffer += '\t';
        break;
      case 'u': {
        auto hex4 = [&](uint32_t& out) {
          if (pos_ + 4 > in_.size()) return false;
          out = 0;
          for (int k = 0; k < 4; ++k) {
            // pos_ moves on only when all four digits are good.
            const int d = HexDigit(in_[pos_ + k]);
            if (d < 0) return false;
            out = out * 16 + static_cast<uint32_t>(d);
          }
          pos_ += 4;
          return true;
        };
        uint32_t cp;
        if (!hex4(cp)) return Fail("invalid \\u escape (four hex digits expected)", escape);
        if (cp >= 0xDC00 && cp <= 0xDFFF)
          return Fail("a low surrogate escape without a high one before it", escape);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t low;
          if (in_.substr(pos_, 2) != "\\u" || (pos_ += 2, !hex4(low)) || low < 0xDC00 ||
              low > 0xDFFF)
            return Fail("a high surrogate escape without a low one after it", escape);
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(*buffer, cp);
        break;
      }
      default:
        return Fail("invalid escape \\" + std::string(1, e), escape);
    }
    run = pos_;
  }
  if (buffer) {
    buffer->append(in_.data() + run, pos_ - run);
    text_ = *buffer;
  } else {
    text_ = in_.substr(start, pos_ - start);
  }
  ++pos_;
  return kind;
}

// Call this right after BeginObject or BeginArray. It reads to the end of that container: outer is
// the depth around it, so closing an inner container does not stop the loop. The skipped text is
// still checked, and false means it held an error.
bool JsonReader::SkipValue() {
  const size_t outer = stack_.size() - 1;
  while (stack_.size() > outer) {
    const Token t = Next();
    if (t == Token::Error) return false;
  }
  return true;
}

// ---- values ----

namespace {

// The accessors return references, so they need lasting objects to refer to when a value is of
// another kind or absent.
const std::string kEmptyString;
const Json::Members kNoMembers;
const Json::Elements kNoElements;
const Json kNull;

// Builds the value that starts with token t; false on an error of the text.
bool Build(JsonReader& r, JsonReader::Token t, Json& out) {
  using Token = JsonReader::Token;
  switch (t) {
    case Token::Null:
      out = Json();
      return true;
    case Token::Bool:
      out = Json(r.boolean());
      return true;
    case Token::Int:
      out = Json(r.integer());
      return true;
    case Token::Float:
      out = Json(r.number());
      return true;
    case Token::String:
      out = Json(r.text());
      return true;
    case Token::BeginArray: {
      out = Json::Array();
      // An Error token goes into Build like any other, lands in its default case and returns
      // false, so the loop ends and each outer level gives up in turn.
      for (t = r.Next(); t != Token::EndArray; t = r.Next()) {
        Json element;
        if (!Build(r, t, element)) return false;
        out.Push(std::move(element));
      }
      return true;
    }
    case Token::BeginObject: {
      out = Json::Object();
      for (t = r.Next(); t != Token::EndObject; t = r.Next()) {
        if (t != Token::Key) return false;
        // The name is copied first, because reading the value may replace the reader's text.
        std::string key(r.text());
        Json value;
        if (!Build(r, r.Next(), value)) return false;
        // A repeated name keeps its first place and its last value.
        out.Set(key, std::move(value));
      }
      return true;
    }
    default:
      return false;
  }
}

void DumpDouble(std::string& out, double d) {
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  const size_t start = out.size();
  out += FormatNumber(d);  // the shortest form that reads back as the same double
  // Without a point or exponent the reader would return an Int, so 2 is written as 2.0. The search
  // begins at start to ignore what out already held.
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";  // still a double
}

}  // namespace

Json Json::Array(std::initializer_list<Json> elements) {
  Json j;
  j.v_ = Elements(elements);
  return j;
}

Json Json::Object(std::initializer_list<JsonMember> members) {
  Json j;
  j.v_ = Members(members);
  return j;
}

std::optional<Json> Json::Parse(std::string_view text, JsonError* error) {
  JsonReader r(text);
  Json out;
  // One more token must be End, so anything but space after the value fails the parse.
  if (Build(r, r.Next(), out) && r.Next() == JsonReader::Token::End) return out;
  if (error) *error = r.error();
  return std::nullopt;
}

bool Json::AsBool(bool fallback) const {
  const bool* b = std::get_if<bool>(&v_);
  return b ? *b : fallback;
}

int64_t Json::AsInt(int64_t fallback) const {
  if (const int64_t* i = std::get_if<int64_t>(&v_)) return *i;
  if (const double* d = std::get_if<double>(&v_)) {
    if (std::isnan(*d)) return fallback;
    // The literal rounds to 2^63, one past the largest int64_t. Converting a double outside the
    // range is undefined, so both ends are clamped first; within it the fraction is cut off, and
    // -2.7 gives -2.
    if (*d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (*d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(*d);
  }
  return fallback;
}

double Json::AsDouble(double fallback) const {
  if (const double* d = std::get_if<double>(&v_)) return *d;
  // Integers beyond 2^53 may be rounded here.
  if (const int64_t* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  return fallback;
}

const std::string& Json::AsString() const {
  const std::string* s = std::get_if<std::string>(&v_);
  return s ? *s : kEmptyString;
}

const Json* Json::Find(std::string_view key) const {
  if (const Members* m = std::get_if<Members>(&v_))
    for (const JsonMember& member : *m)
      if (member.key == key) return &member.value;
  return nullptr;
}

// A null value turns into an object on first use. On any other kind that is not an object std::get
// throws, so check the type before calling.
Json& Json::Set(std::string_view key, Json value) {
  if (is_null()) v_ = Members();
  Members& m = std::get<Members>(v_);
  for (JsonMember& member : m)
    if (member.key == key) return member.value = std::move(value);
  m.push_back({std::string(key), std::move(value)});
  return m.back().value;
}

const Json::Members& Json::members() const {
  const Members* m = std::get_if<Members>(&v_);
  return m ? *m : kNoMembers;
}

const Json::Elements& Json::elements() const {
  const Elements* e = std::get_if<Elements>(&v_);
  return e ? *e : kNoElements;
}

void Json::Push(Json value) {
  // Null becomes an array here, as it becomes an object in Set; other kinds make std::get throw.
  if (is_null()) v_ = Elements();
  std::get<Elements>(v_).push_back(std::move(value));
}

size_t Json::size() const {
  if (const Members* m = std::get_if<Members>(&v_)) return m->size();
  if (const Elements* e = std::get_if<Elements>(&v_)) return e->size();
  return 0;
}

const Json& Json::operator[](std::string_view key) const {
  const Json* j = Find(key);
  // Looking something up in kNull gives kNull again, so lookups can be chained through missing
  // names without a check at each step.
  return j ? *j : kNull;
}

const Json& Json::operator[](size_t index) const {
  const Elements& e = elements();
  return index < e.size() ? e[index] : kNull;
}

bool Json::operator==(const Json& other) const {
  // The kinds are compared before the contents, so Int 1 and Float 1.0 are not equal.
  return v_ == other.v_;
}

std::string Json::Dump() const {
  std::string out;
  Dump(out);
  return out;
}

// Nested values append to the same string, so no level builds a copy of its own.
void Json::Dump(std::string& out) const {
  switch (type()) {
    case Type::Null:
      out += "null";
      break;
    case Type::Bool:
      out += std::get<bool>(v_) ? "true" : "false";
      break;
    case Type::Int:
      out += std::to_string(std::get<int64_t>(v_));
      break;
    case Type::Float:
      DumpDouble(out, std::get<double>(v_));
      break;
    case Type::String:
      AppendJsonString(out, std::get<std::string>(v_));
      break;
    case Type::Array: {
      out += '[';
      bool first = true;
      for (const Json& e : std::get<Elements>(v_)) {
        if (!first) out += ',';
        first = false;
        e.Dump(out);
      }
      out += ']';
      break;
    }
    case Type::Object: {
      out += '{';
      bool first = true;
      for (const JsonMember& m : std::get<Members>(v_)) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, m.key);
        out += ':';
        m.value.Dump(out);
      }
      out += '}';
      break;
    }
  }
}

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t good;
      if (const size_t n = Utf8Sequence(s, i, good)) {
        out.append(s.data() + i, n);
        i += n;
      } else {
        // The byte that broke a sequence may start the next one, so it is read again.
        out += "\xEF\xBF\xBD";
        // A first byte that can start nothing leaves good at 0, and the step of 1 keeps the loop
        // moving. E2 82 before a quote gives one replacement character, and the quote is then
        // escaped as usual.
        i += good ? good : 1;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace leaf
