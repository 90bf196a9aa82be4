// The opening guide as a new player meets it: the whole tutorial played through the driver with
// the player's own actions only, its resumes after a restart, and the edge cases that matter.
#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "platform/time.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"
#include "windows/interface.hpp"

namespace leaf::automation {
namespace {

using Velmo::Analytics::Analytics;

class TutorialTest : public GameTest {
 protected:
  void SetUp() override {
    with_tutorial_ = true;
    GameTest::SetUp();
    token_ = Analytics::OnTutorialStep.Add([this](int32_t step) { steps_.push_back(step); });
    Analytics::OnTutorialStart.Add([this] { ++started_; });
    Analytics::OnTutorialComplete.Add([this] { ++completed_; });
  }
  json T() { return State()["tutorial"]; }
  std::string Target() {
    const json t = T();
    return t["target"].is_null() ? "" : t["target"].get<std::string>();
  }
  // Taps every bubble of that kind now up, as a player would.
  void Collect(const char* kind) {
    for (int guard = 0; guard < 20; ++guard) {
      const json rewards = State()["rewards"];
      size_t k = 0;
      bool found = false;
      for (size_t i = 0, live = 0; i < rewards.size(); ++i, ++live)
        if (rewards[i]["kind"] == kind) {
          k = live;
          found = true;
          break;
        }
      if (!found) return;
      Do("tap-world Game/rewards/" + std::to_string(k) + "\nwait 1.1");
    }
  }
  // Plays on, collecting gold and likes, until `done` holds (at most `seconds` of game time).
  template <class F>
  void PlayUntil(F done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += 1) {
      Do("wait 1");
      Collect("gold");
      Collect("likes");
    }
    ASSERT_TRUE(done()) << "not reached in " << seconds << " s";
  }
  bool CantOpen(const char* window) {
    const json s = State();
    return s[window]["CantOpen"].get<bool>();
  }

