#include "hud/hud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/screen.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"
#include "tools/ui_tools.hpp"

using leaf::GameObject;
using leaf::RectTransform;
using Velmo::Saves::Saves;

namespace {

template <class T>
T* Spawn(const char* path, leaf::GameObject* root) {
  if (!root) return nullptr;
  GameObject* o = leaf::Resources::Instantiate(path, root);
  return o ? o->GetComponent<T>() : nullptr;
}

template <class T>
T* FirstChildWith(const leaf::GameObject* root) {
  if (!root) return nullptr;
  for (size_t i = 0; i < root->childCount(); ++i)
    if (!root->child(i)->destroying())
      if (T* t = root->child(i)->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace

// ---- GameWindow ----

GoldReward* GameWindow::SpawnGoldReward(glm::vec3 worldPoint, int32_t reward) {
  GoldReward* r = Spawn<GoldReward>("Prefabs/Interface/GoldReward", _rewardRoot.Get());
  if (r) r->Set(worldPoint, reward);
  return r;
}

LikeReward* GameWindow::SpawnLikesReward(glm::vec3 worldPoint, int32_t reward) {
  LikeReward* r = Spawn<LikeReward>("Prefabs/Interface/LikesReward", _rewardRoot.Get());
  if (r) r->Set(worldPoint, reward);
  return r;
}

HeartTimer* GameWindow::SpawnLikeTimer(glm::vec3 worldPoint, float timer) {
  HeartTimer* t = Spawn<HeartTimer>("Prefabs/Interface/HeartTimer", _rewardRoot.Get());
  if (t) t->Set(worldPoint, timer);
  return t;
}

GoldReward* GameWindow::GetGoldReward() const {
  return FirstChildWith<GoldReward>(_rewardRoot.Get());
}

LikeReward* GameWindow::GetLikeReward() const {
  return FirstChildWith<LikeReward>(_rewardRoot.Get());
}

void GameWindow::ShowRewardIcons(bool active) {
  if (GameObject* root = _rewardRoot.Get()) root->SetActive(active);
}

leaf::Routine HeartCountdown(glm::vec3 at, float seconds) {
  float countdown = seconds;
  GameWindow* hud = GameWindow::Instance();
  leaf::Ref<HeartTimer> timer = hud ? hud->SpawnLikeTimer(at, seconds) : nullptr;
  while (countdown > 0.0f) {
    leaf::Log::Info("Обновляем таймер");
    if (HeartTimer* t = timer.Get()) t->UpdateValue(countdown);
    countdown -= leaf::Time::deltaTime();
    co_await leaf::NextFrame();
  }
  if (HeartTimer* t = timer.Get()) t->DeleteTimer();
}

void PlaceOverWorldPoint(RectTransform& rect, glm::vec3 world) {
  leaf::Camera* cam = leaf::Camera::main();
  if (!cam) return;
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  const float scale = leaf::Canvas::ScreenScale();
  rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
  rect.anchoredPosition = {s.x / scale, (leaf::Screen::height() - s.y) / scale};
}

// ---- bubbles ----

void RewardBubble::Set(glm::vec3 worldTarget, int32_t reward) {
  _worldTarget = worldTarget;
  _reward = reward;
  if (auto* t = _countText.Get()) t->text = std::to_string(reward);
  if (auto* r = GetComponent<RectTransform>()) PlaceOverWorldPoint(*r, _worldTarget);
}

void RewardBubble::UpdateReward(int32_t addRewardCount) {
  ++_counter;
  _reward += addRewardCount;
  if (auto* c = _counterRoot.Get(); c && !_collected) c->SetActive(true);
  if (auto* l = _counterLabel.Get()) l->text = std::to_string(_counter);
}

namespace {
constexpr float kFingerCss = 44.0f;  // the smallest thing a finger hits reliably, CSS pixels
constexpr float kPi = 3.14159265f;

// What of a sibling is in the way: its centre and radius in canvas units, or false.
bool Obstacle(const GameObject& o, glm::vec2& centre, float& radius) {
  if (o.destroying() || !o.activeSelf()) return false;
  const RewardBubble* b = o.GetComponent<RewardBubble>();
  if (!b && !o.GetComponent<HeartTimer>()) return false;
  if (b && b->_collected) return false;
  const RectTransform* r = o.GetComponent<RectTransform>();
  if (!r) return false;
  centre = r->anchoredPosition;
  radius = 0.5f * std::max(r->sizeDelta.x, r->sizeDelta.y) * r->transform().localScale().x;
  return true;
}
}  // namespace

void PlaceClearOfOthers(RectTransform& rect, glm::vec3 world, float radius) {
  PlaceOverWorldPoint(rect, world);
  // A finger's size on this screen, whatever the canvas's scale.
  const float finger = kFingerCss * leaf::Screen::pixelRatio() / leaf::Canvas::ScreenScale();
  const float scale = std::max(1.0f, finger / (2.0f * radius));
  rect.transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
  radius *= scale;
  GameObject* parent = rect.gameObject().parent();
  if (!parent) return;
  // Earlier siblings are placed already this frame and stay; this one steps aside from each it
  // overlaps, straight away from its centre (upwards when they coincide). Twice over, as a step
  // away from one can land on another.
  glm::vec2& at = rect.anchoredPosition;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < parent->childCount(); ++i) {
      const GameObject* other = parent->child(i);
      if (other == &rect.gameObject()) break;
      glm::vec2 c;
      float r;
      if (!Obstacle(*other, c, r)) continue;
      const float gap = radius + r + 4.0f;
      if (glm::length(at - c) >= gap) continue;
      // Never down, where the plant is that a finger means to tap under its bubble: sideways
      // when it is below, up when straight on top.
      glm::vec2 d = at - c;
      if (d.y < 0.0f) d.y = 0.0f;
      const float len = glm::length(d);
      d = len > 1e-3f ? d / len : glm::vec2(0.0f, 1.0f);
      // Far enough along d to clear the other's circle.
      const glm::vec2 rel = at - c;
      const float along = glm::dot(rel, d), across2 = glm::dot(rel, rel) - along * along;
      at += d * (std::sqrt(std::max(0.0f, gap * gap - across2)) - along);
    }
}

void RewardBubble::OnLateUpdate() {
  if (leaf::GameObject* anchor = _follow.Get(); anchor && !_collected)
    _worldTarget = anchor->transform().position();
  auto* r = GetComponent<RectTransform>();
  if (!r) return;
  if (!_collected) {
    PlaceClearOfOthers(*r, _worldTarget, 75.0f);
    // A gentle bob, each bubble on its own beat; none with reduced motion.
    if (!leaf::Screen::reducedMotion())
      r->anchoredPosition.y +=
          7.0f * std::sin(leaf::Time::time() * 2.0f * kPi / 2.4f + _worldTarget.x * 1.7f);
    return;
  }
  // Tapped: the icon is on its way; the bubble pops and fades, gone well before its second is up.
  collected_for_ += leaf::Time::deltaTime();
  const float p = std::clamp(collected_for_ / 0.25f, 0.0f, 1.0f);
  if (auto* bg = GetComponent<leaf::Image>()) bg->color.a = 0.92f * (1.0f - p);
  if (!leaf::Screen::reducedMotion()) {
    const float s = r->transform().localScale().x;
    r->transform().SetLocalScale(glm::vec3(s * (1.0f + 0.6f * leaf::Time::deltaTime() / 0.25f)));
  }
}

void RewardBubble::Collect() {
  if (_collected) return;  // the bubble pays once, however often it is tapped in its last second
  _collected = true;
  if (auto* c = _counterRoot.Get()) c->SetActive(false);
  if (auto* c = _countTextRoot.Get()) c->SetActive(false);
  if (auto* a = GetComponent<leaf::Animator>()) a->Play("Collect");
  if (auto* b = GetComponent<leaf::Button>()) b->interactable = false;

  GemsHolder* gems = GemsHolder::Instance();
  RectTransform* target =
      gems ? (IsGold() ? gems->GoldIconRoot() : gems->LikesIconRoot()) : nullptr;
  RectTransform* icon = _iconObject.Get();
  const bool gold = IsGold();
  const int32_t reward = _reward;
  auto pay = [gold, reward] {
    if (gold) {
      Saves::AddGold(reward);
    } else {
      Saves::AddLikes(reward);
    }
    if (GemsHolder* g = GemsHolder::Instance()) {
      g->Redraw();
      // The counter swells as its currency lands.
      RectTransform* icon = gold ? g->GoldIconRoot() : g->LikesIconRoot();
      if (auto* punch = icon ? icon->GetComponent<leaf::Punch>() : nullptr) punch->Play();
    }
    if (gold)
      Velmo::Analytics::Analytics::OnGoldCollected.Raise(Saves::Gold());
    else
      Velmo::Analytics::Analytics::OnLikesCollected.Raise(Saves::Likes());
  };
  if (icon && target) {
    // Keep where the icon is on the screen while it moves under the counter.
    const glm::vec2 from = icon->ScreenCenter(), to = target->ScreenCenter();
    const float scale = leaf::Canvas::ScreenScale();
    icon->transform().SetParent(&target->transform(), false);
    icon->anchorMin = icon->anchorMax = {0.5f, 0.5f};
    icon->pivot = {0.5f, 0.5f};
    icon->anchoredPosition = {(from.x - to.x) / scale, (to.y - from.y) / scale};
    leaf::Transform* it = &icon->transform();
    leaf::DOScale(*it, 0.7f, 0.2f).OnComplete([it] { leaf::DOScale(*it, 1.0f, 0.2f); });
    GameObject* icon_object = &icon->gameObject();
    leaf::DOAnchorPos(*icon, {0.0f, 0.0f}, 0.4f).SetDelay(0.3f).OnComplete([pay, icon_object] {
      pay();
      GameObject::Destroy(icon_object);
    });
    leaf::DOSize(*icon, target->size(), 0.3f).SetDelay(0.3f);
  } else {
    // Nowhere to fly to: pay at the same moment all the same.
    leaf::Tweens::Custom(0.7f, [](float) {}).SetTarget(this).OnComplete(pay);
  }
  GameObject::Destroy(&gameObject(), 1.0);
}

// ---- HeartTimer ----

void HeartTimer::Set(glm::vec3 worldTarget, float maxValue) {
  _worldTarget = worldTarget;
  _maxValue = maxValue;
  _currentValue = 0.0f;
  SetProgress(1.0f);
  if (auto* r = GetComponent<RectTransform>()) PlaceOverWorldPoint(*r, _worldTarget);
}

void HeartTimer::UpdateValue(float currentValue) {
  _currentValue = currentValue;
  Redraw();
}

void HeartTimer::Redraw() {
  if (_maxValue != 0.0f) SetProgress(1.0f - _currentValue / _maxValue);
}

void HeartTimer::SetProgress(float progress) {
  if (auto* f = fillImage.Get()) f->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
}

void HeartTimer::DeleteTimer() {
  GameObject::Destroy(&gameObject());
}

void HeartTimer::OnLateUpdate() {
  if (auto* r = GetComponent<RectTransform>()) PlaceClearOfOthers(*r, _worldTarget, 65.0f);
}

// ---- StatusBar ----

void StatusBar::Set(int32_t maxValue) {
  _maxValue = maxValue;
  _currentValue = 0;
  Redraw();
}

void StatusBar::UpdateValue(int32_t currentValue) {
  _currentValue = currentValue;
  Redraw();
}

void StatusBar::Redraw() {
  using Velmo::UI::Tools::UITools;
  if (auto* l = _curentCountLabel.Get()) l->text = UITools::ToMoneyFormat(_currentValue);
  if (auto* l = _maxCountLabel.Get()) l->text = UITools::ToMoneyFormat(_maxValue);
  SetProgress(static_cast<float>(_currentValue) / static_cast<float>(_maxValue));
}

void StatusBar::SetProgress(float progress) {
  // 0 / 0 is not a number: an empty bar.
  if (auto* f = fillImage.Get())
    f->SetFillAmount(progress == progress ? std::clamp(progress, 0.0f, 1.0f) : 0.0f);
}

// ---- SaveNotice ----

void SaveNotice::OnUpdate() {
  leaf::GameObject* c = _content.Get();
  const bool failing = Velmo::Saves::Saves::SavingFails();
  if (c && c->activeSelf() != failing) c->SetActive(failing);
}

// ---- GemsHolder ----

void GemsHolder::Redraw() {
  using Velmo::UI::Tools::UITools;
  if (auto* l = _goldLabel.Get()) l->text = UITools::ToMoneyFormat(Saves::Gold());
  if (auto* l = _likesLabel.Get()) l->text = UITools::ToMoneyFormat(Saves::Likes());
  Actions::OnGemsRedraw.Raise();
}
