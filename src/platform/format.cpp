/*
 * Turns format patterns and numbers into text, with floating-point digits worked out in exact
 * whole-number arithmetic. FormatTo walks a pattern with Next and hands each argument to the
 * writer for its kind. Floats and doubles are split into mantissa and exponent, ShortestDigits
 * finds their digits as a ratio of two Big values, and AppendDigits lays them out. RoundedDigits
 * uses the same ratio but stops at a fixed count and rounds.
 */
#include "platform/format.hpp"

#include <cstring>
#include <limits>

namespace leaf {
namespace format_detail {

// Not constexpr, which is what makes a call to it end a compile-time check. Next is also compiled
// for run time, so a body has to exist for the linker.
void Fail(const char*) {}

namespace {

// A whole number of up to 1 280 bits: enough for any double scaled to its decimal digits (the
// largest is about 2^1030, the smallest's scale about 2^1080).
struct Big {
  static constexpr int kWords = 40;
  // Least significant word first. Words from n up are uninitialised, so each operation must write
  // a word before counting it in. Nothing checks n against kWords.
  uint32_t w[kWords];
  int n = 0;  // words in use; w[n-1] is not zero

  explicit Big(uint64_t v = 0) {
    while (v != 0) {
      w[n++] = static_cast<uint32_t>(v);
      v >>= 32;
    }
  }
  void Trim() {
    while (n > 0 && w[n - 1] == 0)
      --n;
  }
  void Multiply(uint32_t m) {
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
      const uint64_t x = uint64_t{w[i]} * m + carry;
      w[i] = static_cast<uint32_t>(x);
      carry = x >> 32;
    }
    if (carry != 0) w[n++] = static_cast<uint32_t>(carry);
  }
  // Goes nine digits at a time because 10^9 is the largest power of ten that fits in 32 bits.
  void MultiplyByPowerOf10(int k) {
    for (; k >= 9; k -= 9)
      Multiply(1000000000);
    uint32_t m = 1;
    for (; k > 0; --k)
      m *= 10;
    Multiply(m);
  }
  void ShiftLeft(int bits) {
    if (n == 0) return;
    const int words = bits / 32, rest = bits % 32;
    // A whole-word shift must skip this block, since shifting a 32-bit word right by 32 is
    // undefined.
    if (rest != 0) {
      w[n] = 0;
      for (int i = n; i > 0; --i)
        w[i] = (w[i] << rest) | (w[i - 1] >> (32 - rest));
      w[0] <<= rest;
      ++n;
    }
    // Moves from the top word down, so no word is overwritten before it has been copied.
    if (words != 0) {
      for (int i = n - 1; i >= 0; --i)
        w[i + words] = w[i];
      for (int i = 0; i < words; ++i)
        w[i] = 0;
      n += words;
    }
    Trim();
  }
  void Add(const Big& o) {
    uint64_t carry = 0;
    const int m = n > o.n ? n : o.n;
    for (int i = 0; i < m; ++i) {
      const uint64_t x = uint64_t{i < n ? w[i] : 0u} + (i < o.n ? o.w[i] : 0u) + carry;
      w[i] = static_cast<uint32_t>(x);
      carry = x >> 32;
    }
    n = m;
    if (carry != 0) w[n++] = 1;
  }
  // *this -= o, where o <= *this.
  void Subtract(const Big& o) {
    int64_t borrow = 0;
    for (int i = 0; i < n; ++i) {
      int64_t x = int64_t{w[i]} - (i < o.n ? o.w[i] : 0u) - borrow;
      borrow = x < 0;
      w[i] = static_cast<uint32_t>(x + (borrow << 32));
    }
    Trim();
  }
  // The word count decides first, which is right only while the top word is not zero; that is why
  // ShiftLeft and Subtract trim.
  friend int Compare(const Big& a, const Big& b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
      if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
  }
  // Compares a + b with c.
  friend int CompareSum(const Big& a, const Big& b, const Big& c) {
    Big sum = a;
    sum.Add(b);
    return Compare(sum, c);
  }
};

int BitLength(uint64_t v) {
  int bits = 0;
  for (; v != 0; v >>= 1)
    ++bits;
  return bits;
}

// The shortest digits that identify f * 2^e among the floating-point numbers (those of `bits`
// bits of mantissa), as Burger and Dybvig's free-format method finds them with exact numbers.
// Returns the count of digits; `point` is the decimal exponent of the first digit.
int ShortestDigits(uint64_t f, int e, bool lower_closer, char* digits, int& point) {
  // v = r / s, and the numbers halfway to its neighbours are v - m_minus / s and v + m_plus / s.
  Big r(f), s(1), m_plus(1), m_minus(1);
  // The extra factor of two in r and s lets half a unit of the mantissa be a whole number: m_plus
  // / s is then exactly half the gap to the next value.
  r.ShiftLeft((e > 0 ? e : 0) + 1);
  s.ShiftLeft((e < 0 ? -e : 0) + 1);
  m_plus.ShiftLeft(e > 0 ? e : 0);
  m_minus.ShiftLeft(e > 0 ? e : 0);
  if (lower_closer) {
    // The neighbour below is half as far as the one above.
    r.ShiftLeft(1);
    // Doubling all but m_minus leaves v and the upper gap as they were and halves the lower one.
    s.ShiftLeft(1);
    m_plus.ShiftLeft(1);
  }
  // A number that ties with a neighbour's halfway point reads back as the even one.
  const bool even = (f & 1) == 0;
  // Only the leading power of two enters the estimate, multiplied by log10(2), so k can come out
  // one too small but not too large. The check after the scaling corrects it: for 1.0 the estimate
  // is 0, the sum reaches s, and k becomes 1.
  const int bit_exponent = e + BitLength(f) - 1;
  // ceil(log10(v)) or one less.
  int k = static_cast<int>(bit_exponent * 0.30102999566398114 - 1e-10);
  if (bit_exponent * 0.30102999566398114 - 1e-10 > k) ++k;
  if (k >= 0) {
    s.MultiplyByPowerOf10(k);
  } else {
    r.MultiplyByPowerOf10(-k);
    m_plus.MultiplyByPowerOf10(-k);
    m_minus.MultiplyByPowerOf10(-k);
  }
  const int high = CompareSum(r, m_plus, s);
  if (even ? high >= 0 : high > 0) {
    s.Multiply(10);
    ++k;
  }
  int count = 0;
  for (;;) {
    r.Multiply(10);
    m_plus.Multiply(10);
    m_minus.Multiply(10);
    int digit = 0;
    // The scaling keeps r below s, so after the multiplication by ten this takes out one decimal
    // digit and leaves the remainder in r.
    while (Compare(r, s) >= 0) {
      r.Subtract(s);
      ++digit;
    }
    // Low means the digits so far already read back as v, up means they do with the last digit
    // raised by one. While neither holds, another digit is needed.
    const int low_cmp = Compare(r, m_minus), high_cmp = CompareSum(r, m_plus, s);
    const bool low = even ? low_cmp <= 0 : low_cmp < 0;
    const bool up = even ? high_cmp >= 0 : high_cmp > 0;
    if (!low && !up) {
      digits[count++] = static_cast<char>('0' + digit);
      continue;
    }
    if (low && up) {
      Big twice = r;
      twice.ShiftLeft(1);
      // Either digit reads back as v: the nearer one, or on a tie the even one.
      const int half = Compare(twice, s);
      if (half > 0 || (half == 0 && digit % 2 == 1)) ++digit;
    } else if (up) {
      ++digit;
    }
    digits[count++] = static_cast<char>('0' + digit);
    break;
  }
  point = k - 1;
  return count;
}

// Splits a double into f * 2^e.
void Split(double v, uint64_t& f, int& e) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int stored = static_cast<int>((bits >> 52) & 0x7ff);
  f = bits & ((uint64_t{1} << 52) - 1);
  e = -1074;
  if (stored != 0) {
    f |= uint64_t{1} << 52;
    e = stored - 1075;
  }
}

// The width counts the minus sign and the zeros go after it, so -5 at width 3 is -05. The do loop
// makes zero write one digit, and 24 characters hold the 20 digits of the largest magnitude.
void AppendWhole(std::string& out, bool negative, uint64_t magnitude, int width, bool hex) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* at = end;
  const unsigned base = hex ? 16 : 10;
  do {
    *--at = "0123456789abcdef"[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) out += '-';
  const int digits = static_cast<int>(end - at) + (negative ? 1 : 0);
  if (width > digits) out.append(width - digits, '0');
  out.append(at, end);
}

// The digits 123 give 12300 for point 4, 1.23 for point 0 and 0.00123 for point -3. Outside -4 to
// 15 the exponent form is used, with at least two exponent digits: 15 at point -7 is 1.5e-07.
void AppendDigits(std::string& out, const char* digits, int count, int point) {
  if (point < -4 || point >= 16) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits + 1, count - 1);
    }
    out += 'e';
    out += point < 0 ? '-' : '+';
    const int magnitude = point < 0 ? -point : point;
    AppendWhole(out, false, magnitude, 2, false);
  } else if (point >= count - 1) {
    out.append(digits, count);
    out.append(point - count + 1, '0');
  } else if (point >= 0) {
    out.append(digits, point + 1);
    out += '.';
    out.append(digits + point + 1, count - point - 1);
  } else {
    out += "0.";
    out.append(-point - 1, '0');
    out.append(digits, count);
  }
}

