/*
 * Translates enumerators to their names and plant names back to enumerators. Each table is indexed
 * by the enumerator's number, so its entries must stay in the order of the enumeration, with None
 * at 0. The returned views refer to string literals and stay valid for the whole run.
 */
#include "state/enums.hpp"

#include <array>

namespace world_enums {
namespace {
constexpr std::array<std::string_view, 10> kPlants = {"None",    "Plant_0", "Plant_1", "Plant_2",
                                                      "Plant_3", "Plant_4", "Plant_5", "Plant_6",
                                                      "Plant_7", "Plant_8"};
constexpr std::array<std::string_view, 5> kPots = {"None", "Pot_0", "Pot_1", "Pot_2", "Pot_3"};
constexpr std::array<std::string_view, 6> kBuildings = {"None",  "Shelf",   "Rack",
                                                        "Stand", "Pendant", "SunbeamCatcher"};
constexpr std::array<std::string_view, 4> kCategories = {"None", "Rack", "Stand", "Decoration"};

template <size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, int32_t v) {
  // Numbers outside the table, such as a bad value cast to the enumeration, give an empty view.
  return v >= 0 && v < static_cast<int32_t>(N) ? names[v] : std::string_view{};
}
}  // namespace

std::string_view Name(PlantType t) {
  return Lookup(kPlants, static_cast<int32_t>(t));
}
std::string_view Name(PotType t) {
  return Lookup(kPots, static_cast<int32_t>(t));
}
std::string_view Name(BuildingType t) {
  return Lookup(kBuildings, static_cast<int32_t>(t));
}
std::string_view Name(BuildingCategory c) {
  return Lookup(kCategories, static_cast<int32_t>(c));
}

bool Parse(std::string_view name, PlantType& out) {
  // The match is exact and "None" counts as a name; out is left untouched when nothing matches.
  for (size_t i = 0; i < kPlants.size(); ++i)
    if (kPlants[i] == name) {
      out = static_cast<PlantType>(i);
      return true;
    }
  return false;
}

}  // namespace world_enums
