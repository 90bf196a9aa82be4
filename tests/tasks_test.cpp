// The daily tasks on screen and the visiting cat, through the driver: the list, claiming, the
// tutorial's locks, the cats' walk and poses, and the cat's video offer.
#include <functional>

#include <gtest/gtest.h>

#include "tools/ui_tools.hpp"

#include "attractions/cats.hpp"
#include "content/room.hpp"
#include "game_fixture.hpp"
#include "platform/format.hpp"
#include "platform/screen.hpp"
#include "platform/ui.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"
#include "windows/interface.hpp"
#include "windows/tasks_window.hpp"
#include "world/level.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Saves;

class TasksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The level and the windows are read through singletons by the helpers below, so the game runs
    // two frames before a test body starts.
    Do("frames 2");
  }
  static TaskList& Tasks() { return *Map::Instance()->CurrentLevel->tasks; }
  static TasksWindow& W() { return *Interface::Instance()->Windows().Tasks; }
  // Sets the finished state directly, without playing the task. The reward is not credited here;
  // that is left to the press on buyButton.
  static void Complete(size_t k) {
    Task& t = *Tasks()[k];
    t.CurentCount = t.MaxCount;
    t.IsCompleted = true;
  }
};

TEST_F(TasksTest, TheListIsBuiltOnceInTaskOrderAndShowsEachTasksState) {
  // Puts each of the three tasks in a different state before the window is first shown: task 0 at
  // 1 of 2, task 1 completed but unclaimed, task 2 already claimed. The first showing has to pick
  // all of this up.
  Complete(1);
  Tasks()[2]->IsClosed = true;
  Tasks()[0]->CurentCount = 1;
  Do("press Tasks/showButton\nframes 1");
  json s = State();
  ASSERT_EQ(s["Tasks"]["items"].size(), 3u);
  const json& items = s["Tasks"]["items"];
  EXPECT_EQ(items[0]["titleLabel"]["text"], "Buy plants");
  EXPECT_EQ(items[2]["titleLabel"]["text"], "Pet the cat");
  EXPECT_EQ(items[0]["curentCountLabel"]["text"], "1");
  EXPECT_EQ(items[0]["maxCountLabel"]["text"], "2");
  EXPECT_FALSE(items[0]["buyButton"]["interactable"]);
  EXPECT_TRUE(items[1]["buyButton"]["interactable"]) << "completed, not yet claimed";
  EXPECT_TRUE(items[1]["openedPanel"]["active"]);
  EXPECT_TRUE(items[2]["lockedPanel"]["active"]) << "claimed";
  EXPECT_FALSE(items[2]["buyButton"]["interactable"]);
  EXPECT_FALSE(s["Tasks"]["showButton"]["active"]) << "the three show buttons hide";
  EXPECT_FALSE(s["Plants"]["showButton"]["active"]);

  // Hides and shows again in one script. A list built at each showing would now hold six items;
  // three are expected both in the reported state and among the real children of the root.
  Do("press Tasks/Hide\npress Tasks/showButton\nframes 1");
  EXPECT_EQ(State()["Tasks"]["items"].size(), 3u) << "a second show builds none";
  EXPECT_EQ(W()._itemsRoot->childCount(), 3u);
}

