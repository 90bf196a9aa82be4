#include <gtest/gtest.h>

#include "platform/input.hpp"
#include "platform/screen.hpp"
#include "platform/ui.hpp"
#include "support.hpp"

namespace leaf {
namespace {

class UiTest : public test::AppTest {
 protected:
  UiTest() {
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<RectTransform>();
    canvas_->AddComponent<Canvas>();
  }

  // A button of the given size centred at a point of the 1080x1920 reference (top-left origin).
  Button* MakeButton(const char* name, glm::vec2 centre, glm::vec2 size,
                     GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent ? parent : canvas_);
    auto* rt = o->AddComponent<RectTransform>();
    if (parent) {
      rt->Stretch();
    } else {
      rt->Place({0, 1}, {centre.x, -centre.y}, size);
    }
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    b->onClick.Add([this, name] { clicks_.push_back(name); });
    return b;
  }

  void Tap(glm::vec2 reference) {
    const glm::vec2 p = Canvas::ReferenceToScreen(reference);
    Input::Queue({1, PointerPhase::Down, p});
    Input::Queue({1, PointerPhase::Up, p});
    Frames(2);
  }

  GameObject* canvas_;
  std::vector<std::string> clicks_;
};

TEST_F(UiTest, PressAndReleaseInOneFrameShowOnTwoFrames) {
  Input::Queue({7, PointerPhase::Down, {10, 20}});
  Input::Queue({7, PointerPhase::Up, {10, 20}});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 20));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(UiTest, PrimaryPointerIsTheFirstDownAndTouchesListBoth) {
  Input::Queue({1, PointerPhase::Down, {100, 100}});
  Input::Queue({2, PointerPhase::Down, {300, 300}});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  Input::Queue({2, PointerPhase::Move, {320, 330}});
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 100));  // the second finger is not primary
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, glm::vec2(20, 30));
  Input::Queue({1, PointerPhase::Up, {100, 100}});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // While another finger stays down, no new primary appears until all are up.
  Input::Queue({2, PointerPhase::Move, {400, 400}});
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(UiTest, CanvasScalesTheReferenceIntoTheScreen) {
  struct Case {
    int w, h;
    float scale;
    glm::vec2 size;
  };
  const Case cases[] = {
      {1080, 1920, 1.0f, {1080, 1920}},
      {390, 844, 390 / 1080.0f, {1080, 844 / (390 / 1080.0f)}},       // taller phone: more height
      {1920, 1080, 1080 / 1920.0f, {1920 / (1080 / 1920.0f), 1920}},  // landscape: more width
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    EXPECT_FLOAT_EQ(Canvas::ScreenScale(), c.scale) << c.w;
    EXPECT_NEAR(Canvas::ScreenCanvasSize().x, c.size.x, 1e-2) << c.w;
    EXPECT_NEAR(Canvas::ScreenCanvasSize().y, c.size.y, 1e-2) << c.w;
  }
  Screen::SetSize(390, 844);
  // A 200x100 rectangle anchored at the top right, pivot top right, 20 units in.
  GameObject* o = GameObject::Create("corner", canvas_);
  auto* rt = o->AddComponent<RectTransform>();
  rt->Place({1, 1}, {-20, -20}, {200, 100}, {1, 1});
  const ScreenRect r = rt->ScreenBounds();
  const float s = 390 / 1080.0f;
  EXPECT_NEAR(r.x + r.width, 390 - 20 * s, 1e-3);
  EXPECT_NEAR(r.y, 20 * s, 1e-3);
  EXPECT_NEAR(r.width, 200 * s, 1e-3);
  EXPECT_NEAR(r.height, 100 * s, 1e-3);
  Screen::SetSize(1080, 1920);
}

