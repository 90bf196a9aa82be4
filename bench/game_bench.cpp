// The game's own frame cost (no drawing): the authored room with every zone planted, and a
// generated room of 1 000 planted zones; and rebuilding + writing the save document of that room.
// Goals: under 50 us a frame for the authored room, under 2 ms for 1 000 plants, no heap
// allocation in a steady frame (no bubble or label changing), UpdateData + serialisation of
// 1 000 plants under 2 ms, a whole save of the authored room well under 1 ms (in memory, as the
// browser keeps it).
#include <filesystem>

#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"
#include "content/room.hpp"
#include "platform/app.hpp"
#include "platform/camera.hpp"
#include "platform/render.hpp"
#include "platform/resources.hpp"
#include "platform/rest.hpp"
#include "platform/screen.hpp"
#include "platform/storage.hpp"
#include "state/saves.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace {

using Velmo::Saves::Saves;

void Plant(PlantZone& zone, int type) {
  leaf::GameObject* root = zone.PlantRoot() ? zone.PlantRoot() : &zone.gameObject();
  leaf::GameObject* o = leaf::Resources::Instantiate("Prefabs/Plant", root);
  o->GetComponent<::Plant>()->Load(static_cast<world_enums::PlantType>(1 + type % 9),
                                   world_enums::PotType::Pot_0, &zone);
}

// Every producer has its bubble up and waits for a tap: nothing changes from frame to frame.
void Settle(leaf::App& app) {
  for (int i = 0; i < 60 * 20; ++i)
    app.Tick(1.0 / 60);
}

