#include "world/plant_motion.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render.hpp"
#include "platform/rest.hpp"
#include "platform/screen.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "world/plant.hpp"

namespace {
constexpr float kArrive = 0.4f, kGrow = 0.55f, kLeave = 0.45f;  // seconds, the last under 0.5
constexpr float kPi = 3.14159265f;

leaf::Look& LookOf(leaf::GameObject& o) {
  leaf::Look* look = o.GetComponent<leaf::Look>();
  return look ? *look : *o.AddComponent<leaf::Look>();
}
}  // namespace

void PlantMotion::OnStart() {
  animator_ = GetComponent<leaf::Animator>();
  if (leaf::Animator* a = animator_.Get()) a->onStateChanged.Add(this, &PlantMotion::OnState);
  // A plant sold or replaced before its first frame still starts, on its way out: it can take
  // no sparkles then, and needs none.
  if (gameObject().destroying()) return;
  leaf::GameObject* burst = leaf::GameObject::Create("Sparkles", &gameObject());
  burst->transform().SetLocalPosition({0, 0.9f, 0});
  leaf::ParticleEffect* p = burst->AddComponent<leaf::ParticleEffect>();
  p->radius = 0.45f;
  p->color = {0.75f, 0.95f, 0.45f, 1};
  sparkles_ = p;
  Start(Move::Arrive);
}

void PlantMotion::OnDestroy() {
  if (leaf::Animator* a = animator_.Get()) a->onStateChanged.Remove(this, &PlantMotion::OnState);
}

void PlantMotion::OnState(const std::string& state) {
  if (state == "Upgrade") Start(Move::Grow);
  if (state == "Sell") Start(Move::Leave);
}

void PlantMotion::Start(Move move) {
  move_ = move;
  time_ = 0.0f;
  if (leaf::ParticleEffect* p = sparkles_.Get())
    if (move != Move::Leave && !leaf::Screen::reducedMotion()) p->Play();
  OnUpdate();
}

void PlantMotion::OnUpdate() {
  const bool still = leaf::Screen::reducedMotion();
  // The sway: a slow lean of the leaves about the pot, each plant a little out of step.
  if (Plant* plant = GetComponent<Plant>())
    if (leaf::GameObject* model = plant->model()) {
      const float phase = transform().position().x * 2.3f;
      // A room at rest stands still (leaf::Rest).
      LookOf(*model).lean = still ? 0.0f
                                  : 0.025f * leaf::Rest::motion() *
                                        std::sin(leaf::Time::time() * 2.0f * kPi / 3.2f + phase);
    }
  if (move_ == Move::None) return;
  leaf::Look& look = LookOf(gameObject());
  const float length = move_ == Move::Arrive ? kArrive : move_ == Move::Grow ? kGrow : kLeave;
  const float p = std::clamp(time_ / length, 0.0f, 1.0f);
  time_ += leaf::Time::deltaTime();
  look.Reset();
  switch (move_) {
    case Move::Arrive:
      look.alpha = still ? p : std::min(1.0f, p * 4.0f);
      if (!still) look.scale = glm::vec3(0.3f + 0.7f * leaf::Evaluate(leaf::Ease::OutBack, p));
      break;
    case Move::Grow: {
      look.glow = 0.6f * (1.0f - p) * (1.0f - p);
      // A squash and a stretch that die away: wide and low, then tall and thin, then at rest.
      const float e = still ? 0.0f : std::sin(p * kPi * 2.5f) * (1.0f - p) * (1.0f - p);
      look.scale = {1.0f + 0.16f * e, 1.0f - 0.2f * e, 1.0f + 0.16f * e};
      break;
    }
    case Move::Leave:
      look.alpha = 1.0f - p;
      if (!still) look.scale = glm::vec3(std::max(0.05f, 1.0f - p));
      break;
    case Move::None:
      break;
  }
  if (p >= 1.0f) {
    if (move_ != Move::Leave) look.Reset();
    move_ = Move::None;
    if (leaf::ParticleEffect* s = sparkles_.Get()) s->Stop();
  }
}
