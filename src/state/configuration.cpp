/*
 * Reads the balance record from JSON and answers questions about prices, rewards, presets and
 * timers. Data loads the record on first use and keeps it in a per-run cache, which Reload fills
 * again and Replace overwrites. Missing numbers fall back to defaults, and only text that is not a
 * JSON object is reported as an error. The formulas are fixed arithmetic, except that the gold
 * reward with a pot also looks up the cached record.
 */
#include "state/configuration.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/app.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace {

using json = leaf::Json;
using namespace world_enums;

// The record is the run's: a balance put in place by Replace ends with its App.
struct Loaded {
  static constexpr std::string_view kRunState = "configuration";
  std::optional<Configuration> record;
};
std::optional<Configuration>& Cache() {
  return leaf::Context<Loaded>().record;
}

std::string Text(const json& j, const char* key) {
  return j[key].AsString();
}
// A number of the other kind is converted as a cast would (a fraction cut toward zero).
template <class T>
T Number(const json& j, const char* key, T fallback = T{}) {
  const json& v = j[key];
  if (v.is_int()) return static_cast<T>(v.AsInt());
  if (v.is_number()) {
    // A fraction meant for an integer field is held within T's limits before the cast:
    // 5000000000.5 read as int32_t gives 2147483647.
    if constexpr (std::is_integral_v<T>)
      return static_cast<T>(std::clamp<int64_t>(v.AsInt(), std::numeric_limits<T>::min(),
                                                std::numeric_limits<T>::max()));
    else
      return static_cast<T>(v.AsDouble());
  }
  return fallback;
}
// A missing key gives the enumerator numbered 0.
template <class E>
E Enum(const json& j, const char* key) {
  return static_cast<E>(Number<int32_t>(j, key));
}
// Starts from the default and overwrites only the numbers that are there: with 0, 0, 0, 1 as
// default, the list [0.5, "x", 0.2] gives 0.5, 0, 0.2, 1. Entries past N are ignored.
template <int N>
glm::vec<N, float> Floats(const json& j, const char* key, glm::vec<N, float> v) {
  const json& list = j[key];
  for (int i = 0; i < N && static_cast<size_t>(i) < list.size(); ++i)
    if (list[i].is_number()) v[i] = static_cast<float>(list[i].AsDouble());
  return v;
}
glm::vec4 Color(const json& j, const char* key) {
  return Floats<4>(j, key, {0, 0, 0, 1});
}
glm::vec3 Vec3(const json& j, const char* key) {
  return Floats<3>(j, key, glm::vec3(0.0f));
}
// Elements that are not objects are skipped, so positions in the record can differ from those in
// the file.
template <class F>
void Each(const json& j, const char* key, F f) {
  for (const json& e : j[key].elements())
    if (e.is_object()) f(e);
}

}  // namespace

// On bad text the defaults come back and `error`, if given, says why. On success `error` is left
// untouched, so Reload passes an empty string and tests it afterwards.
Configuration Configuration::FromJson(const std::string& text, std::string* error) {
  Configuration c;
  leaf::JsonError problem;
  const auto parsed = json::Parse(text, &problem);
  if (!parsed || !parsed->is_object()) {
    if (error)
      *error = parsed ? "it is not a JSON object" : "it is not JSON: " + problem.Describe();
    return c;
  }
  const json& j = *parsed;
  c.UseUpgradesTimer = j["UseUpgradesTimer"].AsBool(c.UseUpgradesTimer);
  // A list member that is not a list reads as an empty one; a fraction is cut toward zero.
  for (const json& t : j["UpgradeTimers"].elements())
    c.UpgradeTimers.push_back(t.AsInt());
  Each(j, "Plants", [&](const json& e) {
    // The values are matched by position, so their order has to follow the preset's own.
    c.Plants.push_back({Text(e, "Title"), Enum<PlantType>(e, "Type"), Text(e, "Icon"),
                        Number<int32_t>(e, "BaseIncome"), Number<int32_t>(e, "Price")});
  });
  Each(j, "Pots", [&](const json& e) {
    c.Pots.push_back({Text(e, "Title"), Enum<PotType>(e, "Type"), Text(e, "Icon"),
                      Number<float>(e, "IncomeMult")});
  });
  Each(j, "Tasks", [&](const json& e) {
    c.Tasks.push_back(
        {Text(e, "Title"), Number<int32_t>(e, "Price"), Number<int32_t>(e, "maxCount")});
  });
  Each(j, "Buildings", [&](const json& e) {
    c.Buildings.push_back({Text(e, "Title"), Text(e, "Description"),
                           Enum<BuildingCategory>(e, "Category"), Enum<BuildingType>(e, "Type"),
                           Text(e, "Icon"), Number<int32_t>(e, "Price")});
  });
  // Without this object the record keeps its initial zone colours; with it, a colour that is
  // missing becomes opaque black.
  if (const json& z = j["_zoneColors"]; z.is_object())
    c._zoneColors = {Color(z, "Locked"), Color(z, "Available"), Color(z, "ContainsPlant")};
  c.SunbeamCatcherTimer = Number<float>(j, "SunbeamCatcherTimer");
  Each(j, "_cameraPoints", [&](const json& e) {
    c._cameraPoints.push_back(
        {Enum<CameraPointType>(e, "Type"), Vec3(e, "Point"), Number<float>(e, "Zoom")});
  });
  return c;
}

