#include "attractions/cats.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "services/ads_manager.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"

namespace {

// A cat's walk: its local x to 1.5 over 15 s, evenly; `done` runs at its end.
leaf::Tween WalkAcross(leaf::Component& cat, leaf::Function<void()> done) {
  // The getter and setter below keep this raw pointer, so the tween may run only while the cat
  // exists.
  leaf::Transform* t = &cat.transform();
  leaf::Sequence walk = leaf::Sequence::Create();
  // The duration is fixed, not the speed: from the default spawn x of -4 the cat covers 5.5 units
  // in 15 s, about 0.37 a second, and a cat starting farther off walks faster.
  walk.Append(leaf::Tweens::To<float>([t] { return t->localPosition().x; },
                                      [t](float x) {
                                        // Reading the position back at each step and replacing
                                        // only x keeps the y and z that the spawner set.
                                        glm::vec3 p = t->localPosition();
                                        p.x = x;
                                        t->SetLocalPosition(p);
                                      },
                                      1.5f, 15.0f)
                  .SetEase(leaf::Ease::Linear));
  walk.SetTarget(&cat);
  walk.OnComplete(std::move(done));
  return walk;
}

}  // namespace

// ---- CatSpawner ----

leaf::GameObject* CatSpawner::CatsRoot() {
  if (!leaf::Scene::HasCurrent()) return nullptr;
  if (leaf::GameObject* root = leaf::Scene::Current().FindRoot("Cats")) return root;
  return leaf::GameObject::Create("Cats");
}

void CatSpawner::OnUpdate() {
  // The guide has the room to itself: a cat's gift would cover what it points at, and its first
  // interval starts when the guide ends.
  if (Velmo::Saves::Saves::TutorialStep() >= 0) {
    timer = 0.0f;
    return;
  }
  timer += leaf::Time::deltaTime();
  if (timer >= spawnInterval) {
    SpawnCat();
    timer = 0.0f;
  }
}

void CatSpawner::SpawnCat() {
  leaf::GameObject* o = leaf::Resources::Instantiate(catPrefab, CatsRoot());
  if (!o) return;
  o->transform().SetLocalPosition(spawnPosition);
  o->transform().SetLocalEulerAngles({0.0f, spawnAngleY, 0.0f});
}

// ---- NewCatMovement ----

void NewCatMovement::OnStart() {
  started_ = leaf::Time::time();
  animator = GetComponent<leaf::Animator>();
  if (leaf::Animator* a = animator.Get()) a->Play("Walk");
  // The routine may start before the walk is assigned because it first waits 7 s and touches
  // sequence only after that.
  StartRoutine(StartSitting());
  leaf::Ref<NewCatMovement> self = this;
  sequence = WalkAcross(*this, [self] {
    if (NewCatMovement* c = self.Get()) c->DestroyCat();
  });
}

// Runs on its own clock beside the walk. Pausing at 7 s freezes the tween's progress with 8 s
// left, and resuming at 10 s makes the whole crossing last about 18 s.
leaf::Routine NewCatMovement::StartSitting() {
  co_await leaf::Wait(7.0);
  if (leaf::Animator* a = animator.Get()) a->Play("Sit");
  sequence.Pause();
  co_await leaf::Wait(2.0);
  if (leaf::Animator* a = animator.Get()) a->Play("Stand");
  co_await leaf::Wait(1.0);
  sequence.Play();
  if (leaf::Animator* a = animator.Get()) a->Play("Walk");
}

void NewCatMovement::GetGiftButton() {
  if (CatRewardWindow* w = CatRewardWindow::Current()) w->Show();
}

void NewCatMovement::DestroyCat() {
  leaf::GameObject::Destroy(&gameObject());
}

float NewCatMovement::age() const {
  return leaf::Time::time() - started_;
}

// ---- CatPoses ----

void CatPoses::OnStart() {
  if (!animator) animator = GetComponent<leaf::Animator>();
  // Without an animator the cat stays in its walk pose, since OnUpdate changes the pose only from
  // an animator's state.
  Show(animator ? animator->currentState() : "Walk");
}

