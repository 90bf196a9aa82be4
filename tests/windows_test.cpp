#include <gtest/gtest.h>

#include "content/room.hpp"
#include "hud/hud.hpp"
#include "platform/audio.hpp"
#include "state/saves.hpp"
#include "support.hpp"
#include "windows/interface.hpp"
#include "windows/plant_view_window.hpp"
#include "world/level.hpp"

namespace {

using Velmo::Saves::Saves;

class WindowsTest : public leaf::test::AppTest {
 protected:
  WindowsTest() {
    Saves::Reset();
    content::BootGame(app());
    Frames(1);
  }
  // Windows of later parts: plain windows registered in their slots.
  WindowCore* AddWindow(leaf::Ref<WindowCore>& slot, const char* name) {
    leaf::GameObject* o = leaf::GameObject::Create(name, app().scene().FindRoot("Game"));
    o->SetActive(false);
    WindowCore* w = o->AddComponent<WindowCore>();
    slot = w;
    return w;
  }
  bool RewardsShown() { return GameWindow::Instance()->_rewardRoot->activeSelf(); }
  Interface& registry() { return *Interface::Instance(); }
};

TEST_F(WindowsTest, TheRewardRootComesBackOnlyWhenNoCountedWindowIsLeftAndTheTutorialMovedOn) {
  EXPECT_EQ(leaf::Time::targetFrameRate(), 60);
  WindowCore* tasks = AddWindow(registry()._windows.Tasks, "Tasks");
  WindowCore* view = registry()._windows.PlantView.Get();
  WindowCore* cat = AddWindow(registry()._windows.CatReward, "CatReward");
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
  Saves::TutorialStep() = 0;
  cat->Hide();
  EXPECT_FALSE(RewardsShown()) << "during the first step the bubbles stay hidden";
  Saves::TutorialStep() = -1;
  cat->Show();
  cat->Hide();
  EXPECT_TRUE(RewardsShown());
}

TEST_F(WindowsTest, EndWindows) {
  CompleteWindow* complete = registry()._windows.Complete.Get();
  complete->Show();
  EXPECT_TRUE(complete->Opened);
  EXPECT_FALSE(complete->gameObject().activeSelf()) << "visible a second later";
  EXPECT_EQ(registry().GameStatus, Interface::StatusOfGame::End);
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

}  // namespace
