// The JSON reader and writer every stored file and data file goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/json.hpp"

namespace leaf {
namespace {

// Gives the compact text of the parsed input, or the described error, so a refusal shows up in a
// comparison as a readable mismatch.
std::string Reformatted(std::string_view text) {
  JsonError error;
  auto j = Json::Parse(text, &error);
  return j ? j->Dump() : "error: " + error.Describe();
}

TEST(JsonTest, ValidFormsReadAsTheirValues) {
  // Each pair holds the input and the exact text written back. A fraction or exponent makes a
  // number a double, so -1.25e2 comes back as -125.0 and 1.0 stays apart from 1; an integer one
  // past INT64_MAX turns into a double too. 9007199254740993 lies midway between ...992 and ...994
  // and goes to the even ...992, yet one more nonzero digit far behind it tips it to ...994. The
  // last input needs its length of 17 because a plain literal would end at the first NUL; the
  // reader takes that NUL as the end of the document.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"( { "b" : [ true , false , null ] , "a" : "x" } )", R"({"b":[true,false,null],"a":"x"})"},
      {"{}", "{}"},
      {"[ ]", "[]"},
      {"[[],{},[{}]]", "[[],{},[{}]]"},
      {"\t\r\n7\n", "7"},
      {"-0", "0"},
      {"0.5", "0.5"},
      {"-1.25e2", "-125.0"},
      {"1E+2", "100.0"},
      {"0.1", "0.1"},
      {"1e-400", "0.0"},
      {"1e22", "1e+22"},
      {"123456789012345678901234567890", "1.2345678901234568e+29"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775808", "9.223372036854776e+18"},
      {"[1.0, 1]", "[1.0,1]"},
      // Rounded to the nearest double, ties to even, however many digits and whatever the power.
      {"9007199254740993.0", "9007199254740992.0"},
      {"9007199254740995.0", "9007199254740996.0"},
      {"9007199254740993.00000000000000000000000000001", "9007199254740994.0"},
      {"-1.7976931348623158e308", "-1.7976931348623157e+308"},
      {"2.4703282292062328e-324", "5e-324"},
      {"2.4703282292062327e-324", "0.0"},
      {"0.000000000000000000000000000000000000000000001e-278", "1e-323"},
      // A repeated member keeps its first place and its last value.
      {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
      {"\xEF\xBB\xBF{\"bom\":1}", R"({"bom":1})"},
      {std::string_view("{\"a\":1}\0\0\0garbage", 17), R"({"a":1})"},
  };
  for (auto [text, dump] : cases)
    EXPECT_EQ(Reformatted(text), dump) << text;

  auto j = Json::Parse(R"({"n": 2.75, "i": -3, "s": "t", "l": [1, "2"], "o": {"k": true}})");
  // Stops here on a failed parse, since the lines below dereference the result.
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["n"].AsDouble(), 2.75);
  EXPECT_EQ((*j)["n"].AsInt(), 2) << "cut toward zero";
  EXPECT_EQ((*j)["i"].AsInt(), -3);
  EXPECT_EQ((*j)["i"].AsDouble(), -3.0);
  EXPECT_EQ((*j)["s"].AsString(), "t");
  EXPECT_EQ((*j)["l"].size(), 2u);
  EXPECT_EQ((*j)["l"][1].AsString(), "2");
  EXPECT_TRUE((*j)["o"]["k"].AsBool());
  // A missing member reads as null, and indexing null by name or by position gives null again, so
  // a chain of lookups needs no checks between its steps.
  EXPECT_TRUE((*j)["missing"]["deeper"][3].is_null());
  EXPECT_EQ((*j)["s"].AsInt(7), 7) << "a string is no number";
  // A double too large for int64_t is held at the maximum.
  EXPECT_EQ(Json(1e300).AsInt(), INT64_MAX);
}

// The reader converts numbers itself (the page has no strtod); it must agree with the C library
// to the bit, most of all on the half-way points between two doubles, where rounding decides.
TEST(JsonTest, NumbersRoundAsTheCLibraryRoundsThem) {
  // The midpoint of two neighbouring doubles needs one significant bit more than a double has.
  // Where long double is no wider than double, the midpoint would round to a neighbour and no tie
  // would be tested.
  static_assert(std::numeric_limits<long double>::digits >= 64, "half-way points need 64 bits");
  // The fixed seed gives the same numbers on every run.
  std::mt19937_64 random(15);
  char text[1000];
  // Where strtod overflows to infinity the reader has to refuse the number. Otherwise the bytes
  // are compared, not the values, because == would let -0.0 pass for 0.0.
  auto agree = [&](const char* number) {
    const double want = std::strtod(number, nullptr);
    auto got = Json::Parse(number);
    if (!std::isfinite(want)) return !got;
    const double value = got ? got->AsDouble() : 0;
    return got && std::memcmp(&want, &value, sizeof want) == 0;
  };
  int wrong = 0;
  for (int i = 0; i < 1000; ++i) {
    // As a bit pattern this bound is the largest finite double. The remainder stays below it, so x
    // is finite and not negative, and its upper neighbour is finite as well.
    uint64_t bits = random() % 0x7FEFFFFFFFFFFFFFu;
    if (i % 8 == 0) bits %= uint64_t{1} << 53;  // subnormal and smallest normal doubles
    double x;
    std::memcpy(&x, &bits, sizeof x);
    // The cast comes before the addition, so the sum is neither rounded to a double nor able to
    // overflow one.
    const long double half = (static_cast<long double>(x) + std::nextafter(x, HUGE_VAL)) / 2;
    std::snprintf(text, sizeof text, "%.780Le", half);  // every digit of it
    wrong += !agree(text);
    std::string above(text);
    // Adds a last digit to the fraction, 1.500e+00 becoming 1.5001e+00, which lifts the number
    // just above the tie. A reader that drops digits far to the right would still see a tie and
    // could round down.
    above.insert(above.find('e'), "1");
    wrong += !agree(above.c_str());
    std::snprintf(text, sizeof text, "%.25Le", half);
    wrong += !agree(text);
    // Seventeen significant digits are enough to bring back exactly the same double.
    std::snprintf(text, sizeof text, "-%.16e", x);
    wrong += !agree(text);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(JsonTest, EachErrorSaysWhatAndWhere) {
  struct Case {
    std::string_view text, what;
    size_t offset;
  };
  const Case cases[] = {
      {"", "unexpected end of input where a value belongs", 0},
      {"   ", "unexpected end of input where a value belongs", 3},
      {"[1,", "unexpected end of input where a value belongs", 3},
      {"[1", "unexpected end of input in an array", 2},
      {R"({"a":1)", "unexpected end of input in an object", 6},
      {R"({"a")", "unexpected end of input after a member name", 4},
      {R"({"a":1,})", "expected a member name in double quotes, found '}'", 7},
      {"{a:1}", "expected a member name in double quotes, found 'a'", 1},
      {R"({"a" 1})", "expected ':' after a member name, found '1'", 5},
      {"[1,]", "unexpected ']' where a value belongs", 3},
      {"[1 2]", "expected ',' or ']' after an array element, found '2'", 3},
      {R"({"a":1 "b":2})", "expected ',' or '}' after an object member, found '\"'", 7},
      {"{} x", "unexpected 'x' after the document", 3},
      {"01", "unexpected '1' after the document", 1},
      {"\x01", "unexpected byte 0x01 where a value belongs", 0},
      {"-", "invalid number: a digit must follow '-'", 0},
      {"[-x]", "invalid number: a digit must follow '-'", 1},
      {"1.", "invalid number: a digit must follow '.'", 0},
      {"1.e5", "invalid number: a digit must follow '.'", 0},
      {"2e+", "invalid number: a digit must follow the exponent mark", 0},
      {"[1e400]", "number out of range", 1},
      {"-1e309", "number out of range", 0},
      {"[tru]", "invalid literal (true, false or null expected)", 1},
      {"nul", "invalid literal (true, false or null expected)", 0},
      {R"(["abc)", "unterminated string", 1},
      {"\"a\tb\"", "control character in a string (it must be escaped)", 2},
      {R"("\x")", "invalid escape \\x", 1},
      {R"("ab\u12")", "invalid \\u escape (four hex digits expected)", 3},
      {R"("\u12G4")", "invalid \\u escape (four hex digits expected)", 1},
      {R"("\ud800")", "a high surrogate escape without a low one after it", 1},
      {R"("\ud800\u0041")", "a high surrogate escape without a low one after it", 1},
      {R"("\udc00")", "a low surrogate escape without a high one before it", 1},
      {"\"\xC3(\"", "invalid UTF-8 in a string", 2},
      {"\"\xC0\x80\"", "invalid UTF-8 in a string", 1},          // overlong
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in a string", 2},      // a surrogate
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 in a string", 2},  // past U+10FFFF
      {"\"ok\xE2\x82\"", "invalid UTF-8 in a string", 5},        // cut short
      {"\xEF\xBB{}", "unexpected byte 0xef where a value belongs", 0},
      {std::string_view("\0{}", 3), "unexpected byte 0x00 where a value belongs", 0},
  };
  for (const Case& c : cases) {
    // A fresh error for each case, so nothing left from the one before can match.
    JsonError error;
    EXPECT_FALSE(Json::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.what, c.what) << c.text;
    EXPECT_EQ(error.offset, c.offset) << c.text;
  }
  JsonError error;
  EXPECT_FALSE(Json::Parse("{\n  \"a\": 1,\n  \"b\" }", &error));
  // Lines and columns count from 1: on the third line two spaces, "b" and a space fill columns 1
  // to 6.
  EXPECT_EQ(error.Describe(), "expected ':' after a member name, found '}' at line 3, column 7");
}

TEST(JsonTest, NestingStopsAtTheLimit) {
  const int limit = JsonReader::kMaxDepth;
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(Json::Parse(nested(limit)));
  JsonError error;
  EXPECT_FALSE(Json::Parse(nested(limit + 1), &error));
  EXPECT_EQ(error.what, "nested deeper than 256 levels");
  // The first bracket too many is number limit + 1, which is offset limit counting from 0.
  EXPECT_EQ(error.offset, static_cast<size_t>(limit));
  EXPECT_FALSE(Json::Parse(std::string(100000, '{'))) << "refused without running out of stack";
}

TEST(JsonTest, EscapesAndUnicodeReadAndWriteBack) {
  auto j = Json::Parse(R"("\"\\\/\b\f\n\r\t\u0001\u00e9\u20AC\ud83d\ude00\u0000é")");
  ASSERT_TRUE(j);
  // The length is given because the text holds a NUL. The pair d83d de00 joins into U+1F600, four
  // bytes in UTF-8.
  const std::string decoded("\"\\/\b\f\n\r\t\x01\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0\xC3\xA9",
                            21);
  EXPECT_EQ(j->AsString(), decoded);
  // Only quotes, backslashes and control characters are escaped again; the slash and the non-ASCII
  // letters are written as they are.
  EXPECT_EQ(j->Dump(), "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001é€😀\\u0000é\"");

  // Bytes that are not UTF-8 are written as U+FFFD, one for each broken sequence; a byte that
  // broke a sequence may start the next one.
  const std::pair<std::string_view, std::string_view> written[] = {
      {"a\x7F", "\"a\x7F\""},
      {"\x80", "\"\xEF\xBF\xBD\""},
      {"\xC3(", "\"\xEF\xBF\xBD(\""},
      {"\xC3\xC3\xA9", "\"\xEF\xBF\xBD\xC3\xA9\""},
      {"\xE2\x82", "\"\xEF\xBF\xBD\""},
      {"\xE2\x82"
       "A",
       "\"\xEF\xBF\xBD"
       "A\""},
      {"\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF0\x9F\x98"
       "x\xFF",
       "\"\xEF\xBF\xBDx\xEF\xBF\xBD\""},
  };
  // E2 82 is a good start cut short and costs one mark. ED A0 80 costs three: A0 may not follow
  // ED, and neither A0 nor 80 can start a sequence. The literals are split before A because it
  // would be read as another digit of the hex escape.
  for (auto [raw, text] : written) {
    std::string out;
    AppendJsonString(out, raw);
    EXPECT_EQ(out, text) << raw;
    // The reader refuses broken UTF-8, so this holds only if the writer has replaced every bad
    // byte.
    EXPECT_TRUE(Json::Parse(out)) << "what is written reads again";
  }
}

TEST(JsonTest, ValuesSurviveARoundTrip) {
  // The value of "big" is -(2^53 + 1), which no double can hold, so it survives only if integers
  // never pass through one.
  Json built =
      Json::Object({{"name", "Fern \"the\" first\n"},
                    {"level", 3},
                    {"big", int64_t{-9007199254740993}},
                    {"mult", 1.25},
                    {"tiny", 5e-324},
                    {"huge", 1.7976931348623157e308},
                    {"third", 1.0 / 3},
                    {"on", true},
                    {"none", nullptr},
                    {"list", Json::Array({1, 2.5, "three", Json::Array(), Json::Object()})}});
  built.Set("level", 4);  // in its place
  built.Set("added", "last");
  const std::string text = built.Dump();
  // Forty characters end just after the 4, which shows that Set replaced the value without moving
  // the member.
  EXPECT_EQ(text.substr(0, 40), R"({"name":"Fern \"the\" first\n","level":4)");
  auto again = Json::Parse(text);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, built);
  EXPECT_EQ(again->Dump(), text);
  EXPECT_EQ(again->members().back().key, "added");
}

// A reader that fills records as it goes keeps a member's name while it reads the value, even
// when both held escapes.
TEST(JsonTest, ANameOutlivesTheStringAfterIt) {
  JsonReader r(R"({"k\u0041": "v\n", "skip": [1, {"x": [2]}], "z": 1})");
  using Token = JsonReader::Token;
  EXPECT_EQ(r.Next(), Token::BeginObject);
  EXPECT_EQ(r.Next(), Token::Key);
  // This view is kept across the next call to Next. The name holds an escape, so its decoded text
  // is not a piece of the input, and decoding the value must not overwrite it.
  const std::string_view key = r.text();
  EXPECT_EQ(r.Next(), Token::String);
  EXPECT_EQ(r.text(), "v\n");
  EXPECT_EQ(key, "kA");
  EXPECT_EQ(r.Next(), Token::Key);
  EXPECT_EQ(r.Next(), Token::BeginArray);
  // Called just after BeginArray, it reads on through the matching end, nested values included,
  // which leaves only the outer object open.
  EXPECT_TRUE(r.SkipValue());
  EXPECT_EQ(r.depth(), 1);
  EXPECT_EQ(r.Next(), Token::Key);
  EXPECT_EQ(r.text(), "z");
  EXPECT_EQ(r.Next(), Token::Int);
  EXPECT_EQ(r.Next(), Token::EndObject);
  EXPECT_EQ(r.Next(), Token::End);
  // End repeats, so a caller may ask again after the document is finished.
  EXPECT_EQ(r.Next(), Token::End);
}

}  // namespace
}  // namespace leaf
