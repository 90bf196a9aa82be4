/*
 * Records each sound and vibration that passes the mute, empty-name or enabled check, then hands
 * it to a backend if one is set. The lists, their read marks and the vibration switch belong to
 * the current App, while the backends are function statics shared by every App in the process.
 */
#include "platform/audio.hpp"

#include "platform/app.hpp"
#include "platform/function.hpp"

namespace leaf {
namespace {
struct State {
  static constexpr std::string_view kRunState = "audio";
  std::vector<AudioSource::Played> sounds;
  std::vector<HapticPattern> haptics;
  size_t sounds_taken = 0, haptics_taken = 0;
  bool haptics_on = true;
};
State& S() {
  return Context<State>();
}
}  // namespace

void AudioSource::PlayOneShot(const AudioClip& c, float volume_scale) {
  if (mute || c.name.empty()) return;
  // The product is not clamped: volume 0.5 with scale 3 is recorded and sent as 1.5.
  const float v = volume * volume_scale;
  S().sounds.push_back({c.name, v});
  if (auto& b = Backend()) b(c.name, v);
}

const std::vector<AudioSource::Played>& AudioSource::played() {
  return S().sounds;
}
std::vector<AudioSource::Played> AudioSource::TakePlayed() {
  State& s = S();
  // The list is never trimmed, so the mark stays within it: with five sounds recorded and three
  // taken, this copies the last two, and an immediate second call returns nothing.
  std::vector<Played> out(s.sounds.begin() + static_cast<long>(s.sounds_taken), s.sounds.end());
  s.sounds_taken = s.sounds.size();
  return out;
}

leaf::Function<void(const std::string&, float)>& AudioSource::Backend() {
  static leaf::Function<void(const std::string&, float)> backend;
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
std::vector<HapticPattern> Haptics::TakePlayed() {
  State& s = S();
  std::vector<HapticPattern> out(s.haptics.begin() + static_cast<long>(s.haptics_taken),
                                 s.haptics.end());
  s.haptics_taken = s.haptics.size();
  return out;
}
leaf::Function<void(HapticPattern)>& Haptics::Backend() {
  static leaf::Function<void(HapticPattern)> backend;
  return backend;
}

}  // namespace leaf
