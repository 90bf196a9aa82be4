#include "hud/hud.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "localization/localized_text.hpp"
#include "platform/app.hpp"
#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/rest.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/tabs.hpp"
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

// ---- the flying layer ----

leaf::RectTransform* FlyingLayer() {
  if (!leaf::Scene::HasCurrent()) return nullptr;
  leaf::GameObject* root = leaf::Scene::Current().FindRoot("Flying");
  if (!root) {
    root = leaf::GameObject::Create("Flying");
    root->AddComponent<leaf::RectTransform>();
    root->AddComponent<leaf::Canvas>()->sortingOrder = 100;
  }
  return root->GetComponent<leaf::RectTransform>();
}

glm::vec2 OnFlyingLayer(glm::vec2 screen) {
  const float scale = leaf::Canvas::ScreenScale();
  const float w = static_cast<float>(leaf::Screen::width());
  const float h = static_cast<float>(leaf::Screen::height());
  return {(screen.x - w * 0.5f) / scale, (h * 0.5f - screen.y) / scale};
}

void LiftToFlyingLayer(leaf::RectTransform& widget) {
  leaf::RectTransform* layer = FlyingLayer();
  if (!layer) return;
  const glm::vec2 at = widget.ScreenCenter();
  const glm::vec2 size = widget.size();
  widget.transform().SetParent(&layer->transform(), false);
  widget.anchorMin = widget.anchorMax = widget.pivot = {0.5f, 0.5f};
  widget.sizeDelta = size;
  widget.anchoredPosition = OnFlyingLayer(at);
  for (leaf::Graphic* g : widget.gameObject().GetComponentsInChildren<leaf::Graphic>(true))
    g->raycastTarget = false;
}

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
  leaf::Rest::Wake();  // a new bubble is worth watching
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

// The frame's layout of one reward root, made once by whichever of its widgets asks first.
struct RewardLayout {
  static constexpr std::string_view kRunState = "reward layout";
  const GameObject* root = nullptr;
  int frame = -1;
  struct Placed {
    RectTransform* rect;
    glm::vec2 at;  // before the bob
    float radius;
    float beat;
    RewardBubble* bubble = nullptr;
  };
  std::vector<Placed> placed;  // kept: a steady frame allocates nothing
  struct Clear {
    glm::vec2 lo, hi;  // canvas units from the bottom left
  };
  std::vector<Clear> clear;
  std::vector<glm::vec2> taps;  // where fingers open the plants, found when first needed
  int taps_frame = -1;
};

struct KeptClear {
  static constexpr std::string_view kRunState = "kept clear of bubbles";
  std::vector<const KeepClearOfBubbles*> all;
};

