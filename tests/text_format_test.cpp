/*
 * Checks number and text formatting in two ways: tables of exact expected strings, and thousands
 * of generated numbers compared with what the standard library writes for them. The generators
 * have fixed seeds, so a failing number comes up again on the next run. Format is compared with
 * std::to_chars and then read back, RoundedDigits with snprintf. Both comparisons limit their
 * mismatch messages to five, so that one broken rule does not flood the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.hpp"

namespace {

using leaf::Format;

// The expected text is only a view, so it must point at something that outlives the table, such as
// a string literal.
struct Case {
  std::string got;
  std::string_view want;
};

// Rules fixed here: inserted text is not scanned again for braces; char prints as a character but
// unsigned char as a number; a width is a minimum and counts the minus sign, so -7 gives "-007"
// for {:04} and plain "-7" for {:02}; negative hex is a sign and the magnitude, so -255 gives
// "-0ff".
TEST(TextFormatTest, PatternsAndWholeNumbers) {
  const std::string text = "plant";
  const std::string_view view = "zone";
  const char* c_text = "rack";
  const Case cases[] = {
      {Format("no fields"), "no fields"},
      {Format(""), ""},
      {Format("{}", text), "plant"},
      {Format("[{}|{}|{}]", view, c_text, "lit"), "[zone|rack|lit]"},
      {Format("{}", std::string()), ""},
      {Format("{}", "{} stays as it is"), "{} stays as it is"},
      {Format("{{}} {{{}}}", 7), "{} {7}"},
      {Format("{1} before {0}, {0} again", "a", "b"), "b before a, a again"},
      {Format("{}{}", 'x', true), "xtrue"},
      {Format("{}", false), "false"},
      {Format("{}", static_cast<unsigned char>(65)), "65"},
      {Format("{} {} {}", 0, -1, 42u), "0 -1 42"},
      {Format("{}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Format("{}", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {Format("{}", std::numeric_limits<int32_t>::min()), "-2147483648"},
      {Format("{:02}:{:02}", 5, 12), "05:12"},
      {Format("{:03}", 1234), "1234"},
      {Format("{:04}", -7), "-007"},
      {Format("{:02}", -7), "-7"},
      {Format("{:x}", 255), "ff"},
      {Format("{:016x}", uint64_t{0xabc}), "0000000000000abc"},
      {Format("{:016x}", std::numeric_limits<uint64_t>::max()), "ffffffffffffffff"},
      {Format("{:04x}", -255), "-0ff"},
      {Format("{0:03} and {0:x}", 10), "010 and a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.want);

  // FormatTo appends and must keep what the string already holds.
  std::string out = "kept ";
  leaf::FormatTo(out, "{}+{}", 1, 2);
  EXPECT_EQ(out, "kept 1+2");
}

// What `{}` writes for a number: the fewest digits that read back as it, in the plain form from
// 0.0001 up to below 1e16 and with an exponent outside that.
TEST(TextFormatTest, FloatingPointTakesTheShortestForm) {
  const double inf = std::numeric_limits<double>::infinity();
  // The rows sit on both sides of each change of form: 0.0001 stays plain while 0.00001 becomes
  // "1e-05", and 9999999999999998 stays plain while 1e16 becomes "1e+16". An exponent carries its
  // sign and at least two digits.
  const Case cases[] = {
      {Format("{}", 0.0), "0"},
      {Format("{}", -0.0), "-0"},
      {Format("{}", 1.0), "1"},
      {Format("{}", 100.0), "100"},
      {Format("{}", 0.1), "0.1"},
      {Format("{}", 0.1 + 0.2), "0.30000000000000004"},
      {Format("{}", -1234.5678), "-1234.5678"},
      {Format("{}", 1e15), "1000000000000000"},
      {Format("{}", 9999999999999998.0), "9999999999999998"},
      {Format("{}", 1e16), "1e+16"},
      {Format("{}", 1.5e300), "1.5e+300"},
      {Format("{}", 0.0001), "0.0001"},
      {Format("{}", 0.00001), "1e-05"},
      {Format("{}", 1.5e-7), "1.5e-07"},
      {Format("{}", 0.000244140625), "0.000244140625"},
      {Format("{}", 5e-324), "5e-324"},
      {Format("{}", 2.2250738585072014e-308), "2.2250738585072014e-308"},
      {Format("{}", 1.7976931348623157e308), "1.7976931348623157e+308"},
      {Format("{}", 9007199254740992.0), "9007199254740992"},
      {Format("{} {} {}", inf, -inf, std::nan("")), "inf -inf nan"},
      // A float is written as a float, not as the double it widens to.
      {Format("{}", 0.1f), "0.1"},
      {Format("{}", 25.0f), "25"},
      {Format("{}", (1.25f - 1.0f) * 100.0f), "25"},
      {Format("{}", 16777216.0f), "16777216"},
      {Format("{}", 3.4028235e38f), "3.4028235e+38"},
      {Format("{}", 1e-45f), "1e-45"},
      // Halfway between two shortest candidates: the even digit.
      {Format("{}", 0.000244140625f), "0.00024414062"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.want);
}

// Our digits and exponent beside the standard library's shortest scientific form, for many
// numbers of every magnitude (random bit patterns cover subnormals and both ends).
template <class T, class Bits>
void SameAsTheStandardShortest(std::mt19937_64& random, int count) {
  int failures = 0;
  for (int i = 0; i < count && failures < 5; ++i) {
    // Bits must be as wide as T. For float the cast keeps the low 32 of the 64 random bits, and
    // the copy turns the pattern into a number without converting its value.
    const Bits bits = static_cast<Bits>(random());
    T v;
    std::memcpy(&v, &bits, sizeof v);
    // Infinities and NaN have no digits to compare. Zero must be skipped too: its text "0" has no
    // nonzero fraction digit, and the search for one further down relies on finding it.
    if (!std::isfinite(v) || v == 0) continue;
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    // to_chars writes no terminator, so the length comes from the returned end pointer.
    const std::string_view standard(buffer, end.ptr - buffer);
    // d.ddde±X -> digits "dddd" and exponent X
    const size_t e = standard.find('e');
    std::string digits;
    for (char c : standard.substr(0, e))
      if (c >= '0' && c <= '9') digits += c;
    const int exponent = std::atoi(std::string(standard.substr(e + 1)).c_str());

    const std::string ours = Format("{}", v);
    // The comparison yields 0 or 1, which drops exactly a leading minus. The sign is covered by
    // the read-back at the end of the loop.
    const std::string_view unsigned_ours = std::string_view(ours).substr(ours[0] == '-');
    std::string our_digits;
    int our_exponent = 0;
    // Exponent form: "1.5e+300" gives digits "15" and exponent 300.
    if (const size_t our_e = unsigned_ours.find('e'); our_e != std::string_view::npos) {
      for (char c : unsigned_ours.substr(0, our_e))
        if (c != '.') our_digits += c;
      our_exponent = std::atoi(std::string(unsigned_ours.substr(our_e + 1)).c_str());
    } else {
      // Plain form. Without a dot both positions are clamped to the length, so the fraction is
      // empty and substr stays in range.
      const size_t dot = std::min(unsigned_ours.find('.'), unsigned_ours.size());
      const std::string_view whole = unsigned_ours.substr(0, dot);
      const std::string_view fraction =
          unsigned_ours.substr(std::min(dot + 1, unsigned_ours.size()));
      // The first digit sets the exponent: "1234.5678" gives digits "12345678" and exponent 4 - 1
      // = 3.
      if (whole != "0") {
        our_digits = std::string(whole) + std::string(fraction);
        our_exponent = static_cast<int>(whole.size()) - 1;
      } else {
        // Zeros after the point lower the exponent: "0.00012" has three, giving digits "12" and
        // exponent -3 - 1 = -4.
        const size_t zeros = fraction.find_first_not_of('0');
        our_digits = fraction.substr(zeros);
        our_exponent = -static_cast<int>(zeros) - 1;
      }
    }
    // Plain whole numbers carry zeros that the scientific form leaves out: "1500" must compare as
    // "15". The last digit is never removed.
    while (our_digits.size() > 1 && our_digits.back() == '0')
      our_digits.pop_back();
    if (our_digits != digits || our_exponent != exponent) {
      ++failures;
      ADD_FAILURE() << ours << " but the shortest form is " << standard;
    }
    // A float has to be read back as a float: "0.1" read as a double differs from 0.1f widened to
    // double.
    if constexpr (std::is_same_v<T, float>)
      EXPECT_EQ(std::strtof(ours.c_str(), nullptr), v) << ours;
    else
      EXPECT_EQ(std::strtod(ours.c_str(), nullptr), v) << ours;
  }
}

TEST(TextFormatTest, FloatingPointReadsBackAsTheSameNumber) {
  std::mt19937_64 random(20261223);
  // The generator is passed by reference, so the float run continues the sequence; changing the
  // first count changes the floats tested.
  SameAsTheStandardShortest<double, uint64_t>(random, 20000);
  SameAsTheStandardShortest<float, uint32_t>(random, 20000);
}

// Digits for the money forms: each as the C library's "%.*e" rounds the exact value, ties to
// even included (1.000030517578125 is exactly halfway at 15 digits).
TEST(TextFormatTest, RoundedDigitsAsPrintfRoundsThem) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> whole(1, std::numeric_limits<int64_t>::max());
  const int64_t divisors[] = {1, 1000, 1000000, 1000000000000000, 1000000000000000000};
  // Hand-picked edges. 9.999999999999999 at 15 digits rounds up through every nine, so the digits
  // become 1 and zeros and the exponent rises from 0 to 1; 99999.99999999999 does the same at a
  // larger size.
  std::vector<double> values = {1.0,
                                9.999999999999999,
                                1.000030517578125,
                                1.000030517578135,
                                99999.99999999999,
                                0.1,
                                5e-324,
                                1.7976931348623157e308,
                                0.5};
  // Large whole numbers divided by powers of ten up to 1e18 spread the values over many
  // magnitudes.
  for (int i = 0; i < 20000; ++i)
    values.push_back(static_cast<double>(whole(random)) /
                     static_cast<double>(divisors[i % std::size(divisors)]));
  for (int i = 0; i < 2000; ++i) {
    // Clearing the top bit removes the sign; with the check below, only positive finite values are
    // tested.
    const uint64_t bits = random() & ~(uint64_t{1} << 63);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v > 0) values.push_back(v);
  }
  int failures = 0;
  for (const double v : values) {
    for (const int count : {1, 3, 15, 17}) {
      char expected[64];
      // The precision of %e counts digits after the point, hence count - 1.
      std::snprintf(expected, sizeof expected, "%.*e", count - 1, v);
      char digits[20];
      const int exponent = leaf::RoundedDigits(v, count, digits);
      std::string ours(1, digits[0]);
      if (count > 1) ours += "." + std::string(digits + 1, count - 1);
      // The exponent's sign is written separately because a width counts the minus: {:02} would
      // turn -5 into "-5", where printf writes "-05".
      ours += Format("e{}{:02}", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
      // The counter rises only on a mismatch. After five messages the loop goes on silently.
      if (ours != expected && failures++ < 5)
        ADD_FAILURE() << ours << " but printf wrote " << expected;
    }
  }
}

}  // namespace
