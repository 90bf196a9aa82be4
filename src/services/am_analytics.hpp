#pragma once
#include <cstdint>
#include <string>

#include "platform/game_object.hpp"
#include "platform/json.hpp"

// Turns every event of the analytics hub into a reported analytics event: a name with its
// parameters in a fixed order, sent to the reporting SDK and written to the log as
// "[AM] <name> : <compact JSON>". Events raised while no reporter exists are not reported.
class AM_Analytics : public leaf::Component {
 public:
  void OnPlantBought(const std::string& plant);
  void OnPlantUpgrade(const std::string& plant, int32_t level);
  void OnPlantSold(const std::string& plant);
  void OnBuild(const std::string& item);
  void OnOpenSunbeamCatcher();
  void OnAdRewardWatched(const std::string& placement);
  void OnTutorialStep(int32_t step);
  void OnTutorialComplete();
  void OnTutorialStart();
  void OnPressButton(const std::string& buttonName, bool cantOpen);
  void OnLikesCollected(int32_t likes);
  void OnGoldCollected(int32_t gold);
  void Log(const std::string& key, const std::string& data);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Report(const char* name);
  leaf::Json data = leaf::Json::Object();
};