// Steps on a square grid round a point, nearest first: where a bubble looks for room.
const std::vector<glm::ivec2>& NearestSteps() {
  static const std::vector<glm::ivec2> steps = [] {
    std::vector<glm::ivec2> out;
    constexpr int kReach = 12;
    for (int y = -kReach; y <= kReach; ++y)
      for (int x = -kReach; x <= kReach; ++x)
        out.push_back({x, y});
    std::stable_sort(out.begin(), out.end(), [](glm::ivec2 a, glm::ivec2 b) {
      return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    return out;
  }();
  return steps;
}

// Lays the dots of a bubble's tail from its rim to the point it means, or hides them when that
// point is under the bubble itself; a dot that would fall on a price tag or on another bubble is
// left out.
void PointTail(RewardBubble& b, glm::vec2 centre, float radius, float scale, glm::vec2& end,
               const RewardLayout& l) {
  const float units = leaf::Canvas::ScreenScale();
  const float height = static_cast<float>(leaf::Screen::height());
  leaf::Camera* cam = leaf::Camera::main();
  leaf::GameObject* anchor = b._pointAnchor.Get();
  glm::vec2 tip = centre;
  bool shown = false;
  if (cam && anchor && !b._collected) {
    const glm::vec3 s = cam->WorldToScreenPoint(anchor->transform().position() + b._pointOffset);
    tip = {s.x / units, (height - s.y) / units};
    shown = s.z > 0.0f && glm::length(tip - centre) > radius * 1.05f;
  }
  const size_t n = b._tail.size();
  const glm::vec2 rel = tip - centre;
  const float dist = glm::length(rel);
  const glm::vec2 dir = dist > 1e-3f ? rel / dist : glm::vec2(0.0f, -1.0f);
  for (size_t k = 0; k < n; ++k) {
    RectTransform* dot = b._tail[k].Get();
    if (!dot) continue;
    const float t = static_cast<float>(k + 1) / static_cast<float>(n);
    const float from = radius * 0.86f;
    const glm::vec2 at = centre + dir * (from + (dist - from) * t);
    const float r = dot->sizeDelta.x * scale * 0.5f;
    bool show = shown;
    for (const RewardLayout::Clear& c : l.clear)
      show = show && glm::length(at - glm::clamp(at, c.lo, c.hi)) > r;
    for (const RewardLayout::Placed& p : l.placed)
      show = show && (p.bubble == &b || glm::length(at - p.at) > p.radius + r);
    if (dot->gameObject().activeSelf() != show) dot->gameObject().SetActive(show);
    if (show) dot->anchoredPosition = (at - centre) / scale;
  }
  end = {tip.x * units, height - tip.y * units};
}
}  // namespace

const std::vector<const KeepClearOfBubbles*>& KeepClearOfBubbles::All() {
  return leaf::Context<KeptClear>().all;
}

void KeepClearOfBubbles::OnEnable() {
  leaf::Context<KeptClear>().all.push_back(this);
}

void KeepClearOfBubbles::OnDisable() {
  auto& all = leaf::Context<KeptClear>().all;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void LayOutRewards(GameObject& root) {
  RewardLayout& l = leaf::Context<RewardLayout>();
  if (l.root == &root && l.frame == leaf::Time::frameCount()) return;
  l.root = &root;
  l.frame = leaf::Time::frameCount();
  l.placed.clear();
  // A finger's size on this screen, whatever the canvas's scale.
  const float finger = kFingerCss * leaf::Screen::pixelRatio() / leaf::Canvas::ScreenScale();
  // A bubble under a finger holds still until the finger lifts, and a collected one keeps its
  // place while it pops: the others never step back into the gap under a finger that is on its
  // way to the next one (a tap that lands where a bubble stood no longer would reach the plant
  // behind it, or nothing). They are laid first, where they are; the rest step aside from them.
  const leaf::Selectable* pressed = leaf::UiSystem::Pressed();
  // The counters' lower edge, in the rewards' canvas units from the bottom (as the HUD lays
  // them: 175 units under the safe area's top).
  const float units = leaf::Canvas::ScreenScale();
  const leaf::ScreenRect safe = leaf::Screen::safeArea();
  const float top = (safe.y + safe.height) / units - 175.0f;
  // What the bubbles keep clear of, as the screen shows it now.
  const float screen_h = static_cast<float>(leaf::Screen::height());
  l.clear.clear();
  for (const KeepClearOfBubbles* k : KeepClearOfBubbles::All()) {
    const RectTransform* r = k->GetComponent<RectTransform>();
    if (!r || !k->gameObject().activeInHierarchy()) continue;
    const leaf::ScreenRect b = r->ScreenBounds();
    l.clear.push_back({{b.x / units, (screen_h - b.y - b.height) / units},
                       {(b.x + b.width) / units, (screen_h - b.y) / units}});
  }
  auto held = [pressed](const GameObject& o, const RewardBubble* bubble) {
    return bubble && (bubble->_collected || (pressed && &pressed->gameObject() == &o));
  };
  for (size_t i = 0; i < root.childCount(); ++i) {
    GameObject* o = root.child(i);
    if (o->destroying() || !o->activeSelf()) continue;
    const RewardBubble* bubble = o->GetComponent<RewardBubble>();
    RectTransform* rect = o->GetComponent<RectTransform>();
    if (!rect || !held(*o, bubble)) continue;
    // As big as it was laid out, not as it swells while it pops.
    const float radius =
        std::max(0.5f * std::max(rect->sizeDelta.x, rect->sizeDelta.y), finger * 0.5f);
    // Where it was laid, not where its bob had taken it: the others keep their places round it.
    const glm::vec2 laid = std::isnan(bubble->laidOver.x) ? rect->anchoredPosition
                                                          : bubble->laidOver + bubble->laidAside;
    l.placed.push_back({nullptr, laid, radius, -1.0f});
  }
  for (size_t i = 0; i < root.childCount(); ++i) {
    GameObject* o = root.child(i);
    if (o->destroying() || !o->activeSelf()) continue;
    RewardBubble* bubble = o->GetComponent<RewardBubble>();
    HeartTimer* timer = bubble ? nullptr : o->GetComponent<HeartTimer>();
    RectTransform* rect = o->GetComponent<RectTransform>();
    if ((!bubble && !timer) || !rect || held(*o, bubble)) continue;
    if (bubble)
      if (GameObject* anchor = bubble->_follow.Get())
        bubble->_worldTarget = anchor->transform().position();
    const glm::vec3 world = bubble ? bubble->_worldTarget : timer->_worldTarget;
    PlaceOverWorldPoint(*rect, world);
    glm::vec2& over = bubble ? bubble->laidOver : timer->laidOver;
    glm::vec2& aside = bubble ? bubble->laidAside : timer->laidAside;
    // While the camera and the plant stay, a bubble that stepped aside stays aside: it never
    // slides back into a gap left by one just collected, under the finger going for it.
    if (!(glm::length(rect->anchoredPosition - over) < 0.5f)) aside = glm::vec2(0.0f);
    over = rect->anchoredPosition;
    float radius = 0.5f * std::max(rect->sizeDelta.x, rect->sizeDelta.y);
    const float scale = std::max(1.0f, finger / (2.0f * radius));
    rect->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    radius *= scale;
    // The ones placed before stay; this one steps aside from each it overlaps, as little as
    // it takes and never down, where the plant is that a finger means to tap under its bubble.
    // Over again, up to eight times, as a step away from one can land on another.
    glm::vec2 at = rect->anchoredPosition + aside;
    // Never up under the counters, where a tap would reach them instead: sideways from there.
    const float ceiling = top - radius - 8.0f;
    // Never off the screen's sides either, where no finger reaches, while its plant is in view
    // (its point may stand a little past the edge for a plant at the edge). One whose plant
    // stands at a side steps up, never sideways, from the start: the same way every frame.
    const float left = safe.x / units + radius + 8.0f;
    const float right = (safe.x + safe.width) / units - radius - 8.0f;
    const bool keep_in = left <= right && over.x >= safe.x / units - 2.0f * radius &&
                         over.x <= (safe.x + safe.width) / units + 2.0f * radius;
    const bool at_side = keep_in && (over.x < left || over.x > right);
    if (keep_in) at.x = std::clamp(at.x, left, right);
    for (int pass = 0; pass < 8; ++pass) {
      bool moved = false;
      for (const RewardLayout::Placed& other : l.placed) {
        // Room for both bobbing out of step.
        const float gap = radius + other.radius + 16.0f;
        const glm::vec2 rel = at - other.at;
        if (glm::length(rel) >= gap - 0.01f) continue;
        // Sideways while the steps still settle it, straight up once they go round in circles.
        glm::vec2 d = pass < 4 && !at_side ? rel : glm::vec2(0.0f, 1.0f);
        if (d.y < 0.0f || at.y >= ceiling - 0.5f) d.y = 0.0f;
        if (d.y == 0.0f && std::abs(d.x) < 1e-3f) d.x = rel.x < 0.0f ? -1.0f : 1.0f;
        const float len = glm::length(d);
        d = len > 1e-3f ? d / len : glm::vec2(0.0f, 1.0f);
        const float along = glm::dot(rel, d), across2 = glm::dot(rel, rel) - along * along;
        at += d * (std::sqrt(std::max(0.0f, gap * gap - across2)) - along);
        at.y = std::min(at.y, std::max(ceiling, over.y));
        if (keep_in) at.x = std::clamp(at.x, left, right);
        moved = true;
      }
      if (!moved) break;
    }
    // Never over what keeps clear of bubbles, a price tag above or beside (with room to bob):
    // the nearest place clear of them and of the bubbles laid before, or clear of them alone.
    // That may take a bubble down onto its own plant.
    auto on_tag = [&](glm::vec2 p) {
      for (const RewardLayout::Clear& c : l.clear)
        if (glm::length(p - glm::clamp(p, c.lo, c.hi)) < radius + 10.0f) return true;
      return false;
    };
    auto on_bubble = [&](glm::vec2 p) {
      for (const RewardLayout::Placed& other : l.placed)
        if (glm::length(p - other.at) < radius + other.radius + 16.0f - 0.01f) return true;
      return false;
    };
    if (on_tag(at)) {
      // Where a finger opens a plant, kept clear too while there is room for that.
      if (l.taps_frame != l.frame) {
        l.taps_frame = l.frame;
        l.taps.clear();
        leaf::Camera* cam = leaf::Camera::main();
        for (size_t k = 0; cam && k < root.childCount(); ++k) {
          const RewardBubble* b = root.child(k)->GetComponent<RewardBubble>();
          if (!b || !b->_pointAnchor) continue;
          const glm::vec3 s =
              cam->WorldToScreenPoint(b->_pointAnchor->transform().position() + b->_tapOffset);
          l.taps.push_back({s.x / units, (screen_h - s.y) / units});
        }
      }
      // A bubble takes the taps on its whole square.
      auto on_tap = [&](glm::vec2 p) {
        for (glm::vec2 t : l.taps)
          if (std::max(std::abs(p.x - t.x), std::abs(p.y - t.y)) < radius + 4.0f) return true;
        return false;
      };
      const float step = radius * 0.3f;
      glm::vec2 found = at;
      for (int strict = 2; strict >= 0; --strict) {
        bool ok = false;
        for (glm::ivec2 s : NearestSteps()) {
          const glm::vec2 p = at + glm::vec2(s) * step;
          if (p.y > ceiling || (keep_in && (p.x < left || p.x > right)) || on_tag(p) ||
              (strict >= 1 && on_tap(p)) || (strict == 2 && on_bubble(p)))
            continue;
          found = p;
          ok = true;
          break;
        }
        if (ok) break;
      }
      at = found;
    }
    aside = at - over;
    l.placed.push_back({rect, at, radius, bubble ? world.x * 1.7f : -1.0f, bubble});
  }
  // A gentle bob for the bubbles, each on its own beat; none with reduced motion, nor in a room
  // at rest.
  const float bob = leaf::Screen::reducedMotion() ? 0.0f : 7.0f * leaf::Rest::motion();
  for (const RewardLayout::Placed& p : l.placed) {
    if (!p.rect) continue;  // held where it is
    p.rect->anchoredPosition = p.at;
    if (bob > 0.0f && p.beat >= -0.5f)
      p.rect->anchoredPosition.y += bob * std::sin(leaf::Time::time() * 2.0f * kPi / 2.4f + p.beat);
    if (p.bubble)
      PointTail(*p.bubble, p.rect->anchoredPosition, p.radius, p.rect->transform().localScale().x,
                p.bubble->pointer_end_, l);
  }
}

void RewardBubble::OnLateUpdate() {
  auto* r = GetComponent<RectTransform>();
  if (!r) return;
  if (!_collected) {
    if (GameObject* root = gameObject().parent()) LayOutRewards(*root);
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
  for (auto& dot : _tail)
    if (RectTransform* d = dot.Get()) d->gameObject().SetActive(false);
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
  leaf::Rest::Wake();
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
  if (GameObject* root = gameObject().parent()) LayOutRewards(*root);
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
  if (LocalizedLabel* label = _label.Get(); label && failing) {
    const char* key = Velmo::Saves::Saves::StorageFull() ? "save_failed" : "save_refused";
    if (label->key != key) label->SetKey("Hud", key);
  }
}

// ---- TabNotice ----

void TabNotice::OnUpdate() {
  const bool elsewhere = leaf::Tabs::Elsewhere();
  if (elsewhere && !_content && build) _content = build(*this);
  leaf::GameObject* c = _content.Get();
  if (c && c->activeSelf() != elsewhere) c->SetActive(elsewhere);
}

void TabNotice::PlayHere() {
  leaf::Tabs::PlayHere();
}

// ---- GemsHolder ----

void GemsHolder::Redraw() {
  using Velmo::UI::Tools::UITools;
  if (auto* l = _goldLabel.Get()) l->text = UITools::ToMoneyFormat(Saves::Gold());
  if (auto* l = _likesLabel.Get()) l->text = UITools::ToMoneyFormat(Saves::Likes());
  Actions::OnGemsRedraw.Raise();
}
