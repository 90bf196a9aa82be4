#include "platform/audio.hpp"

#include "platform/app.hpp"

namespace leaf {
namespace {
struct State {
  std::vector<AudioSource::Played> sounds;
  std::vector<HapticPattern> haptics;
  bool haptics_on = true;
};
State& S() {
  return Context<State>();
}
}  // namespace

void AudioSource::PlayOneShot(const AudioClip& c, float volume_scale) {
  if (mute || c.name.empty()) return;
  const float v = volume * volume_scale;
  S().sounds.push_back({c.name, v});
  if (auto& b = Backend()) b(c.name, v);
}

const std::vector<AudioSource::Played>& AudioSource::played() {
  return S().sounds;
}

std::function<void(const std::string&, float)>& AudioSource::Backend() {
  static std::function<void(const std::string&, float)> backend;
  return backend;
}

bool Haptics::enabled() {
  return S().haptics_on;
}
void Haptics::SetEnabled(bool on) {
  S().haptics_on = on;
}
void Haptics::Play(HapticPattern pattern) {
  if (!S().haptics_on) return;
  S().haptics.push_back(pattern);
  if (auto& b = Backend()) b(pattern);
}
const std::vector<HapticPattern>& Haptics::played() {
  return S().haptics;
}
std::function<void(HapticPattern)>& Haptics::Backend() {
  static std::function<void(HapticPattern)> backend;
  return backend;
}

}  // namespace leaf
