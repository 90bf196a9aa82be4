/*
 * Runs small timed effects on game objects. Animator and ParticleEffect store when they began and
 * subtract on demand, while Appear and Punch add up frame time in OnUpdate until their duration
 * has passed. Appear writes to a Look and Punch to the local scale, and both heed reduced motion.
 */
#include "platform/effects.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/screen.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"

namespace leaf {

void Animator::OnCreate() {
  if (current_.empty() && !states.empty()) {
    current_ = states.front();
    since_ = Time::timeAsDouble();
  }
}

void Animator::Play(std::string_view state) {
  if (std::find(states.begin(), states.end(), state) == states.end()) {
    Log::Warning("Animator on '{}' has no state '{}'", gameObject().name(), state);
    return;
  }
  current_ = std::string(state);
  since_ = Time::timeAsDouble();
  // Handlers get a reference to current_, so one that calls Play changes the name later handlers
  // see.
  onStateChanged.Raise(current_);
}

float Animator::stateTime() const {
  return static_cast<float>(Time::timeAsDouble() - since_);
}

void ParticleEffect::Play() {
  playing_ = true;
  started_ = Time::timeAsDouble();
}

void ParticleEffect::Stop() {
  playing_ = false;
}

float ParticleEffect::playingTime() const {
  return playing_ ? static_cast<float>(Time::timeAsDouble() - started_) : 0.0f;
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void Appear::Play(GameObject& o) {
  Appear* a = o.GetComponent<Appear>();
  if (!a) a = o.AddComponent<Appear>();
  a->playing_ = true;
  a->time_ = 0.0f;
  a->OnUpdate();  // from the first frame it shows, not a frame late at full size
}

void Appear::OnUpdate() {
  if (!playing_) return;
  Look* look = GetComponent<Look>();
  if (!look) look = gameObject().AddComponent<Look>();
  // Taken before the clock advances, so the call made from Play draws p = 0.
  const float p = std::clamp(time_ / duration, 0.0f, 1.0f);
  time_ += Time::deltaTime();
  if (p >= 1.0f) {
    look->Reset();
    playing_ = false;
    return;
  }
  // Alpha is full after a third of the duration, 0.15 s of 0.45; with reduced motion the fade
  // takes all of it.
  look->alpha = std::min(1.0f, p * (Screen::reducedMotion() ? 1.0f : 3.0f));
  if (Screen::reducedMotion()) return;
  const float up = Evaluate(Ease::OutBack, p);
  const float wide = Evaluate(Ease::OutCubic, p);
  look->scale = {0.85f + 0.15f * wide, 0.1f + 0.9f * up, 0.85f + 0.15f * wide};
  look->glow = 0.5f * (1.0f - p);
}

void Punch::Play() {
  if (Screen::reducedMotion()) return;
  // A replay in mid swell keeps the old base; reading the scale again would leave the widget
  // larger.
  if (!playing_) base_ = transform().localScale();
  playing_ = true;
  time_ = 0.0f;
}

void Punch::OnUpdate() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  const float p = std::clamp(time_ / duration, 0.0f, 1.0f);
  transform().SetLocalScale(base_ * (1.0f + amount * std::sin(3.14159265f * p)));
  if (p >= 1.0f) {
    // The sine at the end is not exactly zero, so the base is put back as it was.
    transform().SetLocalScale(base_);
    playing_ = false;
  }
}

}  // namespace leaf
