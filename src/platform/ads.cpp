/*
 * Plays the ads network for the game with a provider that shows no real ads. A call such as Show
 * or Finish changes the state at once but only queues its report; Update, run once a frame, raises
 * the queued events, then ends a show whose time is up or refreshes the overlay's countdown.
 * Handlers therefore run from Update, not inside the call that caused them. The installed SDK
 * belongs to the current App, so an App must be running.
 */
#include "platform/ads.hpp"

#include "platform/app.hpp"
#include "platform/function.hpp"

#include <cmath>

#include "platform/log.hpp"
#include "platform/time.hpp"

namespace leaf {
namespace {
struct State {
  static constexpr std::string_view kRunState = "ads";
  std::unique_ptr<AdsSdk> sdk;
};
std::unique_ptr<AdsSdk>& Slot() {
  return Context<State>().sdk;
}
}  // namespace

AdsSdk& AdsSdk::Instance() {
  // Made on first use, and again after Install was given null. Event handlers are members of the
  // SDK object, so installing another drops those subscribed to the old one.
  if (!Slot()) Slot() = std::make_unique<TestAdsProvider>();
  return *Slot();
}

void AdsSdk::Install(std::unique_ptr<AdsSdk> sdk) {
  Slot() = std::move(sdk);
}

leaf::Function<void(bool, const std::string&, int)>& TestAdsProvider::OverlayHook() {
  // One hook for the process, unlike the SDK, so it outlasts an App.
  static leaf::Function<void(bool, const std::string&, int)> hook;
  return hook;
}

void TestAdsProvider::Initialize(const std::string& app_key, int /*ad_types*/) {
  // The key is a setting of the build; it is never written to the log.
  if (app_key.empty()) Log::Info("Test ads: no application key is set; test videos only");
  if (initialized_) return;
  initialized_ = true;
  Queue(Report::Initialized);
}

void TestAdsProvider::SetAutoCache(int ad_types, bool on) {
  // Types are bits: turning on 4 with 1 already set gives 5, and turning off 1 then leaves 4.
  auto_cache_ = on ? (auto_cache_ | ad_types) : (auto_cache_ & ~ad_types);
}

bool TestAdsProvider::IsLoaded(AdType type) const {
  return initialized_ && fill_ && showing_ == 0 && type != kBanner;
}

void TestAdsProvider::Show(AdType type, const std::string& placement) {
  if (!IsLoaded(type)) {
    Queue(type == kRewardedVideo ? Report::Failed : Report::InterFailed);
    return;
  }
  showing_ = type;
  placement_ = placement;
  shown_at_ = Time::realtimeAsDouble();
  ++shown_;
  // No countdown value is negative, so the next Update that finds the show still running calls the
  // overlay hook.
  last_overlay_seconds_ = -1;
  if (verbose_)
    Log::Info("Test ads: showing {} '{}'", type == kRewardedVideo ? "video" : "interstitial",
              placement);
}

void TestAdsProvider::ShowTestScreen() {
  test_screen_ = true;
  Log::Info("Test ads: test screen (fill {}, auto {})", fill_ ? "on" : "off", auto_ ? "on" : "off");
}

double TestAdsProvider::secondsLeft() const {
  if (!showing_) return 0.0;
  return std::max(0.0, kAutoSeconds - (Time::realtimeAsDouble() - shown_at_));
}

void TestAdsProvider::EndShow() {
  showing_ = 0;
  if (auto& hook = OverlayHook()) hook(false, placement_, 0);
}

bool TestAdsProvider::End(Outcome outcome) {
  if (!showing_) return false;
  // Read before EndShow, which sets showing_ to 0.
  const bool rewarded = showing_ == kRewardedVideo;
  EndShow();
  switch (outcome) {
    case Outcome::Finished:
      if (rewarded) Queue(Report::Finished);
      // A finished video queues Finished, then Closed, so handlers hear of the reward before the
      // closing.
      [[fallthrough]];
    case Outcome::Closed:
      Queue(rewarded ? Report::Closed : Report::InterClosed);
      break;
    case Outcome::Failed:
      Queue(rewarded ? Report::Failed : Report::InterFailed);
      break;
  }
  return true;
}

void TestAdsProvider::Update() {
  // Raise what was queued before this frame; reports queued by handlers wait for the next one.
  std::vector<Report> due;
  // Swapping empties reports_ first, so a handler may queue more without disturbing this loop.
  due.swap(reports_);
  for (Report r : due) {
    switch (r) {
      case Report::Initialized:
        OnInitializationFinished.Raise();
        break;
      case Report::Finished:
        OnRewardedVideoFinished.Raise();
        break;
      case Report::Closed:
        OnRewardedVideoClosed.Raise();
        break;
      case Report::Failed:
        OnRewardedVideoShowFailed.Raise();
        break;
      case Report::InterClosed:
        OnInterstitialClosed.Raise();
        break;
      case Report::InterFailed:
        OnInterstitialShowFailed.Raise();
        break;
    }
  }
  if (showing_ && auto_ && secondsLeft() <= 0.0) {
    Finish();
    return;
  }
  if (showing_) {
    // Rounded up: 2.4 seconds left shows as 3, and the hook runs only when that whole number
    // changes.
    const int left = static_cast<int>(std::ceil(secondsLeft()));
    if (left != last_overlay_seconds_) {
      last_overlay_seconds_ = left;
      if (auto& hook = OverlayHook()) hook(true, placement_, left);
    }
  }
}

}  // namespace leaf
