/*
 * Checks the windows of the booted game by calling their methods directly, through the registry
 * that holds them. Show and Hide are called in a set order, and the tests then read the state
 * these calls share with the rest of the game: the reward root, the saved level, the haptics
 * played and the presses reported. Two further tests compare the canvas layout and the safe area
 * with the rectangles. Listeners and screen settings outlast a test, so each test that adds or
 * changes them puts them back at its end.
 */
#include <gtest/gtest.h>

#include "content/room.hpp"
#include "hud/hud.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"
#include "platform/screen.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"
#include "support.hpp"
#include "windows/buy_zone_window.hpp"
#include "windows/interface.hpp"
#include "windows/plant_view_window.hpp"
#include "windows/plants_window.hpp"
#include "windows/tasks_window.hpp"
#include "world/level.hpp"

namespace {

using Velmo::Saves::Saves;

class WindowsTest : public leaf::test::AppTest {
 protected:
  WindowsTest() {
    content::BootGame(app());
    Frames(1);
  }
  bool RewardsShown() { return GameWindow::Instance()->_rewardRoot->activeSelf(); }
  Interface& registry() { return *Interface::Instance(); }
};

// The drawing and the taps lay out every graphic in one walk down each canvas; each rectangle
// asked alone must land in the same place, every window and sheet open or not.
TEST_F(WindowsTest, TheCanvasWalkPlacesEveryGraphicWhereItsRectangleSaysItIs) {
  // The first round takes the screen as booted, the second with every object below Game made
  // active, windows that are normally closed included.
  for (bool open : {false, true}) {
    if (open)
      for (leaf::GameObject* o : {content::FindPath("Game"), content::FindPath("Game/Safe")})
        if (o)
          for (leaf::RectTransform* r : o->GetComponentsInChildren<leaf::RectTransform>(true))
            r->gameObject().SetActive(true);
    app().Tick(0.1);
    const auto items = leaf::UiSystem::Collect();
    // Guards against a walk that collects little or nothing, which would let the loop below pass
    // without a check.
    ASSERT_GT(items.size(), open ? 100u : 10u);
    for (const leaf::UiItem& item : items) {
      const auto expected = item.graphic->GetComponent<leaf::RectTransform>()->ScreenCorners();
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(item.corners[i].x, expected[i].x, 1e-3f) << item.graphic->gameObject().name();
        EXPECT_NEAR(item.corners[i].y, expected[i].y, 1e-3f) << item.graphic->gameObject().name();
      }
    }
  }
}

TEST_F(WindowsTest, TheRewardRootComesBackOnlyWhenNoCountedWindowIsLeftAndTheTutorialMovedOn) {
  EXPECT_EQ(leaf::Time::targetFrameRate(), 60);
  WindowCore* tasks = registry()._windows.Tasks.Get();
  WindowCore* view = registry()._windows.PlantView.Get();
  WindowCore* cat = registry()._windows.CatReward.Get();
  Saves::TutorialStep() = 3;

  view->Show();
  tasks->Show();
  EXPECT_FALSE(RewardsShown());
  EXPECT_TRUE(registry().AnyWindowOpened());
  tasks->Hide();
  EXPECT_FALSE(RewardsShown()) << "the plant view still counts";
  view->Hide();
  EXPECT_TRUE(RewardsShown());
  EXPECT_FALSE(registry().AnyWindowOpened());

  cat->Show();
  EXPECT_FALSE(registry().AnyWindowOpened()) << "the cat window is not counted";
  // With step 0 set, hiding the last window doesn't bring the root back. After the step changes to
  // -1 the cat window is shown and hidden once more, as the root is decided again when a window
  // hides.
  Saves::TutorialStep() = 0;
  cat->Hide();
  EXPECT_FALSE(RewardsShown()) << "during the first step the bubbles stay hidden";
  Saves::TutorialStep() = -1;
  cat->Show();
  cat->Hide();
  EXPECT_TRUE(RewardsShown());
}

