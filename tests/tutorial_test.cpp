// The opening guide as a new player meets it: the whole tutorial played through the driver with
// the player's own actions only, its resumes after a restart, and the edge cases that matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "camera/camera_manager.hpp"
#include "game_fixture.hpp"
#include "localization/localized_text.hpp"
#include "platform/camera.hpp"
#include "platform/prefs.hpp"
#include "platform/screen.hpp"
#include "platform/time.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "windows/interface.hpp"
#include "windows/plants_window.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"

namespace leaf::automation {
namespace {

using Velmo::Analytics::Analytics;

class TutorialTest : public GameTest {
 protected:
  void SetUp() override {
    with_tutorial_ = true;
    on_boot_ = [this] {
      steps_.clear();
      started_ = completed_ = 0;
      Listen();
    };
    GameTest::SetUp();
  }
  // The hub's handlers belong to a run: a restart needs them again.
  void Listen() {
    Analytics::OnTutorialStep.Add([this](int32_t step) { steps_.push_back(step); });
    Analytics::OnTutorialStart.Add([this] { ++started_; });
    Analytics::OnTutorialComplete.Add([this] { ++completed_; });
  }
  void RestartListening() { Restart(); }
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
  // The banner asks for what the player is to do now, and nothing else asks beside it: a window's
  // prompt over the room shows in the banner, its own box put away.
  void ExpectSays(const std::string& key, const char* table = "Tutorial") {
    Do("frames 1");  // the banner's table comes with the next frame
    const json s = State();
    EXPECT_EQ(s["tutorial"]["prompt"], key);
    EXPECT_EQ(s["tutorial"]["text"], Texts::Text(table, key));
    out_.clear();
    Do("draw");
    const json texts = json::parse(out_)["texts"];
    EXPECT_EQ(std::count(texts.begin(), texts.end(), Texts::Text(table, key)), 1)
        << key << " is shown once";
    EXPECT_TRUE(s["cats"].empty()) << "no cat during the guide";
  }
  // Waits without collecting anything until `done` holds.
  template <class F>
  void WaitUntil(F done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += 0.5)
      Do("wait 0.5");
    ASSERT_TRUE(done()) << "not reached in " << seconds << " s";
  }
  bool CantOpen(const char* window) {
    const json s = State();
    return s[window]["CantOpen"].get<bool>();
  }