void Measure(benchmark::State& state, leaf::App& app) {
  const size_t before = bench::allocations.load();
  int64_t frames = 0;
  for (auto _ : state) {
    app.Tick(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
}

// The authored room with every piece built and every zone planted.
int PlantAuthoredRoom(leaf::App& app) {
  Saves::TutorialStep() = -1;  // the room as it plays after the guide
  content::BootGame(app);
  Level* level = Map::Instance()->CurrentLevel.Get();
  int n = 0;
  for (auto& r : level->Racks) {
    r->Unlock(false);
    for (Shelf* s : r->Shelves())
      s->Unlock(false);
    for (PlantZone* z : r->Zones())
      Plant(*z, n++);
  }
  for (auto& s : level->Stands) {
    s->Unlock(false);
    Plant(*s->GetPlantZone(), n++);
  }
  return n;
}

// How many of the room's plants stand on the screen (their pots' centres), as the camera sees
// them.
int PlantsOnScreen() {
  leaf::Camera* cam = leaf::Camera::main();
  Level* level = Map::Instance() ? Map::Instance()->CurrentLevel.Get() : nullptr;
  if (!cam || !level) return 0;
  int n = 0;
  for (::Plant* plant : level->AllPlants()) {
    const glm::vec3 s = cam->WorldToScreenPoint(plant->transform().position());
    n += s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(leaf::Screen::width()) &&
         s.y <= static_cast<float>(leaf::Screen::height());
  }
  return n;
}

// The draw list of a settled room, built as a frame's last step builds it, with a frame of the
// game between two builds as on the page (its plants sway, its bubbles bob: each list differs
// from the last). The game's frame is left out of the time, and its allocations are counted
// apart. The room is kept awake, as under a player's eyes (leaf::Rest).
void MeasureDraw(benchmark::State& state, leaf::App& app) {
  leaf::Renderer::Build();  // the first frame makes what the steady ones keep
  size_t in_draw = 0, in_tick = 0;
  int64_t frames = 0;
  size_t commands = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t tick_from = bench::allocations.load();
    leaf::Rest::Wake();
    app.Tick(1.0 / 60);
    in_tick += bench::allocations.load() - tick_from;
    state.ResumeTiming();
    const size_t draw_from = bench::allocations.load();
    commands = static_cast<size_t>(leaf::Renderer::Build().commandCount());
    in_draw += bench::allocations.load() - draw_from;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(in_draw) / static_cast<double>(frames);
  state.counters["tick_allocs_per_frame"] =
      static_cast<double>(in_tick) / static_cast<double>(frames);
  state.counters["commands"] = static_cast<double>(commands);
  state.counters["plants_on_screen"] = PlantsOnScreen();
}

void BM_PlantedRoomDraw(benchmark::State& state) {
  leaf::App app;
  PlantAuthoredRoom(app);
  Settle(app);
  MeasureDraw(state, app);
}

// A frame of the same room when nothing changed since the last painted one, as the page asks for
// it: what the drawing reads is gathered and compared, and no list is made.
void BM_PlantedRoomStillFrame(benchmark::State& state) {
  leaf::App app;
  PlantAuthoredRoom(app);
  Settle(app);
  leaf::Renderer::BuildIfChanged();  // the list painted last
  const size_t before = bench::allocations.load();
  int64_t frames = 0, made = 0;
  for (auto _ : state) {
    made += leaf::Renderer::BuildIfChanged() != nullptr;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
  state.counters["lists_made"] = static_cast<double>(made);
}

void BM_AuthoredRoomFrame(benchmark::State& state) {
  leaf::App app;
  const int n = PlantAuthoredRoom(app);
  Settle(app);
  state.counters["plants"] = n;
  Measure(state, app);
}

// One whole save of the planted authored room, as the game makes it within a second of every
// change: the document rebuilt from the room, then the unit (journal, both files, both
// backups) committed. In memory, as in the browser; arg 1 on a real folder, with its flushes.
void BM_AuthoredRoomSave(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "leafnook-bench-save";
  std::filesystem::remove_all(folder);
  leaf::AppOptions options;
  if (state.range(0) == 1) options.data = std::make_unique<leaf::FolderStore>(folder);
  leaf::App app(std::move(options));
  PlantAuthoredRoom(app);
  Settle(app);
  for (auto _ : state) {
    Saves::UpdateData();
    Saves::AddGold(1);  // something changed, as after a collected bubble
    if (!Saves::Save()) state.SkipWithError("the save failed");
  }
  std::filesystem::remove_all(folder);
}

// 100 racks of 10 zones, each planted, all in view.
leaf::GameObject* BigRoom() {
  content::RegisterTemplates();
  content::BuildHud();
  leaf::GameObject* cam = leaf::GameObject::Create("Camera");
  // Far enough back for all 1 000 plants to stand on the upright screen (the benchmark counts
  // them: plants_on_screen).
  cam->transform().SetLocalPosition({-0.75f, 14, -66});
  cam->AddComponent<leaf::Camera>()->SetFieldOfView(40);
  leaf::GameObject* map = leaf::GameObject::Create("Map");
  map->SetActive(false);
  map->AddComponent<Map>();
  leaf::GameObject* l = leaf::GameObject::Create("Level", map);
  l->AddComponent<Level>();
  leaf::GameObject* racks = leaf::GameObject::Create("Racks", l);
  for (int i = 0; i < 100; ++i) {
    leaf::GameObject* r = leaf::GameObject::Create(std::to_string(i), racks);
    r->transform().SetLocalPosition({(i % 10) * 2.5f - 12, (i / 10) * 3.0f, 3});
    r->AddComponent<Rack>()->_openedOnStart = true;
    leaf::GameObject* zones = leaf::GameObject::Create("Zones", r);
    for (int j = 0; j < 10; ++j) {
      leaf::GameObject* z = leaf::GameObject::Create(std::to_string(j), zones);
      z->transform().SetLocalPosition({j * 0.25f - 1.1f, (j % 2) * 1.0f, 0});
      z->AddComponent<PlantZone>()->_openedOnStart = true;
    }
  }
  map->SetActive(true);
  return map;
}

leaf::App* BigRoomApp() {
  auto* app = new leaf::App();
  BigRoom();
  Level* level = Map::Instance()->CurrentLevel.Get();
  int n = 0;
  for (auto& r : level->Racks)
    for (PlantZone* z : r->Zones())
      Plant(*z, n++);
  return app;
}

void BM_ThousandPlantsFrame(benchmark::State& state) {
  std::unique_ptr<leaf::App> app(BigRoomApp());
  Settle(*app);
  Measure(state, *app);
}

void BM_ThousandPlantsDraw(benchmark::State& state) {
  std::unique_ptr<leaf::App> app(BigRoomApp());
  Settle(*app);
  MeasureDraw(state, *app);
}

void BM_UpdateDataAndSerializeThousandPlants(benchmark::State& state) {
  std::unique_ptr<leaf::App> app(BigRoomApp());
  app->Tick(1.0 / 60);
  for (auto _ : state) {
    Saves::UpdateData();
    std::string text = Saves::Serialize(*Saves::Data());
    benchmark::DoNotOptimize(text);
  }
}

}  // namespace

BENCHMARK(BM_AuthoredRoomFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AuthoredRoomSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandPlantsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlantedRoomDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlantedRoomStillFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandPlantsDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateDataAndSerializeThousandPlants)->Unit(benchmark::kMicrosecond);
