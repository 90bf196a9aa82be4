// A planted room left alone comes to rest: its plants stop swaying, its bubbles stop bobbing, it
// draws nothing more and lets its frames come further apart; whatever a player would watch wakes
// it at once.
#include <string>

#include <gtest/gtest.h>

#include "drawn_frames_fixture.hpp"
#include "platform/rest.hpp"

namespace leaf::automation {
namespace {

class RestTest : public DrawnFramesTest {
 protected:
  void SetUp() override {
    StartCounting(/*reduced_motion=*/false);
    // No cat walks in: a walking cat is an animation, which keeps the room awake.
    Do("debug cats 86400");
    Do("debug build Level/Stands/0\ndebug build Level/Stands/1\n"
       "debug place Plant_0 Level/Racks/0/Zones/0\ndebug place Plant_1 Level/Stands/0/Zone\n"
       "debug place Plant_2 Level/Stands/1/Zone");
    // The plants' bubbles and the first likes bubble come up meanwhile.
    Do("wait 25");
  }
  // Left alone long enough to be at rest.
  void LeaveAlone() {
    Do("wait " + std::to_string(Rest::kAfter + Rest::kEaseOut + 0.5));
    ASSERT_TRUE(Rest::resting());
  }
};

TEST_F(RestTest, ARoomLeftAloneStandsStillAndATouchBringsItsMotionBackAtOnce) {
  Do("tap 540 400");
  ASSERT_FALSE(Rest::resting());
  EXPECT_EQ(Rest::frameInterval(), 0.0);
  EXPECT_EQ(Drawn("frames 30"), 30) << "the awake room's plants do not sway";

  LeaveAlone();
  EXPECT_EQ(Rest::frameInterval(), Rest::kRestingFrame);
  EXPECT_EQ(Drawn("frames 120"), 0) << "the room at rest still moves";

  // The first frame after the touch moves again, and the page is asked for every frame.
  Do("tap 540 400");
  EXPECT_FALSE(Rest::resting());
  EXPECT_EQ(Rest::frameInterval(), 0.0);
  EXPECT_LT(Rest::motion(), 0.5f) << "the motion jumped back instead of easing in";
  EXPECT_EQ(Drawn("frames 30"), 30);
  EXPECT_EQ(Rest::motion(), 1.0f);
}

TEST_F(RestTest, WhatAPlayerWouldWatchWakesTheRoom) {
  struct Case {
    const char* what;
    std::string change;
  };
  const Case cases[] = {
      {"a key", "key Tab"},
      {"the wheel", "wheel 540 900 -40"},
      {"a window opens by itself", "debug window Complete\nwait 1.5"},
      {"the player comes back to the page", "lifecycle pause\nlifecycle resume"},
      {"the page gets the focus back", "lifecycle focus-lost\nlifecycle focus-gained"},
      // Last: the cats keep coming.
      {"a cat walks in", "debug cats 0.1\nframes 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeaveAlone();
    Do(c.change);
    EXPECT_FALSE(Rest::resting());
    EXPECT_EQ(Rest::frameInterval(), 0.0);
  }
}

}  // namespace
}  // namespace leaf::automation
