#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "state/enums.hpp"
#include "state/task.hpp"

// The balance record, authored in resources/Configuration.json and read everywhere through
// Configuration::Data().
class Configuration {
 public:
  enum class CameraPointType : int32_t {
    None = 0,
    FirstRack = 1,
    SecondRack = 2,
    TwoRacks = 3,
    Stands = 4,
    Pendants = 5,
    SunbeamCatcher = 6,
    Start = 7,
  };

  struct PlantInfoPreset {
    std::string Title;
    world_enums::PlantType Type = world_enums::PlantType::None;
    std::string Icon;
    int32_t BaseIncome = 0;
    int32_t Price = 0;
  };
  struct PotInfoPreset {
    std::string Title;
    world_enums::PotType Type = world_enums::PotType::None;
    std::string Icon;
    float IncomeMult = 0.0f;
  };
  struct DailyTasksPreset {
    std::string Title;
    int32_t Price = 0;
    int32_t maxCount = 0;
  };
  struct BuildingInfoPreset {
    std::string Title;
    std::string Description;
    world_enums::BuildingCategory Category = world_enums::BuildingCategory::None;
    world_enums::BuildingType Type = world_enums::BuildingType::None;
    std::string Icon;
    int32_t Price = 0;
  };
  struct ZoneColorPreset {
    glm::vec4 Locked{0, 0, 0, 1};
    glm::vec4 Available{0, 0, 0, 1};
    glm::vec4 ContainsPlant{0, 0, 0, 1};
  };
  struct CameraPointPreset {
    CameraPointType Type = CameraPointType::None;
    glm::vec3 Point{0.0f};
    float Zoom = 0.0f;
  };

  bool UseUpgradesTimer = false;
  std::vector<int64_t> UpgradeTimers;
  std::vector<PlantInfoPreset> Plants;
  std::vector<PotInfoPreset> Pots;
  std::vector<DailyTasksPreset> Tasks;
  std::vector<BuildingInfoPreset> Buildings;
  float SunbeamCatcherTimer = 0.0f;

  // The loaded record. A missing or broken file logs an error and gives an empty record, so the
  // game runs (with nothing to buy) instead of failing.
  static const Configuration& Data();
  static void Reload();
  // Puts another record in place until the next Reload (balance experiments, tests).
  static void Replace(Configuration record);
  // The save file's path for log lines and tools: the data folder followed by "/saves".
  static std::string FILE_PATCH();

  CameraPointPreset GetCameraPoint(CameraPointType type) const;
  PlantInfoPreset GetPlantInfo(world_enums::PlantType plant) const;
  // The record of a pot type; an empty one (no multiplier) when the record has none.
  PotInfoPreset GetPotInfo(world_enums::PotType pot) const;
  glm::vec4 GetZoneColor(world_enums::ZoneStatus status) const;

  // An upgrade timer length by the level before the upgrade; 0 outside the table.
  int64_t UpgradeTimer(int32_t level) const;

  static Configuration FromJson(const std::string& text, std::string* error);

  ZoneColorPreset _zoneColors;
  std::vector<CameraPointPreset> _cameraPoints;

  // The balance rules that live in code.
  class Formulas {
   public:
    static int32_t GetPlantUpgradePrice(world_enums::PlantType type, int32_t level);
    static int32_t GetPlantSellReward(world_enums::PlantType type, int32_t level);
    static int32_t GetLevelLikesReward(int32_t plantsCount);
    static int32_t GetRackLikesReward(int32_t plantsCount);
    static int32_t GetShelfPrice();
    static int32_t GetPlantGoldReward(world_enums::PlantType plant, int32_t level);
    // The bubble a plant in that pot offers: the plain bubble times the pot's IncomeMult,
    // rounded half up.
    static int32_t GetPlantGoldReward(world_enums::PlantType plant, int32_t level,
                                      world_enums::PotType pot);
    static float GetPlantIncomeTime(world_enums::PlantType plant);
  };
};