  std::vector<int32_t> steps_;
  int started_ = 0, completed_ = 0;
};

TEST_F(TutorialTest, ANewPlayerFollowsTheGuideFromTheFirstPlantToTheSecondRack) {
  const double start = Time::timeAsDouble();
  Do("debug cats 5\nframes 3");
  json t = T();
  EXPECT_EQ(t["stage"], 0);
  ExpectSays("tutorial_0");
  EXPECT_EQ(started_, 1);
  EXPECT_FALSE(State()["Building"]["showButton"]["active"]) << "only the shop to begin with";

  // Stage 0: the first plant.
  Do("press Plants/showButton\nwait 0.2");
  EXPECT_EQ(Target(), "Plants/items/0/buyButton");
  ExpectSays("tutorial_buy_plant");
  Do("press Plants/Hide");
  EXPECT_TRUE(State()["windows"]["Plants"]) << "the shop stays open in the first stage";
  for (const Button* b :
       Scene::Current().FindObjectOfType<PlantsWindow>()->GetComponentsInChildren<Button>()) {
    if (b->gameObject().name() == "Hide") {
      EXPECT_FALSE(b->interactable) << "and its close shows it";
    }
  }
  Do("press Plants/items/0/buyButton");
  EXPECT_EQ(Target(), "Level/Racks/0/Zones/0");
  ExpectSays("place_hint", "Windows");
  Do("tap-world Level/Racks/0/Zones/0\nframes 2");
  EXPECT_EQ(steps_, std::vector<int32_t>{0});
  t = T();
  EXPECT_EQ(t["stage"], 1);
  ExpectSays("tutorial_1");
  EXPECT_FALSE(State()["windows"]["Plants"]);

  // Stage 1: a shelf.
  EXPECT_EQ(Target(), "buildingHandPoint");
  EXPECT_TRUE(CantOpen("Plants"));
  Do("press Building/showButton\nwait 0.1");
  EXPECT_EQ(Target(), "Building/items/0/buyButton");
  ExpectSays("tutorial_buy_shelf");
  Do("press Building/items/0/buyButton");
  EXPECT_EQ(Target(), "Level/Racks/0/Shelves/1");
  ExpectSays("building_hint", "Building");
  Do("tap-world Level/Racks/0/Shelves/1\nframes 2");
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(State()["windows"]["Building"]);
  EXPECT_EQ(T()["stage"], 2);

  // Stage 2: the first upgrade.
  Do("wait 0.2");
  EXPECT_EQ(Target(), "Level/Racks/0/Zones/0/Plant");
  ExpectSays("tutorial_2");
  EXPECT_TRUE(CantOpen("Plants"));
  EXPECT_TRUE(CantOpen("Building"));
  Do("tap-world Level/Racks/0/Zones/0/Plant");
  EXPECT_EQ(Target(), "upgradePlantHandPoint");
  ExpectSays("tutorial_upgrade");
  EXPECT_TRUE(State()["PlantView"]["CantInteractWithPlant"]);
  Do("press PlantView/upgradeButton\nframes 2");
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1, 2})) << "raised when the upgrade starts";
  ExpectSays("tutorial_close");
  Do("wait 2.1");
  EXPECT_EQ(Target(), "backPosition");
  Do("press PlantView/Back\nframes 2");
  EXPECT_EQ(T()["stage"], 3);

  // Stage 3: gold, a second plant from 30 gold, likes, a second shelf.
  Do("wait 1.1");
  ExpectSays("tutorial_3");
  EXPECT_EQ(T()["bar"]["max"], Configuration::Data().Buildings[0].Price);
  // Gold is collected bubble by bubble, the hand on the next coin each time.
  PlayUntil([&] { return T()["flags"]["isGoldTutorialComplete"].get<bool>(); }, 60);
  if (State()["Saves"]["Gold"].get<int>() < 30) {
    WaitUntil([&] { return Target() == "Game/rewards/gold"; }, 20);
    ExpectSays("tutorial_3");
  }
  PlayUntil([&] { return Target() == "plantsHandPoint" || T()["flags"]["isSecondPlantComplete"]; },
            60);
  ExpectSays("tutorial_second_plant");
  EXPECT_TRUE(T()["flags"]["isGoldTutorialComplete"]);
  EXPECT_GE(State()["Saves"]["Gold"], 30);
  Do("press Plants/showButton\nwait 0.2");
  EXPECT_EQ(Target(), "Plants/items/1/buyButton");
  ExpectSays("tutorial_buy_plant");
  Do("press Plants/items/1/buyButton");
  ExpectSays("place_hint", "Windows");
  Do("tap-world Level/Racks/0/Zones/2");
  EXPECT_EQ(State()["plants"].size(), 2u) << "the second plant has its place";
  // Likes: the hand on a heart, then on the next one until the shelf's price is in.
  WaitUntil([&] { return Target() == "Game/rewards/likes"; }, 60);
  ExpectSays("tutorial_collect_likes");
  // One heart may already bring the shelf's price: the guide then goes straight on.
  const int shelf_price = Configuration::Data().Buildings[0].Price;
  PlayUntil(
      [&] {
        return T()["flags"]["isLikeTutorialComplete"].get<bool>() ||
               State()["Saves"]["Likes"].get<int>() >= shelf_price;
      },
      60);
  if (State()["Saves"]["Likes"].get<int>() < shelf_price) {
    WaitUntil([&] { return Target() == "Game/rewards/likes"; }, 20);
    ExpectSays("tutorial_likes_shelf");
  }
  PlayUntil([&] { return Target() == "buildingHandPoint"; }, 180);
  ExpectSays("tutorial_4");
  Do("press Building/showButton\nwait 0.1\npress Building/items/0/buyButton");
  EXPECT_EQ(Target(), "Level/Racks/0/Shelves/2");
  Do("tap-world Level/Racks/0/Shelves/2\nframes 2");
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(T()["stage"], 4);

  // Stage 4: likes for the second rack.
  Do("frames 2");
  ExpectSays("tutorial_5");
  EXPECT_EQ(T()["bar"]["max"], Configuration::Data().Buildings[1].Price);
  WaitUntil([&] { return Target() == "Game/rewards/likes"; }, 20);
  PlayUntil([&] { return Target() == "buildingHandPoint"; }, 400);
  ExpectSays("tutorial_6");
  Do("press Building/showButton\nwait 0.1");
  EXPECT_EQ(Target(), "Building/items/1/buyButton");
  ExpectSays("tutorial_buy_rack");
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
  EXPECT_EQ(t["text"], Texts::Text("Tutorial", "tutorial_8"));
  EXPECT_TRUE(State()["cats"].empty());
  Do("wait 5.5");
  EXPECT_FALSE(T()["text"].is_null()) << "for a while";
  Do("wait 1.1");
  EXPECT_TRUE(T()["text"].is_null()) << "then it fades away";
  Do("wait 5");
  EXPECT_FALSE(State()["cats"].empty()) << "the cats come once the guide is over";
  EXPECT_EQ(steps_, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(completed_, 1);
  EXPECT_TRUE(State()["camera"]["CanMove"]);
  const double minutes = (Time::timeAsDouble() - start) / 60.0;
  EXPECT_LT(minutes, 15.0) << "a few minutes, not an hour";
  std::printf("the whole tutorial took %.1f minutes of game time\n", minutes);

  Do("lifecycle pause");
  RestartListening();
  Do("frames 3");
  EXPECT_FALSE(T()["running"]) << "after the finish no tutorial";
  EXPECT_EQ(started_, 0);
  EXPECT_EQ(T()["stage"], -1);
}