// A float or double given by its sign, stored exponent and fraction bits.
void AppendFloating(std::string& out, bool negative, int stored_exponent, uint64_t fraction,
                    int fraction_bits, int max_exponent, int bias) {
  // Written before the special cases, so negative zero comes out as -0.
  if (negative) out += '-';
  if (stored_exponent == max_exponent) {
    out += fraction == 0 ? "inf" : "nan";
    return;
  }
  if (stored_exponent == 0 && fraction == 0) {
    out += '0';
    return;
  }
  uint64_t f = fraction;
  int e = 1 - bias - fraction_bits;
  if (stored_exponent != 0) {
    f |= uint64_t{1} << fraction_bits;
    e = stored_exponent - bias - fraction_bits;
  }
  // At a power of two the values below lie twice as close. Stored exponent 1 is left out because
  // the subnormals beneath it have the same spacing.
  const bool lower_closer = stored_exponent > 1 && fraction == 0;
  char digits[20];
  int point = 0;
  const int count = ShortestDigits(f, e, lower_closer, digits, point);
  AppendDigits(out, digits, count, point);
}

void AppendDouble(std::string& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  AppendFloating(out, bits >> 63, static_cast<int>((bits >> 52) & 0x7ff),
                 bits & ((uint64_t{1} << 52) - 1), 52, 0x7ff, 1023);
}