const Configuration& Configuration::Data() {
  // Reload leaves a record in the cache on every path, so the dereference below holds. A caller
  // that keeps the reference sees its contents change on a later Reload or Replace.
  if (!Cache()) Reload();
  return *Cache();
}

void Configuration::Reload() {
  std::string error;
  auto text = leaf::Resources::ReadText("Configuration");
  if (!text) {
    leaf::Log::Error("The balance configuration \"Configuration\" was not found");
    // An empty record, not an empty cache, keeps Data from repeating the read and the error at
    // each call.
    Cache() = Configuration{};
    return;
  }
  Cache() = FromJson(*text, &error);
  if (!error.empty()) leaf::Log::Error("The balance configuration could not be read: {}", error);
}

void Configuration::Replace(Configuration record) {
  Cache() = std::move(record);
}

std::string Configuration::FILE_PATCH() {
  return leaf::App::Current().data().Describe() + "/saves";
}

// The first match wins, and a type that is not listed gives a default preset instead of an error;
// plants and pots below work the same way.
Configuration::CameraPointPreset Configuration::GetCameraPoint(CameraPointType type) const {
  for (const auto& p : _cameraPoints)
    if (p.Type == type) return p;
  return {};
}

Configuration::PlantInfoPreset Configuration::GetPlantInfo(PlantType plant) const {
  for (const auto& p : Plants)
    if (p.Type == plant) return p;
  return {};
}

Configuration::PotInfoPreset Configuration::GetPotInfo(PotType pot) const {
  for (const auto& p : Pots)
    if (p.Type == pot) return p;
  return {};
}

glm::vec4 Configuration::GetZoneColor(ZoneStatus status) const {
  switch (status) {
    case ZoneStatus::Locked:
      return _zoneColors.Locked;
    case ZoneStatus::Available:
      return _zoneColors.Available;
    case ZoneStatus::Unavailable:
      return _zoneColors.ContainsPlant;
  }
  return {0, 0, 0, 1};
}

int64_t Configuration::UpgradeTimer(int32_t level) const {
  // Levels index the list from 0, and a level outside it has no wait.
  return level >= 0 && level < static_cast<int32_t>(UpgradeTimers.size()) ? UpgradeTimers[level]
                                                                          : 0;
}

// 32-bit arithmetic as the rules state it; the game's levels and counts keep it far from overflow.
int32_t Configuration::Formulas::GetPlantUpgradePrice(PlantType, int32_t level) {
  // Level 1 gives 20, level 2 gives 60 and level 3 gives 120.
  return (level * 10 + 10) * level;
}
int32_t Configuration::Formulas::GetPlantSellReward(PlantType, int32_t level) {
  return level * 3;
}
int32_t Configuration::Formulas::GetLevelLikesReward(int32_t plantsCount) {
  return plantsCount * 3 + 3;
}
int32_t Configuration::Formulas::GetRackLikesReward(int32_t plantsCount) {
  return plantsCount * 5 + 5;
}
int32_t Configuration::Formulas::GetShelfPrice() {
  return 500;
}
int32_t Configuration::Formulas::GetPlantGoldReward(PlantType plant, int32_t level) {
  static constexpr float kMultipliers[9] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
  const int32_t n = static_cast<int32_t>(plant);
  // Types 1 to 9 use the table, so type 1 pays 11 a level and type 9 pays 19; other numbers pay
  // 10.
  const float m = n >= 1 && n <= 9 ? kMultipliers[n - 1] : 10.0f;
  const float product = m * static_cast<float>(level);
  return static_cast<int32_t>(std::nearbyint(product));  // ties to even, the default mode
}
int32_t Configuration::Formulas::GetPlantGoldReward(PlantType plant, int32_t level, PotType pot) {
  const int32_t base = GetPlantGoldReward(plant, level);
  // May load the record on first use. The test below is a negation so that NaN also counts as no
  // multiplier.
  const float mult = Data().GetPotInfo(pot).IncomeMult;
  // A pot that is not in the record (or has no multiplier) pays the plain bubble.
  if (!(mult > 0.0f) || mult == 1.0f) return base;
  // Halves round up here, unlike in the plain reward: type 1 at level 1 pays 11, and a multiplier
  // of 1.5 makes that 16.5, which ties to even would turn into 16.
  const double paid = std::floor(static_cast<double>(base) * mult + 0.5);  // 16.5 pays 17
  // Clamped before the cast, because converting a double outside the range of int32_t is
  // undefined.
  return static_cast<int32_t>(std::clamp<double>(paid, 0.0, INT32_MAX));
}
float Configuration::Formulas::GetPlantIncomeTime(PlantType) {
  return 10.0f;
}
