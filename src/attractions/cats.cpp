#include "attractions/cats.hpp"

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
#include "state/saves.hpp"

namespace {

// A cat's walk: its local x to 1.5 over 15 s, evenly; `done` runs at its end.
leaf::Tween WalkAcross(leaf::Component& cat, leaf::Function<void()> done) {
  leaf::Transform* t = &cat.transform();
  leaf::Sequence walk = leaf::Sequence::Create();
  walk.Append(leaf::Tweens::To<float>([t] { return t->localPosition().x; },
                                      [t](float x) {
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
  StartRoutine(StartSitting());
  leaf::Ref<NewCatMovement> self = this;
  sequence = WalkAcross(*this, [self] {
    if (NewCatMovement* c = self.Get()) c->DestroyCat();
  });
}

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
    if (c->name() == "Walk" || c->name() == "Sit" || c->name() == "Stand")
      c->SetActive(c->name() == state);
  }
}

void GiftFacesCamera::OnLateUpdate() {
  leaf::Camera* cam = leaf::Camera::main();
  if (!cam) return;
  const glm::vec3 to = cam->transform().position() - transform().position();
  if (glm::length(to) < 1e-5f) return;
  transform().SetRotation(glm::quatLookAtLH(glm::normalize(to), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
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
