#pragma once
#include <cstdint>
#include <string>

#include "platform/game_object.hpp"

// The game's short effects, played through the sound player when the hub says something
// happened: a bubble collected (gold and likes apart), a plant bought, an upgrade done, a build
// started, a chest opened, a plant sold, a video's reward; the phone's vibration goes with a
// purchase (light), a level reached and a chest (success). The indices are the sound player's
// clip list.
class SoundEffects : public leaf::Component {
 public:
  enum Effect : int {
    Coin = 0,
    Like = 1,
    Buy = 2,
    Upgraded = 3,
    Build = 4,
    Chest = 5,
    Reward = 6,
    Upgrade = 7,
    Tap = 8,
    Sell = 9,
    Claim = 10,
    Repot = 11,
    Spot = 12
  };
  static constexpr const char* kClips[] = {"coin",  "like",   "buy",     "upgraded", "build",
                                           "chest", "reward", "upgrade", "tap",      "sell",
                                           "claim", "repot",  "spot"};
  // For what the hub does not report: an upgrade started, a window opened by a tap, a task
  // claimed, a pot changed, a spot bought.
  static void Play(Effect e);
  // A purchase's vibration with its sound.
  static void Bought(Effect e);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Gold(int32_t) { Play(Coin); }
  void Likes(int32_t) { Play(Like); }
  void PlantBought(const std::string&) { Bought(Buy); }
  void PlantUpgraded(const std::string&, int32_t);
  void Built(const std::string&) { Play(Effect::Build); }
  void Opened();
  void Sold(const std::string&) { Play(Sell); }
  void Rewarded(const std::string&) { Play(Reward); }
};
