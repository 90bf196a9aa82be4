/*
 * Checks conversion between ISO 8601 text and instants, and how the clocks follow the frames. An
 * instant is a UTC millisecond count plus the offset it was written with, and both must survive
 * formatting and parsing again.
 */
#include <gtest/gtest.h>

#include "platform/time.hpp"
#include "support.hpp"

namespace leaf {
namespace {

TEST(Iso8601Test, ParsesAndFormatsInstants) {
  struct Case {
    const char* text;
    int64_t unix_ms;
    int offset;
    const char* formatted;
  };
  // The offset is subtracted to get UTC, so 13:00+03:00 and 10:00Z share one count but print
  // differently. Before 1970 the seconds must round down: -500 ms is 23:59:59 plus 500 ms.
  const Case cases[] = {
      {"2026-12-22T10:00:00Z", 1797933600000, 0, "2026-12-22T10:00:00.000+00:00"},
      {"2026-12-22T13:00:00+03:00", 1797933600000, 180, "2026-12-22T13:00:00.000+03:00"},
      {"2026-12-22T05:00:00.250-0500", 1797933600250, -300, "2026-12-22T05:00:00.250-05:00"},
      {"2026-12-22", 1797897600000, 0, "2026-12-22T00:00:00.000+00:00"},
      {"2024-02-29T23:59:59Z", 1709251199000, 0, "2024-02-29T23:59:59.000+00:00"},
      {"1969-12-31T23:59:59.5Z", -500, 0, "1969-12-31T23:59:59.500+00:00"},
      {"2026-12-22T00:30:00+05:30", 1797879600000, 330, "2026-12-22T00:30:00.000+05:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = ParseIso8601(c.text);
    // Stops here on a failed parse, since the next lines dereference the result.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->unix_ms, c.unix_ms);
    EXPECT_EQ(t->offset_minutes, c.offset);
    EXPECT_EQ(FormatIso8601(*t), c.formatted);
    EXPECT_EQ(ParseIso8601(FormatIso8601(*t)), t) << "formatting round-trips";
  }
}

TEST(Iso8601Test, RejectsMalformedInstants) {
  // "2026-02-29" fails because 2026 is no leap year; the same day in 2024 is accepted above.
  for (const char* bad :
       {"", "2026", "2026-13-01", "2026-02-29", "2026-12-22T24:00:00Z", "2026-12-22T10:00:00+3",
        "2026-12-22T10:00:00Zjunk", "2026-12-22T10", "22/12/2026", "2026-12-22T10:00:00.Z"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseIso8601(bad));
  }
}

class TimeTest : public test::AppTest {};

// Two frames at full scale and two at half give 2 × 0.5 + 2 × 0.25 = 1.5 s of game time. Real time
// and the wall clock ignore the scale and advance 2 s.
TEST_F(TimeTest, GameTimeScalesRealTimeDoesNotAndTheWallClockFollowsFrames) {
  Frames(2, 0.5);
  Time::SetTimeScale(0.5f);
  Frames(2, 0.5);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Time::realtimeAsDouble(), 2.0);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_EQ(Time::frameCount(), 4);
  EXPECT_EQ(Time::Now().unix_ms, test::kStart + 2000);
}

}  // namespace
}  // namespace leaf
