#pragma once
// The enumerations stored in the save document, by the classes that own them. Their numbers are
// part of the file format: never renumber.
#include <cstdint>
#include <string_view>

namespace world_enums {

enum class PlantType : int32_t {
  None = 0,
  Plant_0 = 1,
  Plant_1 = 2,
  Plant_2 = 3,
  Plant_3 = 4,
  Plant_4 = 5,
  Plant_5 = 6,
  Plant_6 = 7,
  Plant_7 = 8,
  Plant_8 = 9,
};

// A plant's levels run from 1 to this.
constexpr int32_t kPlantLevels = 5;

enum class PotType : int32_t { None = 0, Pot_0 = 1, Pot_1 = 2, Pot_2 = 3, Pot_3 = 4 };

enum class ZoneStatus : int32_t { Locked = 0, Available = 1, Unavailable = 2 };

// Racks, shelves and stands share the two-state status.
enum class PieceStatus : int32_t { Locked = 0, Available = 1 };

enum class StandType : int32_t { Stand = 0, Pendant = 1 };

enum class BuildingCategory : int32_t { None = 0, Rack = 1, Stand = 2, Decoration = 3 };

enum class BuildingType : int32_t {
  None = 0,
  Shelf = 1,
  Rack = 2,
  Stand = 3,
  Pendant = 4,
  SunbeamCatcher = 5,
};

// The enumerator's own name, as resource paths and preference keys spell it ("Plant_3").
std::string_view Name(PlantType t);
std::string_view Name(PotType t);
std::string_view Name(BuildingType t);
std::string_view Name(BuildingCategory c);
// The enumerator named so, if any.
bool Parse(std::string_view name, PlantType& out);

}  // namespace world_enums
