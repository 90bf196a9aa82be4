#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/render.hpp"
#include "platform/vector_art.hpp"
#include "state/enums.hpp"

class Plant;
class Rack;
class Shelf;
class Stand;
class HeartTimer;
class LikeReward;

// Pieces are created after the level (which is created after the map): a rack asks the level
// for its sibling racks at creation.
inline constexpr int kFurnitureOrder = -100;

class PlantZone : public leaf::Component {
 public:
  using Status = world_enums::ZoneStatus;
  struct PlantZoneRestrictions {
    world_enums::PlantType Plant = world_enums::PlantType::None;
    int32_t MaxLevel = 0;
  };

  bool _openedOnStart = false;
  leaf::Ref<leaf::GameObject> _plantRoot;
  std::vector<PlantZoneRestrictions> _restrictions;
  // The mark on the spot: its picture says what the spot is (free, for sale, taken), its tint
  // the zone colour.
  leaf::Ref<leaf::VectorArt> _selection;
  leaf::Ref<leaf::GameObject> _priceRoot;
  // The price tag shown with the mark of a spot for sale.
  leaf::Ref<leaf::GameObject> _saleTag;
  leaf::Ref<leaf::GameObject> _priceValueLabel;

  // The piece the zone stands on: a shelf of a rack, or a stand. Until that piece (and the
  // shelf's rack) is built the zone is not in the room: hidden, it cannot be tapped, offered,
  // bought or planted.
  leaf::Ref<Shelf> _ownerShelf;
  leaf::Ref<Stand> _ownerStand;

  Status LastColorStatus = Status::Locked;
  Status MyStatus = Status::Locked;
  leaf::Ref<Rack> OwnerRack;
  leaf::Ref<Plant> PlantInside;

  bool PieceBuilt() const;
  // Shows or hides the zone by whether its piece is built.
  void RedrawPresence();

  leaf::GameObject* PlantRoot() const { return _plantRoot.Get(); }
  void SetPlant(Plant* plant);
  void ClearPlant();
  void Unlock(bool saveAfter);
  void ShowSelection(bool active);
  void ShowAvailableSelection(const Plant& plant);
  Status GetStatusByPlant(const Plant& plant);
  // What GetStatusByPlant answers, without recording it as the zone's colour.
  Status StatusFor(const Plant& plant) const;
  // True when a plant of this type and level may stand here by the zone's restrictions.
  bool Allows(world_enums::PlantType type, int32_t level) const;
  // Placement of a bought plant: green where it may be placed now (bought, empty, allowed),
  // otherwise the zone's own status colour; the colour is recorded as LastColorStatus.
  void ShowPlacementSelection(const Plant& plant);
  void ShowPrice(bool active);
  bool selectionShown() const;

  int CreationOrder() const override { return kFurnitureOrder; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFixedUpdate() override;

 private:
  void Colour(Status status, bool show);
  bool created_ = false;
  // The status whose mark the selection wears: a spot for sale is coloured every fixed step, and
  // its mark is looked up by name only when it changes.
  std::optional<Status> mark_of_;
};

class Shelf : public leaf::Component {
 public:
  using Status = world_enums::PieceStatus;
  bool _openedOnStart = false;
  leaf::Ref<Rack> _ownerRack;                // a shelf shows only on a built rack
  std::vector<leaf::Ref<PlantZone>> _zones;  // the zones standing on it
  leaf::Ref<leaf::GameObject> _selectionObject;
  leaf::Ref<leaf::GameObject> _availableObject;
  Status MyStatus = Status::Locked;

  void Unlock(bool saveAfterUpdate);
  void Redraw();
  void ShowSelection(bool active);
  bool selectionShown() const;
  bool Built() const;  // available, on a built rack
  int CreationOrder() const override { return kFurnitureOrder; }

 protected:
  void OnCreate() override;
  void OnStart() override { Redraw(); }

 private:
  bool created_ = false;
};

class Rack : public leaf::Component {
 public:
  using Status = world_enums::PieceStatus;
  bool _openedOnStart = false;
  leaf::Ref<leaf::GameObject> _lockedObject;
  leaf::Ref<leaf::GameObject> _availableObject;
  std::vector<leaf::Ref<leaf::Shape>> _rackBordersToHide;
  leaf::Ref<leaf::GameObject> _likesPoint;
  Status MyStatus = Status::Locked;

  const std::vector<Shelf*>& Shelves();
  const std::vector<PlantZone*>& Zones();

  void Unlock(bool saveAfter);
  void Redraw();
  void ShowSelection(bool active);
  void ShowPlantZones(bool active);
  void ShowAvailablePlantZones(const Plant& plant);
  void ShowShelvesZones(bool active);
  bool selectionShown() const;
  int32_t GetPlantsCount();
  void RedrawBorders();
  int CreationOrder() const override { return kFurnitureOrder; }

  static constexpr const char* kBorderNormal = "Materials/RackBorderNormal";
  static constexpr const char* kBorderGlass = "Materials/RackBorderGlass";

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  leaf::Routine Coroutine_LikesSpawner();
  std::vector<Shelf*> shelves_;
  std::vector<PlantZone*> zones_;
  bool shelves_read_ = false, zones_read_ = false;
};

class Stand : public leaf::Component {
 public:
  using Status = world_enums::PieceStatus;
  using Type = world_enums::StandType;
  bool _openedOnStart = false;
  Type _myType = Type::Stand;
  leaf::Ref<leaf::GameObject> _lockedObject;
  leaf::Ref<leaf::GameObject> _availableObject;
  Status MyStatus = Status::Locked;

  Type MyType() const { return _myType; }
  PlantZone* GetPlantZone();

  void Unlock(bool saveAfter);
  void Redraw();
  void ShowSelection(bool active);
  bool selectionShown() const;
  void ShowPlantZone(bool active);
  void ShowAvailablePlantZones(const Plant& plant);
  int CreationOrder() const override { return kFurnitureOrder; }

 protected:
  void OnCreate() override;

 private:
  leaf::Ref<PlantZone> zone_;
  bool zone_read_ = false;
};

class BuildingPoint : public leaf::Component {
 public:
  int32_t _id = 0;
  leaf::Ref<leaf::GameObject> _cameraPoint;
  leaf::Ref<leaf::GameObject> _objectPoint;
  world_enums::BuildingType ObjectType = world_enums::BuildingType::None;
  leaf::Ref<leaf::GameObject> _object;
  // Placed but not yet paid for (the building shop's question is up): not in the save document.
  bool AwaitingConfirmation = false;

  int32_t ID() const { return _id; }
  leaf::GameObject* CameraPoint() const { return _cameraPoint.Get(); }
  bool ObjectExist() const { return _object.present(); }
  void Set(world_enums::BuildingType type);
  void Clear();
  int CreationOrder() const override { return kFurnitureOrder; }
};
