#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/effects.hpp"
#include "platform/game_object.hpp"
#include "platform/render.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"
#include "state/enums.hpp"
#include "state/saves.hpp"
#include "tasks/daily_tasks.hpp"

class PlantZone;
class GoldReward;

class Pot : public leaf::Component {
 public:
  using Type = world_enums::PotType;
  leaf::Ref<leaf::GameObject> _plantPoint;
  Type MyType = Type::None;
  leaf::GameObject* PlantPoint() const { return _plantPoint ? _plantPoint.Get() : &gameObject(); }
};

// A plant in a zone: its pot, its model, its level (1 to 5) and its upgrade timer, which outlives
// restarts in the preference store.
class Plant : public leaf::Component, public IDailyTaskObservable {
 public:
  using Type = world_enums::PlantType;
  static constexpr int32_t MAX_LEVELS = world_enums::kPlantLevels;

  leaf::Ref<leaf::GameObject> _incomeRoot;
  leaf::Ref<leaf::GameObject> _upgradeArrow;
  leaf::Ref<leaf::Image> _upgradeProgressValue;
  leaf::Ref<leaf::GameObject> _upgradeProgressRoot;
  // The ring's world scale as authored (its canvas units to metres), and the least it shows as
  // on the screen, in CSS pixels, however far off the plant is.
  static constexpr float kRingScale = 0.0025f;
  static constexpr float kRingCss = 24.0f;

  int32_t Level = 1;
  Type MyType = Type::None;
  leaf::Ref<Pot> MyPot;
  leaf::Ref<PlantZone> RackPlantZone;
  std::string ID;
  int64_t LeftToUpgradeTime = 0;

  bool IsActiveUpgradeTimer() const { return UpgradeEndsTime() != 0; }
  // From the upgrade's start until its level has risen. A video clears the timer at once, but
  // the level rises on the plant's next frame: until then the old level and price are stale.
  bool IsUpgrading() const { return IsActiveUpgradeTimer() || level_pending_; }
  // Unix seconds; kept under "Upgrades_" + ID as decimal text, written at once.
  int64_t UpgradeEndsTime() const;
  void SetUpgradeEndsTime(int64_t unix_seconds);

  void Load(Type plant, Pot::Type pot, PlantZone* zone);
  void SetFromSaves(const Velmo::Saves::Saves::PlantData& plantData);
  void SetPot(Pot::Type pot);
  void SetPlant(Type plant);
  void SetGrow(float value, bool force);
  void UpdateGrowView();
  void SetUpgradeProgressPoint(bool tutorial);
  void Upgrade();
  void ForceUpgrade();
  void Sell();
  void Callback_Sell();
  void ShowOutline(bool active);

  float growProgress() const { return _growProgress; }
  leaf::GameObject* model() const { return _plant.Get(); }
  GoldReward* incomeBubble() const;
  // What the next gold bubble pays: type, level and the pot worn.
  int32_t IncomeReward() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  bool IdInUse(const std::string& id) const;
  static void KeepReadable(leaf::Transform& ring);
  leaf::Routine Coroutine_UpgradesRoutine();
  leaf::Routine Coroutine_Income();
  std::string Title() const;

  leaf::Ref<leaf::GameObject> _plant;
  leaf::Ref<leaf::SkinnedMesh> _plantView;
  float _growProgress = 0.0f;
  leaf::Ref<leaf::Animator> _myAnimator;
  leaf::Ref<leaf::Outline> _outline;
  leaf::Ref<GoldReward> income_bubble_;
  bool level_pending_ = false;
  leaf::Tween grow_tween_, pot_tween_;
  // The stored end time, read once per ID: the routine asks twice a second for every plant.
  mutable std::optional<int64_t> ends_cache_;
  mutable std::string ends_cache_id_;
};
