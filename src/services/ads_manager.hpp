#pragma once
#include <functional>
#include <string>

#include "platform/function.hpp"
#include "platform/routine.hpp"
#include "platform/singleton.hpp"

// The one place the game meets the ads SDK. A rewarded video pays its caller once, on the main
// thread, at the first frame after the SDK said the video was watched to the end; a video closed
// early, or one that failed to show, pays nothing.
class AdsManager : public leaf::Singleton<AdsManager> {
 public:
  static constexpr float INTER_DELAY = 45.0f;
  static constexpr float INTER_AUTOSHOW_TIME = 45.0f;

  leaf::Function<void()> _onReward;
  bool _canReward = false;
  float _currentTime = 0.0f;
  std::string _lastPlacement;
  bool videoFinished = false;

  void ShowRewardedAd(const std::string& placement, leaf::Function<void()> callback);
  void ShowInterstitial();
  leaf::Routine Coroutine_AutoInter();
  void ShowDebugger();

  void OnInitializationFinished();
  void OnRewardedVideoClosed();
  void OnRewardedVideoFinished();
  void RewardedVideo_OnShowFailed();

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
};
