// Localization, ads, analytics and the touch camera: the services game code waits on.
#include <gtest/gtest.h>

#include "platform/ads.hpp"
#include "platform/analytics.hpp"
#include "platform/input.hpp"
#include "platform/localization.hpp"
#include "platform/physics.hpp"
#include "platform/routine.hpp"
#include "platform/touch_camera.hpp"
#include "platform/ui.hpp"
#include "support.hpp"

namespace leaf {
namespace {

// Drives platform services through queued work and stepped frames, checking what has happened
// after each step. Table requests and ad callbacks arrive on a frame after the call that caused
// them, so the tests check that nothing has arrived yet, step with Frames, then check again.
// Locale changes and analytics writes are visible at once. The camera tests queue pointer events
// in screen pixels, step frames so the controller consumes them, and read the result from the
// rig's transform, the camera's lens or the recorded picks.
class ServicesTest : public test::AppTest {};

struct Loader : Component {
  std::string collection;
  std::vector<std::string> seen;
  TableRequest last;
  // Runs up to co_await inside StartRoutine, so "pending" is in seen before any frame passes and
  // collection is read at that moment. The rest runs once the request has completed, whether it
  // succeeded or failed.
  Routine Load() {
    TableRequest op = Localization::GetTableAsync(collection);
    // Shares the request with the test, which attaches its Completed handler while the operation
    // is still pending.
    last = op;
    seen.push_back(op->IsDone() ? "done at once" : "pending");
    co_await WaitFor(op);
    if (op->Status() == AsyncStatus::Succeeded)
      seen.push_back(op->Result()->GetEntry("taps")->GetLocalizedString());
    else
      seen.push_back("failed: " + op->OperationException());
  }
};

TEST_F(ServicesTest, TableRequestsCompleteOnALaterFrame) {
  auto* l = GameObject::Create("l")->AddComponent<Loader>();
  l->collection = "Sample";
  int completed_at = -1;
  l->StartRoutine(l->Load());
  l->last->Completed.Add([&](const TableOperation&) { completed_at = Time::frameCount(); });
  const int asked_at = Time::frameCount();
  EXPECT_EQ(l->seen, std::vector<std::string>{"pending"});
  Frames(1);
  EXPECT_EQ(completed_at, asked_at + 1);
  EXPECT_EQ(l->seen, (std::vector<std::string>{"pending", "Taps: {0}"}));

  // In Russian, and a collection that does not exist fails with a reason instead of hanging.
  ASSERT_TRUE(Localization::SetSelectedLocale("ru"));
  l->StartRoutine(l->Load());
  // Changing the name here does not disturb the routine started just before, since it has already
  // made its request with "Sample". Both routines log their first entry before either resumes, so
  // the entries 2 and 3 are the request states and 4 and 5 the results.
  l->collection = "Missing";
  l->StartRoutine(l->Load());
  Frames(1);
  ASSERT_EQ(l->seen.size(), 6u);
  EXPECT_EQ(l->seen[4], "Нажатий: {0}");
  EXPECT_NE(l->seen[5].find("failed: string table 'Missing'"), std::string::npos);
}

TEST_F(ServicesTest, LocaleSelectionAndStartup) {
  std::vector<std::string> changes;
  Localization::SelectedLocaleChanged().Add([&](const Locale& l) { changes.push_back(l.name); });
  EXPECT_EQ(Localization::SelectedLocale().name, "English (en)");
  EXPECT_TRUE(Localization::SetSelectedLocale("ru"));
  EXPECT_TRUE(Localization::SetSelectedLocale("ru"));  // no change, no notification
  // A refused locale leaves the selection alone and raises no notification: the list below still
  // holds just the one change to Russian.
  EXPECT_FALSE(Localization::SetSelectedLocale("de"));
  EXPECT_EQ(changes, std::vector<std::string>{"Russian (ru)"});

  struct Case {
    const char* preferred;
    const char* locale;
  };
  // The region and the letter case do not matter, so "ru-RU" and "RU" both give "ru". A language
  // without a locale, such as "de-DE", falls back to "en".
  for (Case c : {Case{"ru-RU", "ru"}, Case{"RU", "ru"}, Case{"en-GB", "en"}, Case{"de-DE", "en"},
                 Case{"", "en"}})
    EXPECT_EQ(Localization::StartupLocale(c.preferred), c.locale) << c.preferred;
}

TEST_F(ServicesTest, AdsReportArriveOnLaterFramesAndFillCanBeOff) {
  // The reference cast throws if another provider is installed, which fails the test before the
  // controls that only the test provider has are used.
  auto& ads = dynamic_cast<TestAdsProvider&>(AdsSdk::Instance());
  std::vector<std::string> reports;
  ads.OnInitializationFinished.Add([&] { reports.push_back("init"); });
  ads.OnRewardedVideoFinished.Add([&] { reports.push_back("finished"); });
  ads.OnRewardedVideoClosed.Add([&] { reports.push_back("closed"); });
  ads.OnRewardedVideoShowFailed.Add([&] { reports.push_back("failed"); });

  EXPECT_FALSE(ads.IsLoaded(kRewardedVideo));  // not before initializing
  ads.Initialize("", kInterstitial | kRewardedVideo);
  EXPECT_TRUE(reports.empty());
  Frames(1);
  EXPECT_EQ(reports, std::vector<std::string>{"init"});

  ASSERT_TRUE(ads.IsLoaded(kRewardedVideo));
  // Must come before Show here: with auto on, the video would finish by itself during the 50
  // frames (5 s) below.
  ads.SetAuto(false);
  ads.Show(kRewardedVideo, "PlantUpgrade");
  EXPECT_TRUE(ads.showing());
  EXPECT_FALSE(ads.IsLoaded(kRewardedVideo));
  Frames(50);  // without auto the video waits for its outcome
  // Closing without Finish is an abandoned video, so "closed" arrives with no "finished" before
  // it.
  ASSERT_TRUE(ads.Close());
  EXPECT_EQ(reports.size(), 1u);  // not inside the call
  Frames(1);
  EXPECT_EQ(reports.back(), "closed");

  // Auto: finished, then closed, 3 s of real time after the show.
  ads.SetAuto(true);
  reports.clear();
  ads.Show(kRewardedVideo, "GetMoreLikes");
  Frames(29);  // 2.9 s
  EXPECT_TRUE(reports.empty());
  // Brings the total to 3.2 s, past the 3 s mark with room for rounding and for delivery on a
  // later frame.
  Frames(3);
  EXPECT_EQ(reports, (std::vector<std::string>{"finished", "closed"}));

  reports.clear();
  ads.SetFill(false);
  EXPECT_FALSE(ads.IsLoaded(kRewardedVideo));
  // Showing with nothing to show is allowed: it puts no video up and reports the failure on the
  // next frame.
  ads.Show(kRewardedVideo, "OpenSunbeamCatcher");
  Frames(1);
  EXPECT_EQ(reports, std::vector<std::string>{"failed"});
  EXPECT_FALSE(ads.Finish());  // nothing on screen
}

TEST_F(ServicesTest, AnalyticsExistsOnceReadyAndWritesJsonLines) {
  // Starts over with an empty store, so the file read below holds this test's two events and
  // nothing else.
  Reset(std::make_unique<MemoryStore>());
  EXPECT_EQ(AnalyticsSdk::Instance(), nullptr);
  AnalyticsSdk::Initialize();
  ASSERT_NE(AnalyticsSdk::Instance(), nullptr);
  AnalyticsSdk::Instance()->ReportEvent("gold_collected", Json::Object({{"gold", 70}}));
  // An event without parameters still gets a "params" object, so each line has the same three
  // keys.
  AnalyticsSdk::Instance()->ReportEvent("tutorial_start", {});
  auto text = app().data().Read(AnalyticsSdk::kFile);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"event\":\"gold_collected\",\"params\":{\"gold\":70},\"time\":"
            "\"2026-12-22T10:00:00.000+00:00\"}\n"
            "{\"event\":\"tutorial_start\",\"params\":{},\"time\":"
            "\"2026-12-22T10:00:00.000+00:00\"}\n");
}

class TouchCameraTest : public test::AppTest {
 protected:
  // The rig moves and the camera is its child, so panning shows in rig_ and zooming in camera_.
  // The target's box reaches 2 units each way from the origin, straight ahead of the rig at z =
  // -20, so a press at the middle of the screen hits it.
  TouchCameraTest() {
    rig_ = GameObject::Create("Rig");
    rig_->transform().SetLocalPosition({0, 0, -20});
    controller_ = rig_->AddComponent<TouchCameraController>();
    controller_->boundsMin = {-5, -5, -30};
    controller_->boundsMax = {5, 5, -10};
    controller_->minZoom = 20;
    controller_->maxZoom = 60;
    GameObject* cam = GameObject::Create("Camera", rig_);
    camera_ = cam->AddComponent<Camera>();
    camera_->SetFieldOfView(40);
    GameObject* target = GameObject::Create("Target");
    target->AddComponent<BoxCollider>()->size = {4, 4, 4};
    controller_->OnPick.Add(
        [this](const RaycastHit& h) { picks_.push_back(h.gameObject().name()); });
  }
  // Down is consumed by the first frame and Up by the one after frames_held, so the press lasts
  // frames_held / 60 s: 8 gives 0.133 s and 9 gives 0.15 s. The position is in the canvas's
  // reference units.
  void Press(glm::vec2 at, int frames_held) {
    const glm::vec2 p = Canvas::ReferenceToScreen(at);
    Input::Queue({1, PointerPhase::Down, p});
    Frames(frames_held, 1.0 / 60);
    Input::Queue({1, PointerPhase::Up, p});
    Frames(1, 1.0 / 60);
  }