TEST_F(TasksTest, ClaimingCreditsTheRewardOnceAndItSurvivesAKillAtOnce) {
  Complete(1);
  // The game starts with 50 likes, as the counter check below confirms. The sum is worked out
  // before the claim, from the task's own Price, so the test holds for whatever reward the level
  // sets.
  const int32_t likes = 50 + Tasks()[1]->Price;
  const std::string shown = Velmo::UI::Tools::UITools::ToMoneyFormat(likes);
  Tasks()[1]->AvailableDate = DateTime::Today();
  Do("press Tasks/showButton\nframes 1\npress Tasks/items/1/buyButton");
  json s = State();
  EXPECT_TRUE(s["tasks"][1]["closed"]);
  EXPECT_FALSE(s["tasks"][1]["completed"]);
  EXPECT_EQ(s["Saves"]["Likes"], likes) << "credited at the tap";
  EXPECT_EQ(s["hud"]["likes"], "50") << "the counter shows it when the hearts land";
  EXPECT_FALSE(s["Tasks"]["items"][1]["buyButton"]["interactable"]);
  // The second press falls on a button that is already disabled and must add nothing. The pause
  // then saves the game while the counter has not caught up, so the restart shows that the
  // balance, not the animation, carries the reward.
  Do("press Tasks/items/1/buyButton\nwait 0.2\nlifecycle pause");
  EXPECT_EQ(State()["Saves"]["Likes"], likes) << "once";
  Restart();  // killed 0.2 s after the tap, the hearts still flying
  Do("frames 2");
  s = State();
  EXPECT_EQ(s["Saves"]["Likes"], likes);
  EXPECT_TRUE(s["tasks"][1]["closed"]);
  Do("press Tasks/showButton\nframes 1\nwait 1");
  EXPECT_EQ(State()["hud"]["likes"], shown);
}

TEST_F(TasksTest, TheHeartsLandAndTheCounterRises) {
  Complete(0);
  // Half a second after the tap the hearts are still flying, so the counter reads 50. The further
  // half second below is enough for them to land, which places the landing between 0.5 and 1 s
  // after the claim.
  Do("press Tasks/showButton\nframes 1\npress Tasks/items/0/buyButton\nwait 0.5");
  EXPECT_EQ(State()["hud"]["likes"], "50");
  // On their way they are drawn over the open window and its dim: the last canvas drawn.
  const std::vector<Canvas*> canvases = Canvas::All();
  ASSERT_FALSE(canvases.empty());
  EXPECT_EQ(canvases.back()->gameObject().name(), "Flying");
  EXPECT_FALSE(canvases.back()->GetComponentsInChildren<Image>().empty()) << "the hearts";
  EXPECT_TRUE(State()["windows"]["Tasks"]);
  Do("wait 0.5");
  const int32_t likes = 50 + Tasks()[0]->Price;
  EXPECT_EQ(State()["hud"]["likes"], Velmo::UI::Tools::UITools::ToMoneyFormat(likes));
  EXPECT_EQ(State()["Saves"]["Likes"], likes);
}

TEST_F(TasksTest, LargeCountsAndRewardsUseTheShortForm) {
  // The values are set before the window first opens. 1500 keeps one decimal and reads 1.5K, while
  // 25000 and 1000 are whole thousands and read 25K and 1K, without a trailing .0.
  Tasks()[0]->CurentCount = 1500;
  Tasks()[0]->MaxCount = 25000;
  Tasks()[0]->Price = 1000;
  Do("press Tasks/showButton\nframes 1");
  const json item = State()["Tasks"]["items"][0];
  EXPECT_EQ(item["curentCountLabel"]["text"], "1.5K");
  EXPECT_EQ(item["maxCountLabel"]["text"], "25K");
  EXPECT_EQ(item["priceLabel"]["text"], "1K");
}

TEST_F(TasksTest, TheTutorialLocksTheWindow) {
  // Collects the refused flag for presses named Tasks only. The first press meets CantOpen and
  // gives true, the second opens the window and gives false, hence the expected pair.
  std::vector<bool> pressed;
  auto token =
      Velmo::Analytics::Analytics::OnPressButton.Add([&](const std::string& name, bool refused) {
        if (name == "Tasks") pressed.push_back(refused);
      });
  W().CantOpen = true;
  Do("press Tasks/showButton");
  EXPECT_FALSE(State()["windows"]["Tasks"]);
  W().CantOpen = false;
  // At step 0 an ordinary Hide is ignored, while ForceHide still closes the window.
  Saves::TutorialStep() = 0;  // the window's own rule, without the guide's script
  Do("press Tasks/showButton\npress Tasks/Hide");
  EXPECT_TRUE(State()["windows"]["Tasks"]) << "the first stage keeps it open";
  Do("press Tasks/ForceHide");
  EXPECT_FALSE(State()["windows"]["Tasks"]);
  EXPECT_EQ(pressed, (std::vector<bool>{true, false}));
  // The handler holds a reference to the local vector, so it has to be removed before the test
  // returns.
  Velmo::Analytics::Analytics::OnPressButton.Remove(token);
}