// A restart in a stage replays its opening; what the player already did passes at once.
TEST_F(TutorialTest, TurnedOrNotTheFirstHandStaysOnTheScreenAndTheBannerClearOfTheShop) {
  auto bounds = [](const GameObject* o) {
    return o->GetComponent<RectTransform>()->ScreenBounds();
  };
  auto overlap = [](ScreenRect a, ScreenRect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  // Upright and turned phones with notches, a desktop window.
  const char* screens[] = {"1170 2532 3 0 141 0 102", "2532 1170 3 141 0 141 63",
                           "1280 800 1 0 0 0 0", "640 1136 2 0 0 0 0"};
  auto* guide = Scene::Current().FindRoot("Game")->GetComponentInChildren<TutorialWindow>(true);
  ASSERT_TRUE(guide && guide->_tutorialHand);
  for (const char* screen : screens) {
    SCOPED_TRACE(screen);
    Do(std::string("screen ") + screen + "\nwait 1");
    ASSERT_TRUE(guide->_tutorialHand->activeInHierarchy());
    const ScreenRect hand = bounds(guide->_tutorialHand.Get());
    EXPECT_GE(hand.x, 0.0f);
    EXPECT_LE(hand.x + hand.width, static_cast<float>(Screen::width()));
  }
  Do("press Plants/showButton\nwait 0.8");
  auto* shop = Scene::Current().FindObjectOfType<PlantsWindow>();
  auto* banner = Scene::Current().FindObjectOfType<PromtHolder>();
  ASSERT_TRUE(shop && banner);
  const GameObject* sheet = nullptr;  // where the shop's close control stands
  for (const Button* b : shop->_windowRoot->GetComponentsInChildren<Button>())
    if (b->gameObject().name() == "Hide") sheet = b->gameObject().parent();
  ASSERT_TRUE(sheet);
  for (const char* screen : screens) {
    SCOPED_TRACE(screen);
    Do(std::string("screen ") + screen + "\nwait 0.5");
    EXPECT_FALSE(overlap(bounds(&banner->gameObject()), bounds(sheet)));
  }
}

TEST_F(TutorialTest, TheHandAtTheBuildButtonStaysOnItWhenThePhoneIsTurned) {
  // Jumps to stage 1 with the plant of stage 0 already placed, so the opening hand is up without
  // playing the first stage.
  Do("debug place Plant_0 Level/Racks/0/Zones/0\ndebug tutorial-step 1\nwait 1");
  ASSERT_EQ(Target(), "buildingHandPoint");
  for (const char* screen : {"2532 1170 3 141 0 141 63", "1170 2532 3 0 141 0 102"}) {
    SCOPED_TRACE(screen);
    Do(std::string("screen ") + screen + "\nwait 0.5");
    // Cleared so that out_ holds nothing but the reply to locate, which is then parsed as one JSON
    // value.
    out_.clear();
    Do("locate Building/showButton");
    const json button = json::parse(out_);
    const json hand = T()["hand"];
    // The fingertip within the round button (100 reference pixels across its middle).
    EXPECT_LT(std::hypot(hand["x"].get<double>() - button["x"].get<double>(),
                         hand["y"].get<double>() - button["y"].get<double>()),
              100.0);
  }
}

TEST_F(TutorialTest, TheFirstPlantBoughtFromItsSpotEndsTheFirstStage) {
  Do("wait 0.5\ntap-world Level/Racks/0/Zones/0\nwait 0.2");
  ASSERT_TRUE(State()["windows"]["Plants"]) << "the spot opens the shop";
  EXPECT_EQ(Target(), "Plants/items/0/buyButton");
  Do("press Plants/items/0/buyButton\nframes 2");
  const json s = State();
  EXPECT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["tutorial"]["stage"], 1);
  EXPECT_FALSE(s["windows"]["Plants"]);
}

