// A room where nothing moves draws nothing: each frame after the first still one is skipped,
// and whatever changes on the screen draws the next frame again.
#include <string>

#include <gtest/gtest.h>

#include "drawn_frames_fixture.hpp"

namespace leaf::automation {
namespace {

class StillFrameTest : public DrawnFramesTest {
 protected:
  void SetUp() override { StartCounting(/*reduced_motion=*/true); }
};

// The room as it opens under reduced motion, once its first likes timer has run out: a bubble
// waits and nothing moves.
constexpr const char* kSettle = "wait 20";

TEST_F(StillFrameTest, AStillRoomDrawsNothingAndEachChangeDrawsTheNextFrame) {
  Do(kSettle);
  ASSERT_EQ(Drawn("frames 30"), 0) << "the still room drew";
  struct Case {
    const char* what;
    std::string change;  // then one frame more, which must draw if the change itself did not
    std::string settle;  // until the room stands still again
  };
  const Case cases[] = {
      {"a label changes", "debug gold 1234", "frames 2"},
      {"the language changes", "locale ru", "frames 2"},
      {"a window opens", "press Plants/showButton", "wait 1"},
      {"a window closes", "press Plants/Hide", "wait 1"},
      {"the keyboard's focus shows", "key Tab", "frames 2"},
      {"a finger presses a control", "hold 540 1770 0.3", "wait 1"},
      {"the camera pans", "drag 540 1000 300 1000 0.3", "wait 2"},
      {"the screen turns", "screen 1920 1080", "wait 1"},
      {"the screen turns back", "screen 1080 1920", "wait 1"},
      {"a plant arrives", "debug place Plant_0 Level/Racks/0/Zones/0", "wait 2"},
      // The likes bubble flies to its counter and a new timer ring fills until the next one.
      {"a bubble is collected", "tap-world Game/rewards/0", kSettle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GE(Drawn(c.change + "\nframes 1"), 1) << "the change was not drawn";
    Do(c.settle);
    EXPECT_EQ(Drawn("frames 30"), 0) << "the room did not stand still again";
  }
}

// Drawing rests, but the game does not: bubbles come up, timers run out, and each shows at once.
TEST_F(StillFrameTest, TheGameRunsOnWhileNothingIsDrawn) {
  Do("debug place Plant_0 Level/Racks/0/Zones/0");
  Do(kSettle);
  // The plant's gold bubble is up and taken: the next one comes while the room stands still.
  const auto golds = [&] {
    int n = 0;
    const json s = State();
    for (const json& r : s["rewards"])
      n += r["kind"] == "gold";
    return n;
  };
  ASSERT_EQ(golds(), 1);
  Do("tap-world Game/rewards/0\nwait 3");
  ASSERT_EQ(golds(), 0);
  // The first frame that draws is the one the next bubble comes in.
  int still = 0;
  while (Drawn("frames 1") == 0 && still < 60 * 60)
    ++still;
  ASSERT_LT(still, 60 * 60) << "nothing came in a minute";
  EXPECT_GT(still, 60) << "the room did not stand still before the bubble came";
  Do("frames 1");
  EXPECT_EQ(golds(), 1) << "what drew was not the bubble";
}

// A plant's upgrade counts down on the screen: its ring and label change as the seconds go.
TEST_F(StillFrameTest, AnUpgradeCountingDownKeepsDrawing) {
  Do("debug place Plant_0 Level/Racks/0/Zones/0\ndebug gold 100000");
  Do(kSettle);
  Do("tap-world Level/Racks/0/Zones/0/Plant\nwait 1\npress PlantView/upgradeButton\n"
     "press PlantView/Back\nwait 1");
  ASSERT_NE(State()["plants"][0]["upgradeEnds"], 0) << "no upgrade runs";
  EXPECT_GE(Drawn("wait 3"), 3) << "the countdown stood still on the screen";
}

}  // namespace
}  // namespace leaf::automation