// Kept apart from AppendDouble so that the neighbours are those of a float: 0.1f is written 0.1,
// where widening it first would give 0.10000000149011612.
void AppendFloat(std::string& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  AppendFloating(out, bits >> 31, static_cast<int>((bits >> 23) & 0xff), bits & 0x7fffff, 23, 0xff,
                 127);
}

}  // namespace

void FormatTo(std::string& out, std::string_view f, const Arg* args, size_t n) {
  size_t at = 0, next = 0;
  bool automatic = false, positional = false;
  for (Piece p; (p = Next(f, at, next, automatic, positional)).type != Piece::End;) {
    if (p.type == Piece::Literal) {
      out.append(f.substr(p.begin, p.size));
      continue;
    }
    if (p.index >= n) continue;
    const Arg& a = args[p.index];
    switch (a.kind) {
      case Kind::Signed: {
        // Negating as unsigned also works for the lowest int64_t, whose magnitude has no signed
        // form.
        const uint64_t magnitude = a.i < 0 ? 0 - static_cast<uint64_t>(a.i) : a.i;
        AppendWhole(out, a.i < 0, magnitude, p.width, p.hex);
        break;
      }
      case Kind::Unsigned:
        AppendWhole(out, false, a.u, p.width, p.hex);
        break;
      case Kind::Float:
        AppendFloat(out, a.f);
        break;
      case Kind::Double:
        AppendDouble(out, a.d);
        break;
      case Kind::Bool:
        out += a.b ? "true" : "false";
        break;
      case Kind::Char:
        out += a.c;
        break;
      case Kind::Text:
        out.append(a.text.data, a.text.size);
        break;
    }
  }
}

}  // namespace format_detail

int RoundedDigits(double v, int count, char* digits) {
  // Written as a negation so that NaN is caught too. Zero, negative, NaN and infinite input all
  // give count zeros and exponent 0.
  if (!(v > 0) || v > std::numeric_limits<double>::max()) {
    std::memset(digits, '0', count);
    return 0;
  }
  uint64_t f;
  int e;
  format_detail::Split(v, f, e);
  // v = r / s * 10^k with r / s in [0.1, 1).
  format_detail::Big r(f), s(1);
  r.ShiftLeft(e > 0 ? e : 0);
  s.ShiftLeft(e < 0 ? -e : 0);
  const double estimate = (e + format_detail::BitLength(f) - 1) * 0.30102999566398114 - 1e-10;
  int k = static_cast<int>(estimate);
  if (estimate > k) ++k;
  if (k >= 0)
    s.MultiplyByPowerOf10(k);
  else
    r.MultiplyByPowerOf10(-k);
  // Corrects an estimate that was one too small; r / s must be below 1 or the first digit could
  // pass 9.
  if (Compare(r, s) >= 0) {
    s.Multiply(10);
    ++k;
  }
  for (int i = 0; i < count; ++i) {
    r.Multiply(10);
    int digit = 0;
    while (Compare(r, s) >= 0) {
      r.Subtract(s);
      ++digit;
    }
    digits[i] = static_cast<char>('0' + digit);
  }
  // Doubling the remainder compares it with one half exactly. To one digit, 2.5 is a tie on an
  // even digit and stays 2, while 3.5 becomes 4. The last digit is read here, so count must be at
  // least 1.
  r.ShiftLeft(1);
  const int half = Compare(r, s);
  if (half > 0 || (half == 0 && (digits[count - 1] - '0') % 2 == 1)) {
    int i = count - 1;
    for (; i >= 0 && digits[i] == '9'; --i)
      digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // All digits were nines and are now zeros, so the value moves up a decade: 9.96 to two
      // digits becomes 10 with exponent 1.
      digits[0] = '1';
      ++k;
    }
  }
  return k - 1;
}

std::string FormatNumber(double v) {
  std::string out;
  format_detail::AppendDouble(out, v);
  return out;
}

std::string FormatNumber(float v) {
  std::string out;
  format_detail::AppendFloat(out, v);
  return out;
}

}  // namespace leaf