TEST_F(TasksTest, ATaskCompletedWhileClosedShowsAtTheNextOpening) {
  // Opening once builds the items while the task is unfinished. Two plants are then bought and
  // placed with the window hidden, which brings the count to 2 of 2, so the next showing must
  // refresh the existing items and enable the claim button.
  Do("press Tasks/showButton\nframes 1\npress Tasks/Hide");
  Do("press Plants/showButton\npress Plants/items/0/buyButton\ntap-world Level/Racks/0/Zones/0");
  Do("debug gold 30\npress Plants/showButton\npress Plants/items/0/buyButton\n"
     "tap-world Level/Racks/0/Zones/2");
  Do("press Tasks/showButton\nframes 1");
  const json item = State()["Tasks"]["items"][0];
  EXPECT_EQ(item["curentCountLabel"]["text"], "2");
  EXPECT_TRUE(item["buyButton"]["interactable"]);
}

// ---- cats ----

class CatsTest : public TasksTest {
 protected:
  json Cats() { return State()["cats"]; }
};

TEST_F(CatsTest, CatsComeAtTheIntervalSitOnTheWayAndLeave) {
  // With a cat every 4 s, the first one is about 0.05 s old when this wait ends. The waits in the
  // steps add to that: 0.05 + 6.85 gives 6.9, and so on.
  Do("debug cats 4\nwait 4.05");
  ASSERT_EQ(Cats().size(), 1u);
  struct Step {
    double wait;
    const char* pose;
  };
  // Ages 6.9, 7.1, 9.1, 10.1: walk, sit, stand, walk again.
  for (Step st : {Step{6.85, "walk"}, Step{0.2, "sit"}, Step{2.0, "stand"}, Step{1.0, "walk"}}) {
    Do("wait " + std::to_string(st.wait));
    const json c = Cats();
    EXPECT_EQ(c[0]["pose"], st.pose) << "at " << c[0]["age"];
  }
  // About 14.1 s have passed, so cats have come at 4, 8 and 12 s and the first has not left yet.
  EXPECT_GE(Cats().size(), 3u) << "several walk at once";
  const double x = Cats()[0]["x"];
  Do("wait 8.1");  // the walk ends 18 s after the spawn
  // At about 22.2 s the first cat would be 18.2 s old. Index 0 now belongs to the one that came at
  // 8 s, aged about 14.2, which is under the limit of 17.
  EXPECT_LT(Cats()[0]["age"].get<double>(), 17.0) << "the first cat is gone";
  EXPECT_LT(x, 1.5);
}

TEST_F(CatsTest, AWatchedVideoPaysOneBubbleAndPetsTheCatOnce) {
  // The interval of 60 s leaves a single cat in the room. It is tapped at an age of about 6 s,
  // while it is still walking.
  Do("debug cats 60\nwait 60.05\nwait 6\ntap-world Cats/0/gift");
  ASSERT_TRUE(State()["windows"]["CatReward"]);
  Do("ads fill off\npress CatReward/adButton\nframes 2");
  EXPECT_TRUE(State()["windows"]["CatReward"]) << "no video: nothing happens";
  // With auto off the video runs until it is told to finish. The cat was about 6 s old, so 17 s
  // more take it past its 18 s visit, and the reward has to be paid without it.
  Do("ads fill on\nads auto off\npress CatReward/adButton\nwait 17\nads finish\nframes 2");
  json s = State();
  EXPECT_FALSE(s["windows"]["CatReward"]);
  EXPECT_EQ(s["tasks"][2]["count"], 1);
  // Counts the bubbles worth 25 likes and remembers the place of the one found, because the tap
  // below addresses a bubble by its index. Collecting it takes the balance from 50 to 75.
  int bubbles = 0;
  size_t at = 0;
  for (size_t i = 0; i < s["rewards"].size(); ++i)
    if (s["rewards"][i]["kind"] == "likes" && s["rewards"][i]["value"] == 25) {
      ++bubbles;
      at = i;
    }
  EXPECT_EQ(bubbles, 1) << "the cat that left while the video played changes nothing";
  Do("tap-world Game/rewards/" + std::to_string(at) + "\nwait 1");
  EXPECT_EQ(State()["Saves"]["Likes"], 75);
}

