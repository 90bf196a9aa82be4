#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/function.hpp"
#include "platform/game_object.hpp"

namespace leaf {

struct AudioClip {
  std::string name;
};

// Plays clips; on the web through Web Audio, headless into a list tests can read.
class AudioSource : public Component {
 public:
  bool mute = false;
  float volume = 1.0f;
  AudioClip clip;
  void PlayOneShot(const AudioClip& clip, float volume_scale = 1.0f);
  void Play() { PlayOneShot(clip); }

  struct Played {
    std::string clip;
    float volume;
  };
  static const std::vector<Played>& played();
  // What was played since the last call (a tester's look).
  static std::vector<Played> TakePlayed();
  static leaf::Function<void(const std::string&, float)>& Backend();
};

// The page gets each pattern as its int, and reads their values from a module made from this
// header as it is built (apps/web/tools/constants.mjs).
enum class HapticPattern { Success, Failure, Light };

// Phone vibration: the browser's vibration API on the web, a list headless.
class Haptics {
 public:
  static bool enabled();
  static void SetEnabled(bool on);
  static void Play(HapticPattern pattern);
  static const std::vector<HapticPattern>& played();
  static std::vector<HapticPattern> TakePlayed();
  static leaf::Function<void(HapticPattern)>& Backend();
};

}  // namespace leaf
