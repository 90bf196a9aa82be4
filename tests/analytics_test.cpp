// Every analytics event reported from real play through the driver: its exact name, its
// parameters in order and its log line.
#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "state/configuration.hpp"
#include "windows/building_window.hpp"
#include "windows/interface.hpp"

namespace leaf::automation {
namespace {

// Plays one game through the driver's text commands and compares what State() lists under
// "analytics" and "log" with exact strings. Look gathers both lists into events_ and lines_, which
// grow for the length of a test. Saw calls Look before it searches, while Logged searches only
// what has been gathered already, so a Saw has to come before the Logged for the same action. The
// first test is one continuous session in which each step builds on the room, money and
// configuration left by the steps before it. The second removes the Services object and expects
// silence.
class AnalyticsTest : public GameTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp runs, so the flag is already in place when that starts the game.
    with_tutorial_ = true;
    GameTest::SetUp();
  }
  // The events and log lines since the last look.
  void Look() {
    const json s = State();
    // An event becomes its name, one space and its parameters as compact JSON, for example
    // plant_bought {"plant":"Fern"}; expected strings must match that spacing exactly.
    for (auto& e : s["analytics"])
      events_.push_back(e["name"].get<std::string>() + " " + e["params"].dump());
    for (auto& line : s["log"])
      if (line.get<std::string>().rfind("[AM] ", 0) == 0) lines_.push_back(line);
  }
  bool Saw(const std::string& event) {
    Look();
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }
  bool Logged(const std::string& line) {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  std::vector<std::string> events_, lines_;
};

TEST_F(AnalyticsTest, EachEventIsReportedWithItsNameParametersAndLogLine) {
  Do("frames 3");
  EXPECT_TRUE(Saw("tutorial_start {}"));
  EXPECT_TRUE(Logged("[AM] tutorial_start : {}"));
  Do("debug tutorial-step 6\nframes 2");  // a stored step past the last finishes at once
  EXPECT_TRUE(Saw(R"(tutorial_step {"step":6})"));
  EXPECT_TRUE(Saw("tutorial_complete {}"));

  Do("press Plants/showButton\npress Plants/items/0/buyButton\ntap-world Level/Racks/0/Zones/0");
  EXPECT_TRUE(Saw(R"(button_pressed {"buttonName":"Plants","cantOpen":false})"));
  EXPECT_TRUE(Logged(R"([AM] button_pressed : {"buttonName":"Plants","cantOpen":false})"));
  EXPECT_TRUE(Saw(R"(plant_bought {"plant":"Fern"})"));
  EXPECT_TRUE(Logged(R"([AM] plant_bought : {"plant":"Fern"})"));

  Do("wait 10.2");
  size_t gold_bubble = 0;
  // A bubble's index in this list is also its index in the Game/rewards path tapped below.
  const json rewards = State()["rewards"];
  for (size_t i = 0; i < rewards.size(); ++i)
    if (rewards[i]["kind"] == "gold") gold_bubble = i;
  // Gold is set to 100 just before the tap, so the bubble's 11 makes the reported total 111.
  Do("debug gold 100\ntap-world Game/rewards/" + std::to_string(gold_bubble) + "\nwait 1");
  EXPECT_TRUE(Saw(R"(gold_collected {"gold":111})")) << "the new total, not the amount";

  Configuration c = Configuration::Data();
  c.UseUpgradesTimer = false;
  Configuration::Replace(c);
  Do("wait 0.6\ntap-world Level/Racks/0/Zones/0/Plant\npress PlantView/upgradeButton");
  EXPECT_TRUE(Saw(R"(plant_upgrade {"level":2,"plant":"Fern"})"));
  // The state reads as sorted JSON here; the log line keeps the parameters in their order.
  EXPECT_TRUE(Logged(R"([AM] plant_upgrade : {"plant":"Fern","level":2})"));
  Do("press PlantView/Sell\npress PlantView/Sell\nwait 0.6");
  EXPECT_TRUE(Saw(R"(button_pressed {"buttonName":"Delete","cantOpen":false})"));
  EXPECT_TRUE(Saw(R"(plant_sold {"plant":"Fern"})"));

  Do("wait 0.6");
  Interface::Instance()->Windows().Building->CantOpen = true;
  Do("press Building/showButton");
  EXPECT_TRUE(Saw(R"(button_pressed {"buttonName":"Build","cantOpen":true})"));
  EXPECT_FALSE(State()["windows"]["Building"]) << "a blocked shop stays closed";
  Interface::Instance()->Windows().Building->CantOpen = false;

  // The same copy c is changed again, so this Replace also keeps the upgrade timer switched off
  // from the earlier step.
  c.SunbeamCatcherTimer = 5;
  Configuration::Replace(c);
  Do("debug likes " + std::to_string(c.Buildings[4].Price) +
     "\npress Building/showButton\npress Building/tabs/2\n"
     "press Building/items/0/buyButton\npress Building/popupYes");
  EXPECT_TRUE(Saw(R"(build {"item":"SunbeamCatcher"})"));
  Do("wait 1\nads auto off\npress Sunbeam/adButton\nads finish\nframes 2");
  EXPECT_TRUE(Saw(R"(ad_reward_watched {"placement":"OpenSunbeamCatcher"})"));
  Do("press Game/getChestButton\npress SunbeamCatcher/openButton");
  EXPECT_TRUE(Saw("open_sunbeam_catcher {}"));

  Do("wait 3.5\nwait 16");  // the rack's likes bubble
  size_t likes_bubble = 0;
  bool found = false;
  const json later = State()["rewards"];
  for (size_t i = 0; i < later.size(); ++i)
    if (later[i]["kind"] == "likes") {
      likes_bubble = i;
      found = true;
    }
  ASSERT_TRUE(found);
  const int worth = later[likes_bubble]["value"];
  // Setting likes to 5 first makes the total predictable: a bubble worth 3 must report 8.
  Do("debug likes 5\ntap-world Game/rewards/" + std::to_string(likes_bubble) + "\nwait 1");
  EXPECT_TRUE(Saw("likes_collected {\"likes\":" + std::to_string(5 + worth) + "}"))
      << "the new total";
}

TEST_F(AnalyticsTest, WithoutTheReporterNothingIsReported) {
  Do("frames 3");
  // Gathers the events of the start now, so that the State() read at the end holds only what came
  // after the services were destroyed.
  Look();
  GameObject* services = Scene::Current().FindRoot("Services");
  ASSERT_TRUE(services);
  GameObject::Destroy(services);
  Do("frames 1\ndebug tutorial-step 6\nframes 2");
  EXPECT_TRUE(State()["analytics"].empty()) << "the hub's events go nowhere without it";
}

}  // namespace
}  // namespace leaf::automation