// The guide's views show their rack's spots and likes whole under the banner on every shape:
// a phone on its side, a small phone, a desktop window.
TEST_F(TutorialTest, TheGuidesViewsShowTheirRacksWholeUnderTheBanner) {
  Do("debug place Plant_0 Level/Racks/0/Zones/0\ndebug build Level/Racks/0/Shelves/1\n"
     "debug build Level/Racks/0/Shelves/2");
  auto* banner = Scene::Current().FindObjectOfType<PromtHolder>();
  ASSERT_TRUE(banner);
  Level* level = Map::Instance()->CurrentLevel.Get();
  for (const char* screen : {"2532 1170 3", "640 1136 2", "1170 2532 3", "1280 800 1"}) {
    for (int step : {1, 4}) {
      SCOPED_TRACE(std::string(screen) + " stage " + std::to_string(step));
      Do(std::string("screen ") + screen + "\ndebug tutorial-step " + std::to_string(step) +
         "\nwait 1");
      const ScreenRect b = banner->GetComponent<RectTransform>()->ScreenBounds();
      const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
      Rack* rack = level->Racks[0].Get();
      std::vector<glm::vec3> points;
      for (PlantZone* z : rack->Zones())
        points.push_back(CameraManager::TouchTarget(*z).centre);
      points.push_back(rack->_likesPoint->transform().position());
      for (glm::vec3 p : points) {
        const glm::vec3 at = Camera::main()->WorldToScreenPoint(p);
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, w);
        EXPECT_GT(at.y, b.y + b.height) << "under the banner";
        EXPECT_LE(at.y, h);
      }
    }
  }
}

