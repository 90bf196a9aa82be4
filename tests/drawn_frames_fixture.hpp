#pragma once
// The game through the driver, counting the frames that draw something new (as the page paints
// them), with each skipped frame made anyway and checked against the last drawn one.
#include <string>

#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "platform/app.hpp"
#include "platform/render.hpp"
#include "platform/screen.hpp"

namespace leaf::automation {

class DrawnFramesTest : public GameTest {
 protected:
  // `reduced_motion`: the player asked for less motion (set before the first frame).
  void StartCounting(bool reduced_motion) {
    on_boot_ = [this, reduced_motion] {
      Screen::SetReducedMotion(reduced_motion);
      Renderer::SetChecking(true);
      App::Current().AddFrameHook(FrameStage::Draw, [this] {
        if (Renderer::BuildIfChanged()) ++drawn_;
      });
    };
    GameTest::SetUp();
  }
  void TearDown() override {
    EXPECT_EQ(Renderer::checkMisses(), 0) << "a skipped frame would have drawn something else";
    GameTest::TearDown();
  }
  // Frames drawn while the script runs.
  int Drawn(const std::string& script) {
    drawn_ = 0;
    Do(script);
    return drawn_;
  }
  int drawn_ = 0;
};

}  // namespace leaf::automation