TEST_F(CatsTest, BackIsRefusedWhileTheWindowCannotClose) {
  Do("debug cats 60\nwait 60.05\nwait 6\ntap-world Cats/0/gift");
  // Refusal is checked twice: the press leaves the window open, and the button itself reports that
  // it is not interactable.
  Interface::Instance()->Windows().CatReward->CantClose = true;
  Do("press CatReward/Back");
  EXPECT_TRUE(State()["windows"]["CatReward"]);
  for (const Button* b :
       Interface::Instance()->Windows().CatReward->GetComponentsInChildren<Button>()) {
    if (b->gameObject().name() == "Back") {
      EXPECT_FALSE(b->interactable) << "and it looks it";
    }
  }
  Interface::Instance()->Windows().CatReward->CantClose = false;
  Do("frames 1\npress CatReward/Back");  // the control shows it from the next frame
  EXPECT_FALSE(State()["windows"]["CatReward"]);
}

TEST_F(CatsTest, AGiftUnderAWindowCannotBeTapped) {
  // The same timing and tap open the cat's window in the video test above, so the open tasks
  // window is the only thing that differs here.
  Do("debug cats 60\nwait 60.05\nwait 6\npress Tasks/showButton\ntap-world Cats/0/gift");
  EXPECT_FALSE(State()["windows"]["CatReward"]) << "the tasks sheet is over it";
}

// On every screen shape, through a whole visit (walking, sitting, standing), the gift shows
// clear of every control a tap could reach instead: the HUD's round buttons and the gear.
TEST_F(CatsTest, TheGiftIsNeverUnderAControl) {
  // Names give the size in points, the numbers are device pixels. For 390x844 at ratio 3 that is
  // 1170 by 2532, with insets of 47 and 34 points written as 141 and 102.
  const struct {
    const char* name;
    int w, h;
    float ratio, left, top, right, bottom;  // device pixels
  } shapes[] = {
      {"1080x1920", 1080, 1920, 1, 0, 0, 0, 0},    {"390x844", 1170, 2532, 3, 0, 141, 0, 102},
      {"844x390", 2532, 1170, 3, 141, 0, 141, 63}, {"320x568", 640, 1136, 2, 0, 40, 0, 0},
      {"820x1180", 1640, 2360, 2, 0, 48, 0, 40},   {"1280x800", 1280, 800, 1, 0, 0, 0, 0},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // The running game is closed before its folder is deleted, and Restart then begins with no
    // save, so no shape inherits anything from the one before.
    driver_.reset();
    fs::remove_all(dir_);
    Restart();
    Do(leaf::Format("screen {} {} {} {} {} {} {}", shape.w, shape.h, shape.ratio, shape.left,
                    shape.top, shape.right, shape.bottom));
    // An interval of 1 s brings one cat at once; the interval of a day that follows keeps others
    // away, so Cats/0 stays the same cat throughout.
    Do("debug focus Start\ndebug cats 1\nwait 1.02\ndebug cats 86400");
    int seen = 0;
    bool clear = true;
    // Ends when the gift is gone or at the first overlap. The cap of 200 steps, 1200 frames in
    // all, keeps a cat that never leaves from hanging the test.
    for (int step = 0; clear && step < 200 && content::FindPath("Cats/0/gift"); ++step) {
      Do("frames 6");
      // Looked up again after the frames, since the cat may have left during them.
      GameObject* gift = content::FindPath("Cats/0/gift");
      if (!gift) break;
      const ScreenRect g = gift->GetComponent<RectTransform>()->ScreenBounds();
      // A gift wholly outside the screen cannot be tapped, so that step is neither checked nor
      // counted in seen.
      if (g.x + g.width < 0 || g.y + g.height < 0 || g.x > Screen::width() ||
          g.y > Screen::height())
        continue;
      ++seen;
      for (Selectable* s : UiSystem::Reachable()) {
        auto* rect = s->GetComponent<RectTransform>();
        // Leaves out the gift itself and controls drawn in the world; only those on a screen-space
        // canvas can lie over it.
        if (&s->gameObject() == gift ||
            rect->rootCanvas()->renderMode != Canvas::RenderMode::ScreenSpace)
          continue;
        const ScreenRect c = rect->ScreenBounds();
        // Two boxes overlap when their spans cross on both axes. The comparisons are strict, so a
        // gift spanning 100 to 160 beside a control starting at 160 counts as clear.
        const bool overlap = g.x < c.x + c.width && c.x < g.x + g.width && g.y < c.y + c.height &&
                             c.y < g.y + g.height;
        EXPECT_FALSE(overlap) << s->gameObject().name() << " over the gift at age "
                              << Cats()[0]["age"] << " (" << Cats()[0]["pose"] << ")";
        clear = clear && !overlap;
      }
    }
    // A desktop window's home frames the wall above the cat's path: its gift never shows there.
    if (std::string(shape.name) != "1280x800") {
      // Without this count, a gift that never came on screen would pass with nothing compared.
      EXPECT_GT(seen, 100) << "the gift is on the screen for most of the visit";
    }
  }
}