void CatPoses::OnUpdate() {
  leaf::Animator* a = animator.Get();
  if (a && a->currentState() != shown_) Show(a->currentState());
  leaf::VectorArt* art = walk.Get();
  if (shown_ != "Walk" || !art || steps.empty()) return;
  const auto step = static_cast<size_t>(leaf::Time::time() * stepsPerSecond) % steps.size();
  if (art->drawing != steps[step]) art->drawing = steps[step];
}

void CatPoses::Show(const std::string& state) {
  shown_ = state;
  for (size_t i = 0; i < gameObject().childCount(); ++i) {
    leaf::GameObject* c = gameObject().child(i);
    // Children with other names keep their active state, so extra parts of the cat are not hidden
    // with a pose.
    if (c->name() == "Walk" || c->name() == "Sit" || c->name() == "Stand")
      c->SetActive(c->name() == state);
  }
}

void GiftFacesCamera::OnLateUpdate() {
  leaf::Camera* cam = leaf::Camera::main();
  if (!cam) return;
  const glm::vec3 to = cam->transform().position() - transform().position();
  // A zero-length vector cannot be normalised, so the old rotation stays.
  if (glm::length(to) < 1e-5f) return;
  // The look rotation points local +Z at the camera; the half turn about the object's own up axis
  // then points it away.
  transform().SetRotation(glm::quatLookAtLH(glm::normalize(to), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
}

namespace {

bool Overlap(const leaf::ScreenRect& a, const leaf::ScreenRect& b, float margin_x, float margin_y) {
  return a.x < b.x + b.width + margin_x && b.x < a.x + a.width + margin_x &&
         a.y < b.y + b.height + margin_y && b.y < a.y + a.height + margin_y;
}

bool TakesTaps(const leaf::GameObject& o) {
  const auto* image = o.GetComponent<leaf::Image>();
  return image && image->raycastTarget;
}

// A control that stands straight over the room. One on a panel that takes taps (a window's
// veil or sheet, the settings card, a question) is part of that panel, which covers the gift by
// itself; rising clear of its controls would only lift the gift over the room above it.
bool OverTheRoom(const leaf::Selectable& s, const leaf::GameObject* rewards) {
  const auto* rect = s.GetComponent<leaf::RectTransform>();
  if (!rect || (TakesTaps(s.gameObject()) && rect->anchorMin == glm::vec2(0.0f) &&
                rect->anchorMax == glm::vec2(1.0f)))
    return false;  // a veil itself
  for (const leaf::GameObject* o = s.gameObject().parent(); o; o = o->parent())
    if (o == rewards || TakesTaps(*o)) return false;
  return true;
}

// The pixels the gift must rise, from `lift` up, to stand clear of every control shown.
float Rise(const leaf::ScreenRect& gift, float lift,
           const std::vector<leaf::Ref<leaf::RectTransform>>& controls, float margin_x,
           float margin_y) {
  // A rise can bring it under another control above (a column of buttons): a few rounds.
  for (int round = 0; round < 4; ++round) {
    const leaf::ScreenRect at{gift.x, gift.y - lift, gift.width, gift.height};
    float more = 0.0f;
    for (const auto& c : controls) {
      const leaf::RectTransform* r = c.Get();
      if (!r || !r->gameObject().activeInHierarchy()) continue;
      const leaf::ScreenRect k = r->ScreenBounds();
      if (Overlap(at, k, margin_x, margin_y))
        more = std::max(more, at.y + at.height + margin_y - k.y);
    }
    if (more <= 0.0f) break;
    lift += more;
  }
  return lift;
}

}  // namespace

void GiftKeepsClear::OnStart() {
  rest_ = transform().localPosition();
  // The screen's controls that stand over the room itself; the reward bubbles are the room's
  // own, not controls.
  GameWindow* hud = GameWindow::Instance();
  const leaf::GameObject* rewards = hud ? hud->_rewardRoot.Get() : nullptr;
  for (leaf::Canvas* canvas : leaf::Canvas::All())
    if (canvas->renderMode == leaf::Canvas::RenderMode::ScreenSpace)
      for (leaf::Selectable* s : canvas->GetComponentsInChildren<leaf::Selectable>(true))
        if (OverTheRoom(*s, rewards))
          controls_.emplace_back(s->GetComponent<leaf::RectTransform>());
}

void GiftKeepsClear::OnLateUpdate() {
  leaf::Transform& t = transform();
  t.SetLocalPosition(rest_);
  leaf::Camera* cam = leaf::Camera::main();
  auto* rect = GetComponent<leaf::RectTransform>();
  if (!cam || !rect) return;
  // Screen pixels a world unit upwards spans where the gift is (screen y grows downwards).
  const glm::vec3 at = t.position();
  const glm::vec3 a = cam->WorldToScreenPoint(at);
  const glm::vec3 b = cam->WorldToScreenPoint(at + glm::vec3(0, 1, 0));
  const float per_unit = a.y - b.y;
  if (a.z <= 0 || per_unit < 1e-3f) return;
  const leaf::ScreenRect gift = rect->ScreenBounds();
  const float margin = 8.0f * leaf::Canvas::ScreenScale();
  // Clear now, whatever happened (the camera jumped, a control appeared); and, ahead of a
  // control the cat walks towards, already rising to where it will have to be.
  const float needed = Rise(gift, 0.0f, controls_, margin, margin);
  const float ahead = Rise(gift, 0.0f, controls_, gift.width, margin);
  const float step = 4.0f * gift.height * leaf::Time::deltaTime();
  lift_ = std::max(needed, lift_ + std::clamp(ahead - lift_, -step, step));
  if (lift_ > 0.0f) t.SetLocalPosition(rest_ + glm::vec3(0, lift_ / per_unit, 0));
}

// ---- CatMovement ----

void CatMovement::OnStart() {
  leaf::Ref<CatMovement> self = this;
  sequence = WalkAcross(*this, [self] {
    if (CatMovement* c = self.Get()) c->DestroyCat();
  });
}

void CatMovement::DestroyCat() {
  leaf::GameObject::Destroy(&gameObject());
}

// ---- CatRewardWindow ----

CatRewardWindow* CatRewardWindow::Current() {
  Interface* ui = Interface::Instance();
  return ui ? dynamic_cast<CatRewardWindow*>(ui->Windows().CatReward.Get()) : nullptr;
}

void CatRewardWindow::Show() {
  if (leaf::GameObject* h = _rewardHolder.Get()) h->SetActive(true);
  if (leaf::GameObject* b = _adButton.Get()) b->SetActive(true);
  WindowCore::Show();
}

void CatRewardWindow::Hide() {
  if (leaf::GameObject* h = _rewardHolder.Get()) h->SetActive(false);
  if (leaf::GameObject* b = _adButton.Get()) b->SetActive(false);
  WindowCore::Hide();
}

void CatRewardWindow::GetLikesNow() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  leaf::Ref<CatRewardWindow> self = this;
  ads->ShowRewardedAd("GetMoreLikes", [self] {
    if (CatRewardWindow* w = self.Get()) w->Callback_GetLikesNow();
  });
}

void CatRewardWindow::Callback_GetLikesNow() {
  leaf::Log::Info("Просмотрена реклама глажки Кота!!!");
  Velmo::Analytics::Analytics::OnCatPetted.Raise();
  RaiseTaskCompleted(TaskType::PetCat);
  SpawnLikesReward();
  Hide();
}

void CatRewardWindow::SpawnLikesReward() {
  leaf::GameObject* root = _rewardRoot.Get();
  leaf::GameObject* o =
      root ? leaf::Resources::Instantiate("Prefabs/Interface/LikesReward", root) : nullptr;
  LikeReward* bubble = o ? o->GetComponent<LikeReward>() : nullptr;
  if (!bubble) return;
  // Without a likes point the bubble starts at the world origin.
  const glm::vec3 at = _likesPoint ? _likesPoint->transform().position() : glm::vec3(0.0f);
  bubble->Set(at, reward);
}

void CatRewardWindow::Back() {
  if (!CantClose) Hide();
}

const ControlTable& CatRewardWindow::Controls() {
  static const ControlTable table = {
      Control("adButton", &CatRewardWindow::_adButton),
      Control("rewardTitleLabel", &CatRewardWindow::_rewardTitleLabel),
      Control("rewardIcon", &CatRewardWindow::_rewardIcon),
      Control("rewardHolder", &CatRewardWindow::_rewardHolder)};
  return table;
}