TEST_F(UiTest, TapsReachOnlyTheTopMostInteractableControl) {
  MakeButton("under", {540, 960}, {400, 400});
  Button* over = MakeButton("over", {540, 960}, {200, 200});
  Button* side = MakeButton("side", {200, 300}, {200, 200});

  Tap({540, 960});  // both cover it: the one drawn later wins
  Tap({700, 960});  // only the lower one here
  EXPECT_EQ(clicks_, (std::vector<std::string>{"over", "under"}));

  clicks_.clear();
  over->interactable = false;
  Tap({540, 960});  // a disabled control still covers what is under it
  EXPECT_TRUE(clicks_.empty());
  EXPECT_TRUE(UiSystem::IsOverUI(Canvas::ReferenceToScreen({540, 960})));

  // Through an inactive parent: nothing, and the point is no longer over UI.
  GameObject* panel = GameObject::Create("panel", canvas_);
  panel->AddComponent<RectTransform>()->Stretch();
  side->transform().SetParent(&panel->transform(), false);
  panel->SetActive(false);
  Tap({200, 300});
  EXPECT_TRUE(clicks_.empty());
  EXPECT_FALSE(UiSystem::IsOverUI(Canvas::ReferenceToScreen({200, 300})));

  // A canvas sorted above takes the tap even though it was made first... and a group switched
  // off for taps makes it pass through.
  GameObject* top = GameObject::Create("TopCanvas");
  top->AddComponent<RectTransform>();
  top->AddComponent<Canvas>()->sortingOrder = 10;
  GameObject* front = GameObject::Create("front", top);
  front->AddComponent<RectTransform>()->Place({0, 1}, {700, -960}, {300, 300});
  front->AddComponent<Image>();
  front->AddComponent<Button>()->onClick.Add([this] { clicks_.push_back("front"); });
  top->transform().SetSiblingIndex(0);
  Tap({700, 960});
  auto* group = top->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap({700, 960});
  EXPECT_EQ(clicks_, (std::vector<std::string>{"front", "under"}));
}

TEST_F(UiTest, ReleaseElsewhereIsNoTapAndLabelsDoNotBlock) {
  Button* b = MakeButton("b", {540, 960}, {300, 300});
  GameObject* label = GameObject::Create("label", &b->gameObject());
  label->AddComponent<RectTransform>()->Stretch();
  label->AddComponent<TextLabel>()->text = "Play";

  const glm::vec2 on = Canvas::ReferenceToScreen({540, 960});
  const glm::vec2 off = Canvas::ReferenceToScreen({100, 100});
  Input::Queue({1, PointerPhase::Down, on});
  Frames(1);
  Input::Queue({1, PointerPhase::Move, off});
  Input::Queue({1, PointerPhase::Up, off});
  Frames(2);
  EXPECT_TRUE(clicks_.empty());

  Tap({540, 960});  // the label over the button passes the tap down to it
  EXPECT_EQ(clicks_, std::vector<std::string>{"b"});
}

TEST_F(UiTest, ScrollViewDragsContentWithinRangeAndEatsTheTap) {
  GameObject* view = GameObject::Create("view", canvas_);
  auto* vrt = view->AddComponent<RectTransform>();
  vrt->Place({0, 1}, {540, -960}, {600, 400});
  view->AddComponent<Image>();
  auto* scroll = view->AddComponent<ScrollView>();
  GameObject* content = GameObject::Create("content", view);
  auto* crt = content->AddComponent<RectTransform>();
  crt->anchorMin = crt->anchorMax = crt->pivot = {0, 1};
  crt->sizeDelta = {600, 1400};
  scroll->content = crt;
  Button* item = MakeButton("item", {}, {}, content);
  item->GetComponent<RectTransform>()->Place({0, 1}, {300, -100}, {600, 200});
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

  const glm::vec2 start = Canvas::ReferenceToScreen({540, 1100});
  Input::Queue({1, PointerPhase::Down, start});
  Frames(1);
  Input::Queue({1, PointerPhase::Move, start - glm::vec2(0, 300)});  // drag up by 300
  Frames(1);
  Input::Queue({1, PointerPhase::Up, start - glm::vec2(0, 300)});
  Frames(1);
  EXPECT_NEAR(crt->anchoredPosition.y, 300, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.7f, 1e-4);  // 300 of a 1000 range
  EXPECT_TRUE(clicks_.empty());

  scroll->SetVerticalNormalizedPosition(-5);  // clamped to the end
  EXPECT_NEAR(crt->anchoredPosition.y, 1000, 1e-3);
  // The item is now scrolled out of the viewport: a tap where it was does not reach it.
  Tap({540, 800});
  EXPECT_TRUE(clicks_.empty());

  scroll->SetEnabled(false);
  scroll->Scroll({0, -200});
  EXPECT_NEAR(crt->anchoredPosition.y, 1000, 1e-3);
}

TEST_F(UiTest, TogglesFlipAndShowTheirMark) {
  GameObject* o = GameObject::Create("toggle", canvas_);
  o->AddComponent<RectTransform>()->Place({0, 1}, {540, -960}, {200, 200});
  o->AddComponent<Image>();
  GameObject* mark = GameObject::Create("mark", o);
  auto* t = o->AddComponent<Toggle>();
  t->graphic = mark;
  t->SetIsOn(false);
  std::vector<bool> seen;
  t->onValueChanged.Add([&](bool on) { seen.push_back(on); });
  Tap({540, 960});
  Tap({540, 960});
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(mark->activeSelf());
}

}  // namespace
}  // namespace leaf
