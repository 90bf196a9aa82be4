#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/function.hpp"

namespace leaf {

enum AdType : int { kInterstitial = 1, kBanner = 2, kRewardedVideo = 4 };

// The ads mediation SDK as the game sees it. Its reports never arrive inside a call the game
// makes: they are queued and raised at the start of a later frame, as a real SDK's callbacks
// arrive whenever the network says so.
class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // The app's SDK (the test provider unless another is installed).
  static AdsSdk& Instance();
  static void Install(std::unique_ptr<AdsSdk> sdk);

  Event<> OnInitializationFinished;
  Event<> OnRewardedVideoFinished;
  Event<> OnRewardedVideoClosed;
  Event<> OnRewardedVideoShowFailed;
  Event<> OnInterstitialClosed;
  Event<> OnInterstitialShowFailed;

  virtual void SetLogLevelVerbose(bool verbose) = 0;
  virtual void Initialize(const std::string& app_key, int ad_types) = 0;
  virtual void SetAutoCache(int ad_types, bool on) = 0;
  virtual bool IsLoaded(AdType type) const = 0;
  virtual void Show(AdType type, const std::string& placement) = 0;
  virtual void ShowTestScreen() = 0;
  // Called by the app at the start of each frame: raises what was reported since the last one.
  virtual void Update() = 0;
};

// Stands in for a real network: videos are always there while fill is on, and a shown video
// finishes and closes by itself after 3 s of real time while auto is on. Tests and scripts say
// finish / close / fail themselves with auto off. On the web a "test video" overlay shows while a
// video plays.
class TestAdsProvider final : public AdsSdk {
 public:
  static constexpr double kAutoSeconds = 3.0;

  void SetLogLevelVerbose(bool verbose) override { verbose_ = verbose; }
  void Initialize(const std::string& app_key, int ad_types) override;
  void SetAutoCache(int ad_types, bool on) override;
  bool IsLoaded(AdType type) const override;
  void Show(AdType type, const std::string& placement) override;
  void ShowTestScreen() override;
  void Update() override;

  void SetFill(bool on) { fill_ = on; }
  void SetAuto(bool on) { auto_ = on; }
  bool fill() const { return fill_; }
  bool autoPlay() const { return auto_; }
  bool initialized() const { return initialized_; }
  // The video on screen: finish reports finished then closed; close reports closed alone (the
  // player gave up); fail reports that it could not be shown. False when no video is showing.
  bool Finish() { return End(Outcome::Finished); }
  bool Close() { return End(Outcome::Closed); }
  bool Fail() { return End(Outcome::Failed); }

  bool showing() const { return showing_ != 0; }
  // The provider's own test screen (fill, auto, what was shown), open until closed.
  bool testScreenOpen() const { return test_screen_; }
  void CloseTestScreen() { test_screen_ = false; }
  const std::string& placement() const { return placement_; }
  double secondsLeft() const;
  int shownCount() const { return shown_; }

  // The page draws the overlay from this: showing, placement, whole seconds left.
  static leaf::Function<void(bool, const std::string&, int)>& OverlayHook();

 private:
  bool test_screen_ = false;
  enum class Report { Initialized, Finished, Closed, Failed, InterClosed, InterFailed };
  enum class Outcome { Finished, Closed, Failed };
  bool End(Outcome outcome);
  void Queue(Report r) { reports_.push_back(r); }
  void EndShow();

  bool verbose_ = false, initialized_ = false;
  bool fill_ = true, auto_ = true;
  int auto_cache_ = 0;
  int showing_ = 0;  // the AdType on screen, 0 when none
  double shown_at_ = 0.0;
  int shown_ = 0;
  int last_overlay_seconds_ = -1;
  std::string placement_;
  std::vector<Report> reports_;
};

}  // namespace leaf
