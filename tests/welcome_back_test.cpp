// The card a start after a while away shows: when it comes, what it says, and that it changes
// nothing.
#include <algorithm>

#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "world/level.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Saves;

class WelcomeBackTest : public GameTest {
 protected:
  void SetUp() override {
    on_boot_ = [] {
      Configuration c = Configuration::Data();
      c.UpgradeTimers = {0, 60, 600, 2400, 27000};  // the first upgrade ends within a minute
      Configuration::Replace(c);
    };
    GameTest::SetUp();
    on_boot_();
    Do("frames 2\ndebug gold 1000");
  }
  void BuyFern(int zone) {
    Do("press Plants/showButton\npress Plants/items/0/buyButton\ntap-world Level/Racks/0/Zones/" +
       std::to_string(zone) + "\nwait 1");
  }
};

TEST_F(WelcomeBackTest, TheCardComesAfterFiveMinutesAwayAndSaysWhatHappened) {
  struct Case {
    const char* name;
    double away;    // seconds
    bool upgrade;   // an upgrade is started before leaving
    bool claim;     // the plant task is claimed before leaving
    json expected;  // state.welcomeBack at the start after
  };
  const Case cases[] = {
      {"four minutes", 240, true, false, nullptr},
      {"six minutes, an upgrade finished",
       360,
       true,
       false,
       {{"away_s", 360},
        {"upgrades", {{{"plant", "Fern"}, {"level", 2}}}},
        {"tasksReopened", json::array()}}},
      {"a new day, the claimed task open again",
       86400,
       false,
       true,
       {{"away_s", 86400}, {"upgrades", json::array()}, {"tasksReopened", {"BuyPlant"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver_.reset();
    fs::remove_all(dir_);  // a new game each time
    Start(*ParseIso8601("2026-12-22T10:00:00+03:00"));
    Do("frames 2\ndebug gold 1000");
    BuyFern(0);
    if (c.upgrade)
      Do("tap-world Level/Racks/0/Zones/0/Plant\npress PlantView/upgradeButton\n"
         "press PlantView/Back\nwait 1");
    if (c.claim) {
      BuyFern(2);
      Do("press Tasks/showButton\npress Tasks/items/0/buyButton\npress Tasks/Hide");
      ASSERT_TRUE(State()["tasks"][0]["closed"]);
    }
    Do("lifecycle pause");
    const json before = State()["Saves"];
    Restart(c.away);
    Do("frames 2");
    const json s = State();
    EXPECT_EQ(s["welcomeBack"], c.expected);
    EXPECT_EQ(s["windows"]["WelcomeBack"], !c.expected.is_null());
    if (c.expected.is_null()) continue;
    Do("frames 60");
    EXPECT_EQ(State()["Saves"], before) << "the card pays nothing and takes nothing";
    Do("press WelcomeBack/continueButton");
    EXPECT_TRUE(State()["welcomeBack"].is_null());
    EXPECT_FALSE(State()["windows"]["WelcomeBack"]);
  }
}

TEST_F(WelcomeBackTest, TheCardSpeaksThePlayersLanguageAndNeverInterruptsTheGuide) {
  BuyFern(0);
  Do("tap-world Level/Racks/0/Zones/0/Plant\npress PlantView/upgradeButton\npress PlantView/Back");
  Do("lifecycle pause");
  Restart(2 * 3600 + 5 * 60);
  Do("locale ru\nframes 2");
  out_.clear();
  Do("draw");
  const json texts = json::parse(out_)["texts"];
  for (const char* t :
       {"С возвращением!", "Вас не было 2 ч 5 мин", "Папоротник: теперь уровень 2", "Продолжить"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t << " in " << texts;

  // A game still in its guide: the guide has the screen.
  Do("press WelcomeBack/continueButton\ndebug tutorial-step 2\nlifecycle pause");
  with_tutorial_ = true;
  Restart(3600);
  Do("frames 2");
  EXPECT_TRUE(State()["welcomeBack"].is_null());
}

}  // namespace
}  // namespace leaf::automation
