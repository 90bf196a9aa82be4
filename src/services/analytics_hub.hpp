#pragma once
#include <cstdint>
#include <string>

#include "platform/event.hpp"

namespace Velmo::Analytics {

// Where the game says what happened, for the analytics reporter to send. Raising an event that
// nobody listens to does nothing.
class Analytics {
 public:
  static inline leaf::Event<const std::string&> OnPlantBought;
  static inline leaf::Event<const std::string&, int32_t> OnPlantUpgrade;
  static inline leaf::Event<const std::string&> OnPlantSold;
  static inline leaf::Event<const std::string&> OnBuild;
  static inline leaf::Event<> OnOpenSunbeamCatcher;
  static inline leaf::Event<const std::string&> OnAdRewardWatched;
  static inline leaf::Event<int32_t> OnTutorialStep;
  static inline leaf::Event<> OnTutorialComplete;
  static inline leaf::Event<> OnTutorialStart;
  static inline leaf::Event<const std::string&, bool> OnPressButton;
  static inline leaf::Event<int32_t> OnLikesCollected;
  static inline leaf::Event<int32_t> OnGoldCollected;
};

}  // namespace Velmo::Analytics