  GameObject* rig_;
  TouchCameraController* controller_;
  Camera* camera_;
  std::vector<std::string> picks_;
};

TEST_F(TouchCameraTest, ShortPressPicksLongPressAndUiDoNot) {
  Press({540, 960}, 1);
  EXPECT_EQ(picks_, std::vector<std::string>{"Target"});
  Press({540, 960}, 9);  // released 0.15 s after it went down: a hold, not a tap
  Press({540, 960}, 8);  // 0.133 s: a tap
  EXPECT_EQ(picks_.size(), 2u);
  Press({100, 100}, 1);  // nothing there
  EXPECT_EQ(picks_.size(), 2u);

  // A finger over a widget is not down for the camera.
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("Panel", canvas);
  // Stretched over the whole canvas, the panel lies under the same point that picked the target
  // above.
  panel->AddComponent<RectTransform>()->Stretch();
  panel->AddComponent<Image>();
  Press({540, 960}, 1);
  EXPECT_EQ(picks_.size(), 2u);
  const glm::vec2 from = Canvas::ReferenceToScreen({540, 960});
  Input::Queue({1, PointerPhase::Down, from});
  Frames(1);
  Input::Queue({1, PointerPhase::Move, from + glm::vec2(300, 0)});
  Frames(1);
  Input::Queue({1, PointerPhase::Up, from + glm::vec2(300, 0)});
  Frames(1);
  // Compared exactly, because a drag that began over the panel must not move the rig at all.
  EXPECT_EQ(rig_->transform().position(), glm::vec3(0, 0, -20));
}

TEST_F(TouchCameraTest, PanFollowsTheFingerWithinBoundsAndPinchZooms) {
  const glm::vec2 from = Canvas::ReferenceToScreen({540, 960});
  Input::Queue({1, PointerPhase::Down, from});
  Frames(1);
  Input::Queue({1, PointerPhase::Move, from + glm::vec2(-200, 0)});  // finger to the left
  Frames(1);
  const float x = rig_->transform().position().x;
  EXPECT_GT(x, 0.5f);  // the room follows the finger, so the camera goes right
  Input::Queue({1, PointerPhase::Up, from + glm::vec2(-200, 0)});
  Frames(1);
  EXPECT_TRUE(picks_.empty());  // a pan is not a tap

  Input::Queue({1, PointerPhase::Down, from});
  Frames(1);
  // Far more than the room allows, so the result depends on boundsMax.x and not on the pan's
  // scale.
  Input::Queue({1, PointerPhase::Move, from + glm::vec2(-5000, 0)});
  Frames(1);
  Input::Queue({1, PointerPhase::Up, from + glm::vec2(-5000, 0)});
  Frames(1);
  EXPECT_FLOAT_EQ(rig_->transform().position().x, 5.0f);  // held at the bound

  // Two fingers spreading past the lower limit stop there.
  Input::Queue({1, PointerPhase::Down, from - glm::vec2(100, 0)});
  Input::Queue({2, PointerPhase::Down, from + glm::vec2(100, 0)});
  Frames(1);
  Input::Queue({1, PointerPhase::Move, from - glm::vec2(800, 0)});
  // The distance grows from 200 to 1600 pixels, 8 times. Unlimited, that would narrow the 40
  // degree view to about 5.2 degrees, well past minZoom.
  Input::Queue({2, PointerPhase::Move, from + glm::vec2(800, 0)});
  Frames(1);
  EXPECT_NEAR(camera_->fieldOfView(), 20.0f, 1e-3);  // the lower limit
  Input::Queue({1, PointerPhase::Up, from});
  Input::Queue({2, PointerPhase::Up, from});
  Frames(2);
  EXPECT_TRUE(picks_.empty());
}

// A pinch follows the fingers: the picture grows by the ratio of their distance, step by step
// with no jump, and what lay under their middle stays under it as the middle moves.
TEST_F(TouchCameraTest, APinchZoomsByTheRatioOfTheFingersDistanceAboutTheirMiddle) {
  // The fixture's limit of 20 would cut the pinches short: from 25 degrees, a spread of 2.5 times
  // ends near 10.1. The opposite pinch, 200 to 80, ends near 58, just inside maxZoom.
  controller_->minZoom = 5;
  struct Case {
    float from, to;   // the fingers' distance, pixels
    glm::vec2 shift;  // how far their middle moves
  };
  // The last case keeps the distance and moves only the middle, so the zoom must hold still while
  // the picture follows by 50 pixels.
  const Case cases[] = {{80, 200, {0, 0}},     {200, 80, {0, 0}},   {100, 125, {40, -30}},
                        {300, 150, {-60, 20}}, {150, 300, {0, 80}}, {120, 120, {50, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    rig_->transform().SetPosition({0, 0, -20});
    camera_->SetFieldOfView(25);
    // Off centre on purpose. A zoom about the screen's centre would carry the offset (-40, -60) to
    // (-100, -150) at 2.5 times, and the checks on s would catch it.
    const glm::vec2 middle = Canvas::ReferenceToScreen({500, 900});
    const glm::vec3 under = camera_->ScreenPointToRay(middle).GetPoint(30.0f);  // the pan plane
    // The picture's size is proportional to the focal length, not to the angle, so ratios are
    // taken of this.
    const float focal = camera_->FocalLength();
    Input::Queue({1, PointerPhase::Down, middle - glm::vec2(c.from / 2, 0)});
    Input::Queue({2, PointerPhase::Down, middle + glm::vec2(c.from / 2, 0)});
    Frames(1);
    float last = focal;
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
      const float k = static_cast<float>(i) / kSteps;
      const float d = c.from + (c.to - c.from) * k;
      const glm::vec2 m = middle + c.shift * k;
      Input::Queue({1, PointerPhase::Move, m - glm::vec2(d / 2, 0)});
      Input::Queue({2, PointerPhase::Move, m + glm::vec2(d / 2, 0)});
      Frames(1);
      const float now = camera_->FocalLength();
      // This frame's distance over the previous one's. For 80 to 200 the first step is 92 / 80 =
      // 1.15 and the last 200 / 188 = 1.064. The 0.1 is one step of kSteps = 10 and has to change
      // with it.
      const float step = (c.from + (c.to - c.from) * k) / (c.from + (c.to - c.from) * (k - 0.1f));
      EXPECT_NEAR(now / last, step, 1e-3) << "each frame by that frame's ratio";
      last = now;
    }
    EXPECT_NEAR(camera_->FocalLength() / focal, c.to / c.from, 1e-3);
    const glm::vec3 s = camera_->WorldToScreenPoint(under);
    EXPECT_NEAR(s.x, middle.x + c.shift.x, 0.5);
    EXPECT_NEAR(s.y, middle.y + c.shift.y, 0.5);
    Input::Queue({1, PointerPhase::Up, middle});
    Input::Queue({2, PointerPhase::Up, middle});
    // Lets both releases through before the next case presses with the same pointer ids.
    Frames(2);
  }
}

TEST_F(TouchCameraTest, FocusBringsThePointInFrontAndZooms) {
  auto* focus = rig_->AddComponent<FocusController>();
  focus->focusDistance = 10;
  focus->transitionTime = 0.5f;
  const glm::quat turn = glm::quat(glm::radians(glm::vec3(30, 0, 0)));
  // The view of 9 degrees lies below the controller's minZoom of 20, and the resting place, about
  // (1, 7, -5.66), outside its bounds. Focusing is held to neither.
  focus->FocusOn({1, 2, 3}, turn, 9);
  // One second, twice the transition time, so the end state is measured and not a point on the
  // way.
  Frames(10, 0.1);
  const glm::vec3 ahead = rig_->transform().position() + rig_->transform().forward() * 10.0f;
  EXPECT_NEAR(glm::length(ahead - glm::vec3(1, 2, 3)), 0.0f, 1e-3);
  EXPECT_NEAR(camera_->fieldOfView(), 9.0f, 1e-4);
  const glm::vec3 s = camera_->WorldToScreenPoint({1, 2, 3});
  EXPECT_NEAR(s.x, 540, 0.01);
  EXPECT_NEAR(s.y, 960, 0.01);
}

}  // namespace
}  // namespace leaf
