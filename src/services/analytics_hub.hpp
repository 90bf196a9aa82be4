#pragma once
#include <cstdint>
#include <string>

#include "platform/app_event.hpp"

namespace Velmo::Analytics {

// Where the game says what happened, for the analytics reporter to send. Raising an event that
// nobody listens to does nothing. Each run (App) has its own handlers.
class Analytics {
 public:
  static constexpr leaf::AppEvent<struct PlantBought, const std::string&> OnPlantBought{};
  static constexpr leaf::AppEvent<struct PlantUpgrade, const std::string&, int32_t>
      OnPlantUpgrade{};
  static constexpr leaf::AppEvent<struct PlantSold, const std::string&> OnPlantSold{};
  static constexpr leaf::AppEvent<struct Build, const std::string&> OnBuild{};
  static constexpr leaf::AppEvent<struct OpenSunbeamCatcher> OnOpenSunbeamCatcher{};
  static constexpr leaf::AppEvent<struct AdRewardWatched, const std::string&> OnAdRewardWatched{};
  static constexpr leaf::AppEvent<struct TutorialStep, int32_t> OnTutorialStep{};
  static constexpr leaf::AppEvent<struct TutorialComplete> OnTutorialComplete{};
  static constexpr leaf::AppEvent<struct TutorialStart> OnTutorialStart{};
  static constexpr leaf::AppEvent<struct PressButton, const std::string&, bool> OnPressButton{};
  static constexpr leaf::AppEvent<struct LikesCollected, int32_t> OnLikesCollected{};
  static constexpr leaf::AppEvent<struct GoldCollected, int32_t> OnGoldCollected{};
  // An upgrade is paid for and begins (its timer, if any, still to run).
  static constexpr leaf::AppEvent<struct PlantUpgradeStarted, const std::string&, int32_t>
      OnPlantUpgradeStarted{};
  static constexpr leaf::AppEvent<struct CatPetted> OnCatPetted{};
};

}  // namespace Velmo::Analytics
