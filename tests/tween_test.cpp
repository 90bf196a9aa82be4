#include <gtest/gtest.h>

#include "platform/tween.hpp"
#include "platform/ui.hpp"
#include "support.hpp"

namespace leaf {
namespace {

class TweenTest : public test::AppTest {};

TEST_F(TweenTest, MovesTakeTheirStartWhenTheyStartAndLandExactly) {
  GameObject* o = GameObject::Create("o");
  int completed = 0;
  DOLocalMove(o->transform(), {10, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnComplete([&] { ++completed; });
  o->transform().SetLocalPosition({2, 0, 0});  // moved before the delay ends: the start follows
  Frames(5);                                   // 0.5 s: the delay
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2.0f);
  Frames(5);
  EXPECT_NEAR(o->transform().localPosition().x, 6.0f, 1e-4);
  Frames(10);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
  GameObject* o = GameObject::Create("o");
  GameObject* keep = GameObject::Create("keep");
  bool updated_after = false, completed = false;
  Tween t = DOScale(o->transform(), 3.0f, 1.0f).OnComplete([&] { completed = true; });
  DOScale(keep->transform(), 3.0f, 1.0f);
  Frames(2);
  GameObject::Destroy(o);
  Frames(1);  // destroyed at the end of this frame
  t.OnUpdate([&] { updated_after = true; });
  Frames(20);
  EXPECT_FALSE(updated_after);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(keep->transform().localScale().x, 3.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SequencePlaysInOrderEvenInOneLongStep) {
  GameObject* o = GameObject::Create("o");
  std::vector<std::string> order;
  float value = 0;
  Sequence s = Sequence::Create();
  s.Append(DOLocalMove(o->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { order.push_back("a"); }))
      .Join(DOFloat(&value, 5.0f, 0.25f, o).OnComplete([&] { order.push_back("joined"); }))
      .AppendInterval(0.25f)
      .AppendCallback([&] { order.push_back("callback"); })
      .Append(
          DOLocalMove(o->transform(), {1, 2, 0}, 0.5f).OnComplete([&] { order.push_back("b"); }));
  s.OnComplete([&] { order.push_back("sequence"); });
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

  app().Tick(0.6);                                              // a but not yet the interval's end
  EXPECT_EQ(order, (std::vector<std::string>{"a", "joined"}));  // same start: added order
  EXPECT_FLOAT_EQ(value, 5.0f);
  app().Tick(5.0);  // one step past everything
  EXPECT_EQ(order, (std::vector<std::string>{"a", "joined", "callback", "b", "sequence"}));
  // b started from where a ended, not from where the object was when the sequence was built.
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(1, 2, 0));
}

TEST_F(TweenTest, PauseKillAndShortestRotation) {
  GameObject* o = GameObject::Create("o");
  Tween t = DOLocalMove(o->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(2);
  t.Pause();
  Frames(5);
  EXPECT_NEAR(o->transform().localPosition().x, 2.0f, 1e-4);
  t.Play();
  Frames(1);
  EXPECT_NEAR(o->transform().localPosition().x, 3.0f, 1e-4);
  bool done = false;
  t.OnComplete([&] { done = true; });
  t.Kill(true);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 10.0f);

  // From 170 to -170 degrees about Y the short way is 20 degrees through 180.
  o->transform().SetLocalEulerAngles({0, 170, 0});
  DORotate(o->transform(), {0, -170, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  const glm::vec3 f = o->transform().forward();
  EXPECT_NEAR(f.z, -1.0f, 1e-3);  // facing straight back at the half-way point
}

TEST_F(TweenTest, WidgetTweensAndDefaultEase) {
  GameObject* o = GameObject::Create("o");
  auto* img = o->AddComponent<Image>();
  img->fillAmount = 0;
  auto* rt = o->AddComponent<RectTransform>();
  DOFillAmount(*img, 1.0f, 1.0f);
  DOSize(*rt, {300, 50}, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_FLOAT_EQ(img->fillAmount, Evaluate(kDefaultEase, 0.5f));
  EXPECT_GT(img->fillAmount, 0.5f);  // the default ease slows towards the end
  EXPECT_NEAR(rt->sizeDelta.x, 200.0f, 1e-3);
  Frames(5);
  EXPECT_FLOAT_EQ(img->fillAmount, 1.0f);
  EXPECT_EQ(Tweens::Kill(o), 0);
}

}  // namespace
}  // namespace leaf

namespace leaf {
namespace {

// Tweens advance after the frame's routines and before its after-update hooks, so a bubble that
// follows its point in OnLateUpdate sees where this frame's tween put it.
TEST_F(TweenTest, TweensRunBetweenRoutinesAndLateUpdates) {
  struct Watch : Component {
    std::vector<std::string>* j;
    float* value;
    void OnUpdate() override { j->push_back("update " + std::to_string(*value)); }
    void OnLateUpdate() override { j->push_back("late " + std::to_string(*value)); }
  };
  std::vector<std::string> j;
  float value = 0;
  GameObject* o = GameObject::Create("o");
  auto* w = o->AddComponent<Watch>();
  w->j = &j;
  w->value = &value;
  DOFloat(&value, 1.0f, 0.1f, o).SetEase(Ease::Linear);
  app().Tick(0.1);
  EXPECT_EQ(j, (std::vector<std::string>{"update 0.000000", "late 1.000000"}));
}

}  // namespace
}  // namespace leaf
