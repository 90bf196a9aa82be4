/*
 * Listens to the analytics hub and turns each event into a named report with JSON parameters. A
 * handler fills the shared member data and then calls Report, which sends it to the SDK and logs
 * it. Because data is shared, each handler must replace it before reporting. OnCreate and
 * OnDestroy must list the same handlers, so a new event needs a line in both.
 */
#include "services/am_analytics.hpp"

#include "platform/analytics.hpp"
#include "platform/log.hpp"
#include "services/analytics_hub.hpp"

using Velmo::Analytics::Analytics;

// The twelve handlers, attached and detached in the hub's declaration order.
void AM_Analytics::OnCreate() {
  data = leaf::Json::Object();
  Analytics::OnPlantBought.Add(this, &AM_Analytics::OnPlantBought);
  Analytics::OnPlantUpgrade.Add(this, &AM_Analytics::OnPlantUpgrade);
  Analytics::OnPlantSold.Add(this, &AM_Analytics::OnPlantSold);
  Analytics::OnBuild.Add(this, &AM_Analytics::OnBuild);
  Analytics::OnOpenSunbeamCatcher.Add(this, &AM_Analytics::OnOpenSunbeamCatcher);
  Analytics::OnAdRewardWatched.Add(this, &AM_Analytics::OnAdRewardWatched);
  Analytics::OnTutorialStep.Add(this, &AM_Analytics::OnTutorialStep);
  Analytics::OnTutorialComplete.Add(this, &AM_Analytics::OnTutorialComplete);
  Analytics::OnTutorialStart.Add(this, &AM_Analytics::OnTutorialStart);
  Analytics::OnPressButton.Add(this, &AM_Analytics::OnPressButton);
  Analytics::OnLikesCollected.Add(this, &AM_Analytics::OnLikesCollected);
  Analytics::OnGoldCollected.Add(this, &AM_Analytics::OnGoldCollected);
}

// The hub's events are static and do not belong to this component, so a handler left attached
// could be called on a destroyed object.
void AM_Analytics::OnDestroy() {
  Analytics::OnPlantBought.Remove(this, &AM_Analytics::OnPlantBought);
  Analytics::OnPlantUpgrade.Remove(this, &AM_Analytics::OnPlantUpgrade);
  Analytics::OnPlantSold.Remove(this, &AM_Analytics::OnPlantSold);
  Analytics::OnBuild.Remove(this, &AM_Analytics::OnBuild);
  Analytics::OnOpenSunbeamCatcher.Remove(this, &AM_Analytics::OnOpenSunbeamCatcher);
  Analytics::OnAdRewardWatched.Remove(this, &AM_Analytics::OnAdRewardWatched);
  Analytics::OnTutorialStep.Remove(this, &AM_Analytics::OnTutorialStep);
  Analytics::OnTutorialComplete.Remove(this, &AM_Analytics::OnTutorialComplete);
  Analytics::OnTutorialStart.Remove(this, &AM_Analytics::OnTutorialStart);
  Analytics::OnPressButton.Remove(this, &AM_Analytics::OnPressButton);
  Analytics::OnLikesCollected.Remove(this, &AM_Analytics::OnLikesCollected);
  Analytics::OnGoldCollected.Remove(this, &AM_Analytics::OnGoldCollected);
}

// Sends whatever data holds at this moment, so it must be called after the assignment. Without an
// SDK instance the sending is skipped, but the log line is still written.
void AM_Analytics::Report(const char* name) {
  if (leaf::AnalyticsSdk* sdk = leaf::AnalyticsSdk::Instance()) sdk->ReportEvent(name, data);
  Log(name, data.Dump());
}

// For key plant_sold and a plant called fern, the line reads [AM] plant_sold : {"plant":"fern"}.
void AM_Analytics::Log(const std::string& key, const std::string& text) {
  leaf::Log::Info("[AM] {} : {}", key, text);
}

void AM_Analytics::OnPlantBought(const std::string& plant) {
  // Assigning a new object drops the previous event's parameters; adding keys to the old one would
  // let a level from an earlier upgrade slip into this report.
  data = leaf::Json::Object({{"plant", plant}});
  Report("plant_bought");
}
void AM_Analytics::OnPlantUpgrade(const std::string& plant, int32_t level) {
  data = leaf::Json::Object({{"plant", plant}, {"level", level}});
  Report("plant_upgrade");
}
void AM_Analytics::OnPlantSold(const std::string& plant) {
  data = leaf::Json::Object({{"plant", plant}});
  Report("plant_sold");
}
void AM_Analytics::OnBuild(const std::string& item) {
  data = leaf::Json::Object({{"item", item}});
  Report("build");
}
void AM_Analytics::OnOpenSunbeamCatcher() {
  // An event without parameters still needs the empty object, or it would repeat those of the
  // event before it.
  data = leaf::Json::Object();
  Report("open_sunbeam_catcher");
}
// AdsManager::OnUpdate raises this after the reward callback has run, with the placement given to
// ShowRewardedAd.
void AM_Analytics::OnAdRewardWatched(const std::string& placement) {
  data = leaf::Json::Object({{"placement", placement}});
  Report("ad_reward_watched");
}
void AM_Analytics::OnTutorialStep(int32_t step) {
  data = leaf::Json::Object({{"step", step}});
  Report("tutorial_step");
}
void AM_Analytics::OnTutorialComplete() {
  data = leaf::Json::Object();
  Report("tutorial_complete");
}
void AM_Analytics::OnTutorialStart() {
  data = leaf::Json::Object();
  Report("tutorial_start");
}
void AM_Analytics::OnPressButton(const std::string& buttonName, bool cantOpen) {
  // The keys and the event name are what the SDK receives, so renaming them changes the reported
  // data, not just this code. cantOpen is passed as a bool, not as a number.
  data = leaf::Json::Object({{"buttonName", buttonName}, {"cantOpen", cantOpen}});
  Report("button_pressed");
}
void AM_Analytics::OnLikesCollected(int32_t likes) {
  // The amount goes out just as it was raised; nothing is summed up here between events.
  data = leaf::Json::Object({{"likes", likes}});
  Report("likes_collected");
}
void AM_Analytics::OnGoldCollected(int32_t gold) {
  data = leaf::Json::Object({{"gold", gold}});
  Report("gold_collected");
}