// Build mode, placement and move wait for a tap on the room; with the cat's window opened over
// them (its gift tapped meanwhile), a tap there is the window's and reaches nothing beneath.
TEST_F(CatsTest, TapsOfBuildPlacementAndMoveNeverGoThroughAWindowAbove) {
  const struct {
    const char* mode;
    const char* start;   // what the player did before the window came
    const char* target;  // what the tap aims at, under the window
    // Tells from the state whether the tap took effect. Each case expects false before the window
    // opens, false after a tap under it, and true after the same tap once it is gone.
    std::function<bool(const json&)> done;
  } cases[] = {
      {"build",
       "debug likes 100\npress Building/showButton\nframes 1\npress Building/items/0/buyButton",
       "Level/Racks/0/Shelves/1", [](const json& s) { return s["Building"]["mode"] != "build"; }},
      {"placement",
       "debug gold 100\npress Plants/showButton\nframes 1\npress Plants/items/0/buyButton",
       "Level/Racks/0/Zones/0", [](const json& s) { return s["plants"].size() == 1; }},
      {"move",
       "debug place Plant_0 Level/Racks/0/Zones/0\ntap-world Level/Racks/0/Zones/0/Plant\n"
       "press PlantView/Move\nwait 0.6",
       "Level/Racks/0/Zones/2",
       [](const json& s) { return s["plants"][0]["zone"] == "Level/Racks/0/Zones/2"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    fs::remove_all(dir_);
    Start(*ParseIso8601("2026-12-22T10:00:00+03:00"));
    // This zone is the target of the move case. Every case starts on an emptied folder, so it is
    // unlocked again each time.
    Map::Instance()->CurrentLevel->Racks[0]->Zones()[2]->Unlock(false);
    Do(std::string("frames 2\n") + c.start + "\nframes 2");
    // If the action had already happened, the two checks that follow would prove nothing.
    ASSERT_FALSE(c.done(State()));
    // Opened directly, so no cat has to be in the room at the right moment.
    Interface::Instance()->Windows().CatReward->Show();
    Do(std::string("frames 1\ntap-world ") + c.target + "\nframes 2");
    EXPECT_FALSE(c.done(State())) << "the tap went through the window";
    // The blocked tap may itself have closed the window, so Back is pressed only if it is still
    // open.
    if (State()["windows"]["CatReward"]) Do("press CatReward/Back\nframes 1");
    // Repeating the very same tap shows that the target was valid and that only the window held
    // the first one back.
    Do(std::string("tap-world ") + c.target + "\nframes 2");
    EXPECT_TRUE(c.done(State())) << "with the window gone the tap reaches the room";
  }
}

}  // namespace
}  // namespace leaf::automation
