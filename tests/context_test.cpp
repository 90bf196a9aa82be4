// Every run keeps its own state: two games one after the other in one process share nothing,
// with no resets by hand.
#include <gtest/gtest.h>

#include "content/room.hpp"
#include "hud/hud.hpp"
#include "platform/app.hpp"
#include "platform/input.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "windows/interface.hpp"
#include "world/level.hpp"
#include "world/room_hooks.hpp"

namespace {

using Velmo::Saves::Saves;

// Owns one run from boot to destruction. The three ticks let first-frame work finish before a test
// looks at the state.
struct Game {
  std::unique_ptr<leaf::App> app;
  Game() {
    app = std::make_unique<leaf::App>();
    content::BootGame(*app);
    for (int i = 0; i < 3; ++i)
      app->Tick(0.1);
  }
};

TEST(RunContextTest, ASecondGameStartsFromNothingTheFirstLeftBehind) {
  // These outlive every run below, because handlers and the tween hold references to them:
  // anything left over from the first run would show up here.
  int heard = 0;
  float tweened = 0;
  int32_t new_step = 0;
  {
    Game fresh;
    new_step = Saves::TutorialStep();
  }
  {
    Game one;
    Saves::Gold() = 999;
    Saves::TutorialStep() = 3;
    Configuration c = Configuration::Data();
    c.Plants.clear();
    Configuration::Replace(c);
    Velmo::Analytics::Analytics::OnGoldCollected.Add([&](int32_t) { ++heard; });
    Actions::OnGemsRedraw.Add([&] { ++heard; });
    // No tick follows in this run, so the tween and the queued touch are both still pending when
    // it is dropped.
    leaf::DOFloat(&tweened, 1.0f, 100.0f, nullptr);
    leaf::Input::Queue({1, leaf::PointerPhase::Down, {10, 10}});
    ASSERT_TRUE(Interface::Instance());
    ASSERT_TRUE(RoomHooks::Current().AnyWindowOpened);
  }  // dropped like a killed process

  Game two;
  EXPECT_EQ(Saves::Gold(), 50);
  EXPECT_EQ(Saves::TutorialStep(), new_step);
  // Guards the comparison above: if a new game began at step 3, a leaked value would go unnoticed.
  EXPECT_NE(new_step, 3);
  EXPECT_EQ(Configuration::Data().Plants.size(), 9u)
      << "the balance put in place ended with its run";
  EXPECT_NE(Interface::Instance(), nullptr);
  EXPECT_EQ(RoomHooks::Current().ObservedOnFirstFrame.size(), 2u) << "registered once, by this run";
  Velmo::Analytics::Analytics::OnGoldCollected.Raise(1);
  Actions::OnGemsRedraw.Raise();
  EXPECT_EQ(heard, 0) << "the first run's handlers are not heard";
  two.app->Tick(0.1);
  EXPECT_EQ(tweened, 0.0f) << "the first run's tweens are gone";
  EXPECT_FALSE(leaf::Input::GetMouseButton(0)) << "nor its queued touches";
  // Three ticks at boot and one above; a counter carried over would be higher.
  EXPECT_EQ(leaf::Time::frameCount(), 4);
}

TEST(RunContextTest, TheSameSeedGivesTheSameRunTwice) {
  auto draws = [] {
    leaf::AppOptions o;
    o.seed = 7;
    leaf::App app(std::move(o));
    // A braced list is evaluated left to right, so the order of the two draws is fixed. The app
    // lives until the lambda returns, so each call starts from a newly seeded one.
    return std::vector<int>{leaf::Random::Range(0, 1000), leaf::Random::Range(0, 1000)};
  };
  EXPECT_EQ(draws(), draws());
}

}  // namespace