TEST_F(WindowsTest, EveryControlOfTheTablesIsBuiltAndAMissingOneIsNamed) {
  const Interface::WindowsPreset& w = Interface::Instance()->Windows();
  EXPECT_TRUE(CheckControls(*w.Plants, PlantsWindow::Controls(), "plant shop"));
  EXPECT_TRUE(CheckControls(*w.PlantView, PlantViewWindow::Controls(), "plant view"));
  EXPECT_TRUE(CheckControls(*w.BuyZone, BuyZoneWindow::Controls(), "zone offer"));
  std::vector<std::string> errors;
  // The sink writes into a local list, so it must be removed before that list goes. Comparing the
  // whole list proves that the one emptied control gives exactly one error.
  const auto token = leaf::Log::AddSink([&](leaf::LogLevel level, std::string_view line) {
    if (level == leaf::LogLevel::Error) errors.emplace_back(line);
  });
  w.PlantView->_incomeLabel = nullptr;
  EXPECT_FALSE(CheckControls(*w.PlantView, PlantViewWindow::Controls(), "plant view"));
  leaf::Log::RemoveSink(token);
  EXPECT_EQ(errors,
            std::vector<std::string>{
                "The plant view has no control 'incomeLabel': its builder did not fill it"});
}

TEST_F(WindowsTest, EndWindows) {
  CompleteWindow* complete = registry()._windows.Complete.Get();
  complete->Show();
  EXPECT_TRUE(complete->Opened);
  EXPECT_FALSE(complete->gameObject().activeSelf()) << "visible a second later";
  EXPECT_EQ(registry().GameStatus, Interface::StatusOfGame::End);
  // The complete window is Opened at once but its object turns active after a second, which these
  // frames carry it past. The fail window below has no such delay.
  Frames(11);
  EXPECT_TRUE(complete->gameObject().activeSelf());
  EXPECT_EQ(leaf::Haptics::played().front(), leaf::HapticPattern::Success);

  // One level template: the location always wraps to 0, the level counts on.
  Saves::Location() = 0;
  complete->Next();
  EXPECT_EQ(Saves::Level(), 1);
  EXPECT_EQ(Saves::Location(), 0);
  EXPECT_FALSE(complete->Opened);
  EXPECT_FALSE(complete->gameObject().activeSelf());

  FailWindow* fail = registry()._windows.Fail.Get();
  fail->Show();
  EXPECT_TRUE(fail->Opened);
  EXPECT_TRUE(fail->gameObject().activeSelf());
  fail->Restart();
  EXPECT_FALSE(fail->Opened);
  EXPECT_EQ(leaf::Haptics::played().back(), leaf::HapticPattern::Light);
}

TEST_F(WindowsTest, ALockedShopStaysClosedButItsPressIsReported) {
  std::vector<bool> presses;
  // Records the refused flag of presses named Plants: Show under CantOpen gives true, the later
  // Show gives false. The lambda refers to a local, so the token is removed at the end.
  auto token =
      Velmo::Analytics::Analytics::OnPressButton.Add([&](const std::string& name, bool refused) {
        if (name == "Plants") presses.push_back(refused);
      });
  PlantsWindow* plants = registry()._windows.Plants.Get();
  plants->CantOpen = true;
  plants->Show();
  EXPECT_FALSE(plants->Opened());
  plants->CantOpen = false;
  plants->Show();
  EXPECT_TRUE(plants->Opened());
  EXPECT_EQ(presses, (std::vector<bool>{true, false}));
  plants->CantClose = true;
  plants->Hide();
  EXPECT_TRUE(plants->Opened());
  // CantClose is still set here: it stops Hide, but ForceHide closes anyway.
  plants->ForceHide();
  EXPECT_FALSE(plants->Opened());
  Velmo::Analytics::Analytics::OnPressButton.Remove(token);
}

TEST_F(WindowsTest, TheSafeAreaBecomesTheAnchors) {
  struct Case {
    leaf::ScreenRect safe;
    glm::vec2 min, max;
  };
  // The anchors are the safe area's edges divided by the screen size. With a start at y 102 and a
  // height of 2290, y runs from 102 / 2532, about 0.040, to (102 + 2290) / 2532, about 0.945.
  for (const Case& c : {Case{{0, 0, 1170, 2532}, {0, 0}, {1, 1}},
                        Case{{0, 102, 1170, 2290}, {0, 102.0f / 2532}, {1, 2392.0f / 2532}}}) {
    leaf::Screen::SetSize(1170, 2532);
    leaf::Screen::SetSafeArea(c.safe);
    leaf::GameObject* o = leaf::GameObject::Create("Safe");
    o->AddComponent<leaf::RectTransform>();
    auto* area = o->AddComponent<SafeAreaContainer>();
    auto* rect = area->_rectTransform.Get();
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->anchorMin.x, c.min.x);
    EXPECT_FLOAT_EQ(rect->anchorMin.y, c.min.y);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, c.max.x);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, c.max.y);
  }
  leaf::Screen::SetSize(1080, 1920);
  leaf::Screen::SetSafeArea({0, 0, 1080, 1920});
}

}  // namespace
