#pragma once
#include <memory>
#include <vector>

#include "platform/routine.hpp"
#include "platform/singleton.hpp"
#include "state/saves.hpp"
#include "tasks/daily_tasks.hpp"
#include "world/furniture.hpp"

class Level;
class LikeReward;

// The room's current level, or null while there is none.
Level* CurrentLevel();

// The entry to the room: Map::Instance()->CurrentLevel.
class Map : public leaf::Singleton<Map> {
 public:
  leaf::Ref<Level> CurrentLevel;
  void LoadLevel();
  int CreationOrder() const override { return -300; }

 protected:
  void OnCreate() override;
};

// The room: its furniture, its daily tasks, and whether it starts fresh or from the save.
class Level : public leaf::Component {
 public:
  struct BuildingPointsPreset {
    leaf::Ref<BuildingPoint> SunbeamCatcher;
  };

  leaf::Ref<leaf::GameObject> _likesPoint;
  BuildingPointsPreset _buildingPoints;
  std::vector<leaf::Ref<Rack>> Racks;
  std::vector<leaf::Ref<Stand>> Stands;
  std::vector<leaf::Ref<BuildingPoint>> BuildingPoints;
  std::shared_ptr<TaskList> tasks = std::make_shared<TaskList>();
  DailyTasks dailyTasks;

  BuildingPoint* GetBuildingPoint(world_enums::BuildingCategory type) const;
  void ShowPlantZones(bool active);
  // The first zone of the first rack: the only one the tutorial's first step uses.
  PlantZone* FirstZone() const;
  void ShowAvailablePlantZones(const Plant& plant);
  // Placement of a bought plant: every zone it may take now shows green, the others their own
  // status (the tutorial's first step shows its one zone).
  void ShowPlacementZones(const Plant& plant);
  // A zone in the room where a plant of this type, bought now, could be placed: bought, empty,
  // allowed by its restrictions, and during the tutorial's first step the first zone.
  bool HasFreeZone(world_enums::PlantType type) const;
  // Zones in the room still for sale.
  int32_t ZonesForSale() const;
  // The zones a plant in hand may be put in now: in the room, empty or its own, allowed by the
  // zones' rules for its type and level, and bought (a plant moved may go to one for sale too).
  std::vector<PlantZone*> ZonesFor(const Plant& plant, bool with_for_sale = false) const;

  // The upgrades whose timers ended while the game was closed: found as the room is restored,
  // the plants finish them on their first frames.
  struct FinishedUpgrade {
    world_enums::PlantType plant;
    int32_t level;  // the new one
  };
  const std::vector<FinishedUpgrade>& UpgradesFinishedWhileAway() const { return finished_away_; }

  // Every plant standing in the room, racks first, in zone order.
  std::vector<Plant*> AllPlants() const;
  // The save document of the room as it stands.
  std::shared_ptr<Velmo::Saves::Saves::DataPreset> BuildDocument() const;

  int CreationOrder() const override { return -200; }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  leaf::Routine Coroutine_FirstSave();
  leaf::Routine Coroutine_LikesSpawner();
  void RestorePlant(PlantZone& zone, const Velmo::Saves::Saves::ZoneData& data);
  void Restore();
  // Drops what the document holds beyond this room's own layout, with a log line each.
  void TrimToRoom(Velmo::Saves::Saves::DataPreset& doc) const;
  leaf::Ref<LikeReward> bubble_;
  std::vector<FinishedUpgrade> finished_away_;
};
