/*
 * Shows rewarded and interstitial ads and passes on the reward for a finished video. The SDK's
 * reports only set flags; OnUpdate reads them on the next frame, runs the caller's callback and
 * raises the analytics event. Both kinds of ad share _currentTime, which spaces interstitials out.
 */
#include "services/ads_manager.hpp"

#include "platform/ads.hpp"
#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"

using Velmo::Saves::Saves;

void AdsManager::OnStart() {
  leaf::AdsSdk& sdk = leaf::AdsSdk::Instance();
  // The handlers are attached before Initialize, so a report made during it is not missed.
  sdk.OnInitializationFinished.Add(this, &AdsManager::OnInitializationFinished);
  sdk.OnRewardedVideoClosed.Add(this, &AdsManager::OnRewardedVideoClosed);
  sdk.OnRewardedVideoFinished.Add(this, &AdsManager::OnRewardedVideoFinished);
  sdk.OnRewardedVideoShowFailed.Add(this, &AdsManager::RewardedVideo_OnShowFailed);
  sdk.SetLogLevelVerbose(true);
  // The application key is a build setting, never written in code nor logged.
  sdk.Initialize(leaf::Settings::Get("ads_app_key"),
                 leaf::kInterstitial | leaf::kBanner | leaf::kRewardedVideo);
  sdk.SetAutoCache(leaf::kInterstitial, true);
  sdk.SetAutoCache(leaf::kRewardedVideo, true);
}

void AdsManager::OnDestroy() {
  leaf::AdsSdk& sdk = leaf::AdsSdk::Instance();
  sdk.OnInitializationFinished.Remove(this, &AdsManager::OnInitializationFinished);
  sdk.OnRewardedVideoClosed.Remove(this, &AdsManager::OnRewardedVideoClosed);
  sdk.OnRewardedVideoFinished.Remove(this, &AdsManager::OnRewardedVideoFinished);
  sdk.OnRewardedVideoShowFailed.Remove(this, &AdsManager::RewardedVideo_OnShowFailed);
}

void AdsManager::ShowRewardedAd(const std::string& placement, leaf::Function<void()> callback) {
  // Clears any reward still pending from an earlier request, so it cannot be paid to the new
  // callback.
  _canReward = false;
  _onReward = std::move(callback);
  _lastPlacement = placement;
  leaf::AdsSdk& sdk = leaf::AdsSdk::Instance();
  // With no video loaded the request ends here: the callback is stored but not called, and the
  // caller is not told.
  if (!sdk.IsLoaded(leaf::kRewardedVideo)) return;
  // A rewarded video also holds interstitials back: shown at 100 s, it blocks them until 145 s.
  _currentTime = leaf::Time::realtimeSinceStartup();
  sdk.Show(leaf::kRewardedVideo, placement);
}

void AdsManager::ShowInterstitial() {
  leaf::AdsSdk& sdk = leaf::AdsSdk::Instance();
  // _currentTime starts at 0, so the first 45 seconds after startup are blocked as well.
  if (leaf::Time::realtimeSinceStartup() - _currentTime < INTER_DELAY) return;
  if (Saves::Level() < 2 || !sdk.IsLoaded(leaf::kInterstitial)) return;
  _currentTime = leaf::Time::realtimeSinceStartup();
  sdk.Show(leaf::kInterstitial, "");
}

// Loops for as long as the routine runs. ShowInterstitial makes its own checks, so a refused turn
// is simply dropped and the next try comes INTER_AUTOSHOW_TIME later.
leaf::Routine AdsManager::Coroutine_AutoInter() {
  for (;;) {
    co_await leaf::Until([] { return Saves::Level() > 1; });
    co_await leaf::Wait(INTER_AUTOSHOW_TIME);
    ShowInterstitial();
  }
}

void AdsManager::ShowDebugger() {
  leaf::AdsSdk::Instance().ShowTestScreen();
}

void AdsManager::OnInitializationFinished() {
  leaf::Log::Info("Initialization Finished");
}

void AdsManager::OnRewardedVideoFinished() {
  _canReward = true;
  videoFinished = true;
  leaf::Log::Info("RewardedVideo finished");
}

// The closed report ends the video too, but only a finished report earns the reward.
void AdsManager::OnRewardedVideoClosed() {
  leaf::Time::SetTimeScale(1.0f);
  videoFinished = true;
  leaf::Log::Info("RewardedVideo closed");
}

void AdsManager::RewardedVideo_OnShowFailed() {
  leaf::Time::SetTimeScale(1.0f);
}

void AdsManager::OnUpdate() {
  // Either report wakes this step, but a video closed without a finished report stops at the
  // _canReward test.
  if (!videoFinished) return;
  videoFinished = false;
  if (!_canReward) return;
  _canReward = false;  // once per request, whatever reports follow
  if (_onReward) _onReward();
  Velmo::Analytics::Analytics::OnAdRewardWatched.Raise(_lastPlacement);
}
