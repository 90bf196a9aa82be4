// Writing and reading the save document of a big room: 1 000 planted zones on 100 racks, plus
// stands and tasks. Goal: the serialisation of 1 000 plants well under 2 ms (the rebuild of the
// document from a live room comes with the room itself).
#include <benchmark/benchmark.h>

#include "platform/prefs.hpp"
#include "platform/storage.hpp"
#include "state/saves.hpp"

namespace {

using Velmo::Saves::Saves;

Saves::DataPreset BigRoom() {
  Saves::DataPreset d;
  for (int r = 0; r < 100; ++r) {
    auto rack = std::make_shared<Saves::RackData>();
    rack->Status = world_enums::PieceStatus::Available;
    for (int z = 0; z < 10; ++z) {
      auto zone = std::make_shared<Saves::ZoneData>();
      zone->Status = world_enums::ZoneStatus::Unavailable;
      zone->Plant->Plant = static_cast<world_enums::PlantType>(1 + (r + z) % 9);
      zone->Plant->Pot = world_enums::PotType::Pot_0;
      zone->Plant->Level = 1 + z % 5;
      zone->Plant->ZoneId = z;
      zone->Plant->Id = "plant-" + std::to_string(r * 10 + z);
      rack->Zones.push_back(zone);
    }
    for (int s = 0; s < 3; ++s)
      rack->Shelves.push_back(std::make_shared<Saves::ShelfData>());
    d.Racks.push_back(rack);
  }
  for (int i = 0; i < 3; ++i)
    d.Tasks->push_back(std::make_shared<Task>());
  return d;
}

void BM_SerializeThousandPlants(benchmark::State& state) {
  const Saves::DataPreset d = BigRoom();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = Saves::Serialize(d);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ParseThousandPlants(benchmark::State& state) {
  const std::string text = Saves::Serialize(BigRoom());
  for (auto _ : state) {
    auto d = Saves::Parse(text);
    benchmark::DoNotOptimize(d);
  }
}

}  // namespace

BENCHMARK(BM_SerializeThousandPlants)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseThousandPlants)->Unit(benchmark::kMicrosecond);

// The preference store with many keys (50 000 upgrade timers, say): loading and writing it grow
// with the store, not its square.
static void BM_PreferencesManyKeys(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  leaf::MemoryStore store;
  {
    leaf::PreferenceStore prefs(store);
    for (int i = 0; i < keys; ++i)
      prefs.SetString("Upgrades_Plant_" + std::to_string(i), std::to_string(1797933600 + i));
    prefs.Flush();
  }
  for (auto _ : state) {
    leaf::PreferenceStore prefs(store);
    prefs.Load();
    prefs.SetInt("Gold", static_cast<int32_t>(state.iterations()));
    prefs.Flush();
  }
  state.counters["keys"] = keys;
}
BENCHMARK(BM_PreferencesManyKeys)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
