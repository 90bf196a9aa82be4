#include "platform/effects.hpp"

#include <algorithm>

#include "platform/log.hpp"
#include "platform/time.hpp"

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

}  // namespace leaf