TEST_F(TutorialTest, ARestartResumesAtTheStartOfTheStoredStage) {
  struct Case {
    int stage;
    const char* world;   // what the player had already done
    const char* prompt;  // the stage's opening prompt
    const char* hand;    // where its opening hand points
    const char* act;     // the player's actions after the restart
    int next;            // the stage it reaches
  };
  // Where the goal was already met, the actions leave it out: case 1 buys the shelf but taps no
  // place for it, and case 2 visits the plant without pressing upgrade. In case 4 only the likes
  // are there, so the rack still has to be bought and placed.
  const Case cases[] = {
      {1, "debug build Level/Racks/0/Shelves/1", "tutorial_1", "buildingHandPoint",
       "press Building/showButton\nwait 0.1\npress Building/items/0/buyButton\nframes 2", 2},
      {2, "debug upgrade Level/Racks/0/Zones/0/Plant", "tutorial_2", "Level/Racks/0/Zones/0/Plant",
       "tap-world Level/Racks/0/Zones/0/Plant\nframes 2\nwait 2.1\npress PlantView/Back\nframes 2",
       3},
      {4, "debug likes 150", "tutorial_6", "buildingHandPoint",
       "press Building/showButton\nwait 0.1\npress Building/items/1/buyButton\n"
       "tap-world Level/Racks/1\nframes 2",
       5},
      {5,
       "debug build Level/Racks/1\ndebug build Level/Racks/1/Shelves/1\n"
       "debug build Level/Racks/1/Shelves/2",
       "tutorial_7", "", "frames 3", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // Each case begins with an emptied directory and the same fixed time, so nothing stored by the
    // case before leaks into it.
    fs::remove_all(dir_);
    Start(*ParseIso8601("2026-12-22T10:00:00+03:00"));
    // The guide is ended before the world is set up, so that the building commands cannot advance
    // it. The stage under test is written only afterwards, just before the pause that stores it.
    Do("frames 2\ndebug tutorial-step -1\ndebug place Plant_0 Level/Racks/0/Zones/0\n" +
       std::string(c.world));
    Velmo::Saves::Saves::TutorialStep() = c.stage;  // stored as a save in that stage would be
    Do("lifecycle pause");
    RestartListening();
    Do("frames 3\nwait 0.2");
    const json t = T();
    // In the last case everything is already built, so the stage may be over within the frames
    // above and its opening is not compared.
    if (c.next != -1) {
      EXPECT_EQ(t["stage"], c.stage);
      EXPECT_EQ(t["prompt"], c.prompt);
      if (*c.hand) {
        EXPECT_EQ(Target(), c.hand);
      }
    }
    Do(c.act);
    EXPECT_EQ(T()["stage"], c.next);
    // Exactly one step, the resumed stage's own: earlier stages are not reported again, and the
    // next one has not finished.
    EXPECT_EQ(steps_, std::vector<int32_t>{c.stage});
  }
}

TEST_F(TutorialTest, AStoredStepPastTheLastFinishesAtOnceAndAFinishedOneNeverShows) {
  Do("frames 2\ndebug tutorial-step -1");
  // The stages run from 0 to 5, so 6 is one past the last. The restart still reports that step
  // once, counts as a completion and ends at -1.
  Velmo::Saves::Saves::TutorialStep() = 6;
  Do("lifecycle pause");
  RestartListening();
  Do("frames 3");
  EXPECT_EQ(T()["stage"], -1);
  EXPECT_EQ(steps_, std::vector<int32_t>{6});
  EXPECT_EQ(completed_, 1);
}

// Its wait for the likes holds at once and still ends the frame: the hand comes one frame after
// the prompt.
TEST_F(TutorialTest, StageThreeWithTheLikesAlreadyThereGoesStraightToTheShelf) {
  Do("frames 2\ndebug place Plant_0 Level/Racks/0/Zones/0\ndebug likes 40\ndebug tutorial-step 3");
  for (int i = 0; i < 120 && T()["prompt"] != "tutorial_4"; ++i)
    Do("frames 1");
  ASSERT_EQ(T()["prompt"], "tutorial_4");
  EXPECT_EQ(Target(), "");
  Do("frames 1");
  EXPECT_EQ(Target(), "buildingHandPoint");
}

TEST_F(TutorialTest, TheSecondPlantIsOfferedFromThirtyGoldNotTwentyNine) {
  // Both rounds run in the same world, so the plant is placed only in the first. The starting gold
  // is 18 and then 19, which the bubble's 11 turns into 29 and 30. Likes are reset to 0, as 40
  // would send the guide straight to the shelf.
  for (int gold : {29, 30}) {
    SCOPED_TRACE(gold);
    // The Fern's bubble pays 11: collected, it brings the gold to 29 or 30.
    Do("frames 2\ndebug tutorial-step -1\ndebug likes 0\ndebug gold " + std::to_string(gold - 11) +
       (gold == 29 ? "\ndebug place Plant_0 Level/Racks/0/Zones/0" : ""));
    Do("debug tutorial-step 3\nwait 1.1\nframes 2");
    ASSERT_EQ(Target(), "") << "no gold bubble yet";
    // The first gold bubble is shown and collected, and the hand then waits for 30 gold.
    Do("wait 10");
    ASSERT_EQ(Target(), "Game/rewards/gold");
    const json rewards = State()["rewards"];
    // The target names the bubble by kind, but a tap needs its index, so the list is searched for
    // the first gold one.
    for (size_t i = 0; i < rewards.size(); ++i)
      if (rewards[i]["kind"] == "gold") {
        Do("tap-world Game/rewards/" + std::to_string(i) + "\nwait 1.1");
        break;
      }
    Do("frames 2");
    ASSERT_EQ(State()["Saves"]["Gold"], gold);
    EXPECT_EQ(Target() == "plantsHandPoint", gold >= 30);
  }
}

TEST_F(TutorialTest, ANewGameStoresStepZeroAndEndingTheGuideFreesEverythingItLocked) {
  Do("frames 3\nlifecycle pause");
  // The fallback of -9 is no real step, so a missing entry cannot pass for a stored 0.
  EXPECT_EQ(Prefs::GetInt("TutorialStep", -9), 0) << "a new game stores step 0";
  Do("press Plants/showButton\nwait 0.2\npress Plants/items/0/buyButton\n"
     "tap-world Level/Racks/0/Zones/0\nframes 2");
  // These three make sure that the locks are really on; without them the checks after the end
  // would pass even if nothing had ever been locked.
  ASSERT_EQ(T()["stage"], 1);
  ASSERT_TRUE(CantOpen("Plants"));
  ASSERT_FALSE(State()["camera"]["TouchesActive"]);
  Do("debug tutorial-step -1");
  const json s = State();
  EXPECT_FALSE(s["tutorial"]["running"]);
  EXPECT_TRUE(s["tutorial"]["hand"].is_null());
  EXPECT_TRUE(s["tutorial"]["text"].is_null()) << "the banner is hidden";
  EXPECT_FALSE(s["windows"]["Tutorial"]);
  EXPECT_FALSE(s["Plants"]["CantOpen"]);
  EXPECT_FALSE(s["Building"]["CantClose"]);
  EXPECT_TRUE(s["camera"]["TouchesActive"]);
  EXPECT_TRUE(s["Tasks"]["showButton"]["active"]);
  // Time for anything the guide had left running to show itself: a late callback that moved the
  // step away from -1 would be caught here.
  Do("wait 5");
  EXPECT_EQ(State()["tutorial"]["stage"], -1) << "nothing of the guide changes the step";
}

}  // namespace
}  // namespace leaf::automation