  std::vector<int32_t> steps_;
  int started_ = 0, completed_ = 0;
  unsigned long token_ = 0;
};

TEST_F(TutorialTest, ANewPlayerFollowsTheGuideFromTheFirstPlantToTheSecondRack) {
  const double start = Time::timeAsDouble();
  Do("frames 3");
  json t = T();
  EXPECT_EQ(t["stage"], 0);
  EXPECT_EQ(t["prompt"], "tutorial_0");
  EXPECT_EQ(started_, 1);
  EXPECT_FALSE(State()["Building"]["showButton"]["active"]) << "only the shop to begin with";

  // Stage 0: the first plant.
  Do("press Plants/showButton\nwait 0.2");
  EXPECT_EQ(Target(), "Plants/items/0/buyButton");
  Do("press Plants/Hide");
  EXPECT_TRUE(State()["windows"]["Plants"]) << "the shop stays open in the first stage";
  Do("press Plants/items/0/buyButton");
  EXPECT_EQ(Target(), "Level/Racks/0/Zones/0");
  Do("tap-world Level/Racks/0/Zones/0\nframes 2");
  EXPECT_EQ(steps_, std::vector<int32_t>{0});
  t = T();
  EXPECT_EQ(t["stage"], 1);
  EXPECT_EQ(t["prompt"], "tutorial_1");
  EXPECT_FALSE(State()["windows"]["Plants"]);

  // Stage 1: a shelf.
  EXPECT_EQ(Target(), "buildingHandPoint");
  EXPECT_TRUE(CantOpen("Plants"));
  Do("press Building/showButton\nwait 0.1");
  EXPECT_EQ(Target(), "Building/items/0/buyButton");
  Do("press Building/items/0/buyButton");
  EXPECT_EQ(Target(), "Level/Racks/0/Shelves/1");
  Do("tap-world Level/Racks/0/Shelves/1\nframes 2");
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(State()["windows"]["Building"]);
  EXPECT_EQ(T()["stage"], 2);

  // Stage 2: the first upgrade.
  Do("wait 0.2");
  EXPECT_EQ(Target(), "Level/Racks/0/Zones/0/Plant");
  EXPECT_TRUE(CantOpen("Plants"));
  EXPECT_TRUE(CantOpen("Building"));
  Do("tap-world Level/Racks/0/Zones/0/Plant");
  EXPECT_EQ(Target(), "upgradePlantHandPoint");
  EXPECT_TRUE(State()["PlantView"]["CantInteractWithPlant"]);
  Do("press PlantView/upgradeButton\nframes 2");
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1, 2})) << "raised when the upgrade starts";
  Do("wait 2.1");
  EXPECT_EQ(Target(), "backPosition");
  Do("press PlantView/Back\nframes 2");
  EXPECT_EQ(T()["stage"], 3);

  // Stage 3: gold, a second plant from 30 gold, likes, a second shelf.
  Do("wait 1.1");
  EXPECT_EQ(T()["prompt"], "tutorial_3");
  EXPECT_EQ(T()["bar"]["max"], 40);
  PlayUntil([&] { return Target() == "plantsHandPoint" || T()["flags"]["isSecondPlantComplete"]; },
            60);
  EXPECT_TRUE(T()["flags"]["isGoldTutorialComplete"]);
  EXPECT_GE(State()["Saves"]["Gold"], 30);
  Do("press Plants/showButton\nwait 0.2");
  EXPECT_EQ(Target(), "Plants/items/1/buyButton");
  Do("press Plants/items/1/buyButton\ntap-world Level/Racks/0/Zones/2");
  EXPECT_EQ(State()["plants"].size(), 2u) << "the second plant has its place";
  PlayUntil([&] { return Target() == "buildingHandPoint"; }, 180);
  EXPECT_EQ(T()["prompt"], "tutorial_4");
  Do("press Building/showButton\nwait 0.1\npress Building/items/0/buyButton");
  EXPECT_EQ(Target(), "Level/Racks/0/Shelves/2");
  Do("tap-world Level/Racks/0/Shelves/2\nframes 2");
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(T()["stage"], 4);

  // Stage 4: likes for the second rack.
  Do("frames 2");
  EXPECT_EQ(T()["prompt"], "tutorial_5");
  EXPECT_EQ(T()["bar"]["max"], 150);
  PlayUntil([&] { return Target() == "buildingHandPoint"; }, 400);
  EXPECT_EQ(T()["prompt"], "tutorial_6");
  Do("press Building/showButton\nwait 0.1");
  EXPECT_EQ(Target(), "Building/items/1/buyButton");
  Do("press Building/items/1/buyButton\ntap-world Level/Racks/1\nframes 2");
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(T()["stage"], 5);

  // Stage 5: the new rack's shelves, bought as the player likes.
  for (const char* shelf : {"Level/Racks/1/Shelves/1", "Level/Racks/1/Shelves/2"}) {
    PlayUntil([&] { return State()["Saves"]["Likes"].get<int>() >= 40; }, 200);
    Do(std::string("press Building/showButton\nwait 0.1\npress Building/items/0/buyButton\n"
                   "tap-world ") +
       shelf + "\nwait 0.7");
  }
  Do("frames 3");
  t = T();
  EXPECT_EQ(t["stage"], -1);
  EXPECT_FALSE(t["running"]);
  EXPECT_EQ(t["prompt"], "tutorial_8") << "the last prompt stays";
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(completed_, 1);
  EXPECT_TRUE(State()["camera"]["CanMove"]);
  const double minutes = (Time::timeAsDouble() - start) / 60.0;
  EXPECT_LT(minutes, 15.0) << "a few minutes, not an hour";
  std::printf("the whole tutorial took %.1f minutes of game time\n", minutes);

  Do("lifecycle pause");
  Restart();
  Do("frames 3");
  EXPECT_FALSE(T()["running"]) << "after the finish no tutorial";
  EXPECT_EQ(T()["stage"], -1);
}

}  // namespace
}  // namespace leaf::automation
