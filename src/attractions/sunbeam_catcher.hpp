#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "localization/localized_text.hpp"
#include "platform/effects.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"
#include "state/enums.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"

// The decoration built at the level's decoration point. It counts down, then offers a chest:
// the shine plays and the HUD's get-chest button hovers over it until the catcher is tapped,
// which opens the chest window; when that window closes the next countdown begins. A rewarded
// video ends a running countdown.
class SunbeamCatcher : public leaf::Component {
 public:
  enum class Phase { Waiting, Counting, Ready, Claimed };

  leaf::Ref<leaf::GameObject> _getButtonPoint;
  leaf::Ref<leaf::ParticleEffect> _shineEffect;
  leaf::Ref<leaf::GameObject> _timerRoot;
  leaf::Ref<leaf::TextLabel> _timerValueLabel;
  leaf::Ref<leaf::GameObject> _adButton;  // on the timer panel
  bool _collected = false;
  bool _forceStopTimer = false;

  void Collect();
  void AdOpenNow();
  // A video that ends after its countdown (the chest came first) is not kept for the next one.
  void Callback_AdOpenNow() {
    if (phase_ == Phase::Counting) _forceStopTimer = true;
  }
  leaf::Routine Coroutine_Worker();

  // The catcher standing at the level's decoration point, if one does.
  static SunbeamCatcher* Current();
  // The seconds of the countdown that had run when the game last saved, in the preference store
  // under this key: the countdown goes on from there at the next start, so that short visits
  // add up to a chest. A chest opened sets it back to 0 in the same save as its reward.
  static constexpr const char* kCountdownKey = "SunbeamCountdown";
  static void ForgetCountdown();
  Phase phase() const { return phase_; }
  float secondsLeft() const;  // of the running countdown

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnAppPause(bool paused) override;
  void OnAppFocus(bool focused) override;
  void OnAppQuit() override;

 private:
  void OnTapped();
  // Writes how far the countdown has run (all of it while a chest waits).
  void KeepCountdown() const;
  float elapsed_ = 0.0f;
  Phase phase_ = Phase::Waiting;
  bool pressed_on_me_ = false;
};

class SunbeamCatcherWindow;

// What a chest can pay.
class ChestReward : public leaf::Component {
 public:
  virtual void GetReward() {}
};

class Gold_ChestReward : public ChestReward {
 public:
  int32_t _rewardValue = 0;
  std::string _rewardIcon;
  void GetReward() override;
};

class Pot_ChestReward : public ChestReward {
 public:
  world_enums::PotType _pot = world_enums::PotType::None;
  void GetReward() override;
};

// The chest window: the chest, its open button, and the reward shown a second after it opens.
// Chests pay the authored sequence once, in order, then the base reward for ever.
class SunbeamCatcherWindow : public WindowCore, public IcorutineRunner {
 public:
  leaf::Component* Runner() const override { return const_cast<SunbeamCatcherWindow*>(this); }
  enum class ChestRewardType { Pot = 0, Gold = 1 };

  leaf::Ref<leaf::Animator> _chestAnimator;
  std::vector<leaf::Ref<ChestReward>> _chestRewards;
  leaf::Ref<ChestReward> _baseChestReward;
  leaf::Ref<leaf::GameObject> _openButton;
  leaf::Ref<leaf::TextLabel> _rewardTitleLabel;
  leaf::Ref<leaf::Image> _rewardIcon;
  leaf::Ref<leaf::GameObject> _rewardHolder;

  // The index of the last reward paid, under "LastChestReward"; -1 before the first.
  static int32_t _lastChestReward();
  static void SetLastChestReward(int32_t index);

  void Show() override;
  void SetReward(const std::string& icon, const std::string& title);
  void OpenChest();
  static SunbeamCatcherWindow* Current();
  static const ControlTable& Controls();

 private:
  leaf::Routine Coroutine_OpenChest();
};
