#include "world/level.hpp"

#include <algorithm>
#include <set>

#include "hud/hud.hpp"
#include "platform/analytics.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "state/configuration.hpp"
#include "world/plant.hpp"
#include "world/room_hooks.hpp"

using leaf::GameObject;
using Velmo::Saves::Saves;
using world_enums::PieceStatus;
using world_enums::PlantType;

// ---- Map ----

void Map::OnCreate() {
  Singleton<Map>::OnCreate();
  LoadLevel();
}

void Map::LoadLevel() {
  // The map is created before the level, so CurrentLevel is already set when the restore unlocks
  // racks and Rack::Redraw looks for their siblings through it.
  CurrentLevel = gameObject().GetComponentInChildren<Level>();
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
}

// ---- Level ----

void Level::OnCreate() {
  for (Rack* r : GetComponentsInChildren<Rack>(true))
    Racks.push_back(r);
  for (Stand* s : GetComponentsInChildren<Stand>(true))
    Stands.push_back(s);
  for (BuildingPoint* b : GetComponentsInChildren<BuildingPoint>(true))
    BuildingPoints.push_back(b);
  // Saves keeps the builder beyond this call, so it holds a Ref and checks it each time, answering
  // null when the level is gone.
  leaf::Ref<Level> self = this;
  Saves::SetDocumentBuilder([self]() -> std::shared_ptr<Saves::DataPreset> {
    if (Level* l = self.Get()) return l->BuildDocument();
    return nullptr;
  });
  // Whether the room starts fresh is decided by what was loaded, not by the file being there
  // now: a damaged file is moved aside and its backup stands in for it.
  if (Saves::FirstStart()) {
    tasks = dailyTasks.GenerateDailyTasks();
    return;
  }
  Restore();
}

void Level::RestorePlant(PlantZone& zone, const Saves::ZoneData& data) {
  GameObject* root = zone.PlantRoot() ? zone.PlantRoot() : &zone.gameObject();
  GameObject* o = leaf::Resources::Instantiate("Prefabs/Plant", root);
  Plant* plant = o ? o->GetComponent<Plant>() : nullptr;
  if (!plant) return;
  o->transform().SetLocalPosition({0, 0, 0});
  o->transform().SetLocalEulerAngles({0, 0, 0});
  plant->Load(data.Plant->Plant, data.Plant->Pot, &zone);
  plant->SetFromSaves(*data.Plant);
  const int64_t ends = plant->UpgradeEndsTime();
  if (ends != 0 && ends <= leaf::Time::Now().unix_ms / 1000 && plant->Level < Plant::MAX_LEVELS)
    finished_away_.push_back({plant->MyType, plant->Level + 1});
  leaf::Log::Info("Установили цветок в Level Awake");
  dailyTasks.Observe(*plant);
}

void Level::TrimToRoom(Saves::DataPreset& doc) const {
  // The limits are the room's as it is built (a designer may add a stand, or take one away), and
  // the configuration's daily tasks. A longer list is a save of another room or written by hand:
  // what has no place here is dropped, and the backups keep the save as it was.
  int trimmed = 0;
  auto trim = [&](auto& list, size_t room, const std::string& what) {
    if (list.size() <= room) return;
    leaf::Log::Warning("The save holds {} {} where the room has {}; the {} past them are dropped",
                       list.size(), what, room, list.size() - room);
    list.resize(room);
    ++trimmed;
  };
  trim(doc.Racks, Racks.size(), "racks");
  trim(doc.Stands, Stands.size(), "stands");
  for (size_t i = 0; i < doc.Racks.size(); ++i)
    if (Rack* rack = Racks[i].Get()) {
      trim(doc.Racks[i]->Zones, rack->Zones().size(), leaf::Format("zones on rack {}", i));
      trim(doc.Racks[i]->Shelves, rack->Shelves().size(), leaf::Format("shelves on rack {}", i));
    }
  trim(*doc.Tasks, Configuration::Data().Tasks.size(), "daily tasks");
  // One object a point: the last entry for a point is the one that stood there.
  const size_t buildings = doc.Building.size();
  std::vector<std::shared_ptr<Saves::BuildingData>> kept;
  std::set<int32_t> taken;
  for (size_t i = buildings; i-- > 0;) {
    const auto& b = doc.Building[i];
    const bool known = std::any_of(BuildingPoints.begin(), BuildingPoints.end(),
                                   [&](auto& p) { return p.Get() && p->ID() == b->PointId; });
    if (known && taken.insert(b->PointId).second) kept.push_back(b);
  }
  std::reverse(kept.begin(), kept.end());
  if (kept.size() < buildings) {
    leaf::Log::Warning(
        "The save holds {} built objects for the room's {} building points; the {} on no point "
        "of the room or on one taken already are dropped",
        buildings, BuildingPoints.size(), buildings - kept.size());
    doc.Building = std::move(kept);
    ++trimmed;
  }
  if (trimmed) Saves::HoldBackups();
}

// Out of line: a new player's start never restores, and what that start runs is what the page
// fetches before its first frame (apps/web/tools/split.mjs).
[[gnu::noinline]] void Level::Restore() {
  Saves::DataPreset& doc = *Saves::Data();
  TrimToRoom(doc);
  // A document shorter than the room (the layout grew since the save) restores what it has; the
  // rest keeps its authored state.
  for (size_t i = 0; i < Stands.size() && i < doc.Stands.size(); ++i) {
    Stand* stand = Stands[i].Get();
    const auto& s = *doc.Stands[i];
    if (!stand) continue;
    if (s.Status == PieceStatus::Available) stand->Unlock(false);
    if (PlantZone* z = stand->GetPlantZone()) {
      z->MyStatus = s.Zone->Status;
      if (s.Zone->Plant->Plant != PlantType::None) RestorePlant(*z, *s.Zone);
    }
  }
  for (size_t i = 0; i < Racks.size() && i < doc.Racks.size(); ++i) {
    Rack* rack = Racks[i].Get();
    const auto& r = *doc.Racks[i];
    if (!rack) continue;
    if (r.Status == PieceStatus::Available) rack->Unlock(false);
    const auto& zones = rack->Zones();
    for (size_t j = 0; j < zones.size() && j < r.Zones.size(); ++j) {
      zones[j]->MyStatus = r.Zones[j]->Status;
      if (r.Zones[j]->Plant->Plant != PlantType::None) RestorePlant(*zones[j], *r.Zones[j]);
    }
  }
  for (size_t i = 0; i < Racks.size() && i < doc.Racks.size(); ++i) {
    Rack* rack = Racks[i].Get();
    if (!rack) continue;
    const auto& shelves = rack->Shelves();
    for (size_t j = 0; j < shelves.size() && j < doc.Racks[i]->Shelves.size(); ++j)
      shelves[j]->MyStatus = doc.Racks[i]->Shelves[j]->Status;
  }
  for (auto& p : BuildingPoints)
    if (BuildingPoint* point = p.Get())
      for (auto& b : doc.Building)
        if (b->PointId == point->ID() && b->Type != world_enums::BuildingType::None)
          point->Set(b->Type);
  tasks = dailyTasks.LoadDailyTasks(doc.Tasks);
  // A zone bought or planted in a save from before zones belonged to their shelves stands on a
  // shelf that was never built: the shelf comes with it, so the plant stays in the room. (A zone
  // bought on a rack or stand that is not built was locked again when the save was loaded.)
  for (auto& r : Racks) {
    Rack* rack = r.Get();
    if (!rack || rack->MyStatus != Rack::Status::Available) continue;
    for (PlantZone* z : rack->Zones())
      if (z->MyStatus != PlantZone::Status::Locked)
        if (Shelf* shelf = z->_ownerShelf.Get()) shelf->MyStatus = Shelf::Status::Available;
  }
  // Statuses were set piece by piece: draw every piece, and which zones stand in the room, anew.
  for (auto& r : Racks)
    if (Rack* rack = r.Get()) rack->Redraw();
  for (auto& s : Stands)
    if (Stand* stand = s.Get()) stand->Redraw();
}

void Level::OnStart() {
  leaf::AnalyticsSdk::Initialize();
  StartRoutine(Coroutine_LikesSpawner());
  if (Saves::FirstStart()) StartRoutine(Coroutine_FirstSave());
  // A source may be an empty function or return null; both are skipped.
  for (const auto& source : RoomHooks::Current().ObservedOnFirstFrame)
    if (IDailyTaskObservable* o = source ? source() : nullptr) dailyTasks.Observe(*o);
}

leaf::Routine Level::Coroutine_FirstSave() {
  co_await leaf::Wait(1.0);
  // Gives a fresh room its first document without waiting for a purchase to trigger a save.
  Saves::UpdateData();
}

leaf::Routine Level::Coroutine_LikesSpawner() {
  leaf::Ref<LikeReward>* slot = &bubble_;
  for (;;) {
    // The step is tested only here, at the start of a round. If the tutorial moves on during the
    // countdown, that round still ends in a bubble, and the next one waits.
    co_await leaf::Until([] { return Saves::TutorialStep() == 4; });
    co_await leaf::Until([slot] { return !slot->present(); });
    const glm::vec3 at = _likesPoint ? _likesPoint->transform().position() : transform().position();
    co_await HeartCountdown(at, 10.0f);
    // Only plants on racks count: racks with 3 and 2 plants give 5, whatever the stands hold.
    int32_t count = 0;
    for (auto& r : Racks)
      if (Rack* rack = r.Get()) count += rack->GetPlantsCount();
    const int32_t reward = Configuration::Formulas::GetLevelLikesReward(count);
    if (!bubble_.present())
      if (GameWindow* w = GameWindow::Instance()) bubble_ = w->SpawnLikesReward(at, reward);
  }
}

BuildingPoint* Level::GetBuildingPoint(world_enums::BuildingCategory type) const {
  // Decoration is the one category with a point; any other gives null, as does an unset reference,
  // so callers must check.
  return type == world_enums::BuildingCategory::Decoration ? _buildingPoints.SunbeamCatcher.Get()
                                                           : nullptr;
}

Level* CurrentLevel() {
  Map* map = Map::Instance();
  return map ? map->CurrentLevel.Get() : nullptr;
}

PlantZone* Level::FirstZone() const {
  if (Racks.empty()) return nullptr;
  Rack* r = Racks[0].Get();
  return r && !r->Zones().empty() ? r->Zones()[0] : nullptr;
}

void Level::ShowPlantZones(bool active) {
  // At step 0 hiding is limited to the first zone as well, so marks already shown on other zones
  // are left as they are.
  if (Saves::TutorialStep() == 0) {
    if (PlantZone* z = FirstZone()) z->ShowSelection(active);
    return;
  }
  for (auto& r : Racks)
    if (Rack* rack = r.Get()) rack->ShowPlantZones(active);
  for (auto& s : Stands)
    if (Stand* stand = s.Get()) stand->ShowPlantZone(active);
}

void Level::ShowAvailablePlantZones(const Plant& plant) {
  ShowPlantZones(true);
  for (auto& r : Racks)
    if (Rack* rack = r.Get()) rack->ShowAvailablePlantZones(plant);
  for (auto& s : Stands)
    if (Stand* stand = s.Get()) stand->ShowAvailablePlantZones(plant);
}

namespace {

// Every zone of the room's racks and stands that stands in the room now (its piece is built).
template <class F>
void ForEachZoneInRoom(const Level& level, F&& f) {
  // Relies on RedrawPresence having switched off the zones of unbuilt pieces. A piece's status
  // changed without a Redraw is not noticed here, and neither is it by the methods built on this
  // walk.
  for (auto& r : level.Racks)
    if (Rack* rack = r.Get())
      for (PlantZone* z : rack->Zones())
        if (z->gameObject().activeInHierarchy()) f(*z);
  for (auto& s : level.Stands)
    if (Stand* stand = s.Get())
      if (PlantZone* z = stand->GetPlantZone(); z && z->gameObject().activeInHierarchy()) f(*z);
}

}  // namespace

void Level::ShowPlacementZones(const Plant& plant) {
  // The plant's type and level play no part at this step; the first zone simply shows its own
  // status.
  if (Saves::TutorialStep() == 0) {
    ShowPlantZones(true);
    return;
  }
  ForEachZoneInRoom(*this, [&](PlantZone& z) { z.ShowPlacementSelection(plant); });
}

bool Level::HasFreeZone(world_enums::PlantType type) const {
  // A null here lifts the limit to one zone. That is the case outside step 0, and also at step 0
  // when the first rack is missing or has no zones.
  const PlantZone* first = Saves::TutorialStep() == 0 ? FirstZone() : nullptr;
  bool found = false;
  ForEachZoneInRoom(*this, [&](PlantZone& z) {
    // A new plant stands at level 0 for the zones' rules, as the placement's probe does.
    if (!found && z.MyStatus == PlantZone::Status::Available && !z.PlantInside &&
        z.Allows(type, 0) && (!first || &z == first))
      found = true;
  });
  return found;
}

int32_t Level::ZonesForSale() const {
  int32_t n = 0;
  // The comparison adds 1 or 0: zones that are Locked, Available and Locked give 2.
  ForEachZoneInRoom(*this, [&](PlantZone& z) { n += z.MyStatus == PlantZone::Status::Locked; });
  return n;
}

// StatusFor does not look at whether the zone is bought, so that is tested here. The zone the
// plant stands in is Unavailable by its own status, yet it is listed if its restrictions allow the
// plant, because StatusFor ignores the plant's own presence.
std::vector<PlantZone*> Level::ZonesFor(const Plant& plant, bool with_for_sale) const {
  std::vector<PlantZone*> out;
  ForEachZoneInRoom(*this, [&](PlantZone& z) {
    if ((with_for_sale || z.MyStatus != PlantZone::Status::Locked) &&
        z.StatusFor(plant) == PlantZone::Status::Available)
      out.push_back(&z);
  });
  return out;
}

// Goes through the pieces directly and does not ask whether a zone is active, so a plant on a
// switched-off zone is listed too.
std::vector<Plant*> Level::AllPlants() const {
  std::vector<Plant*> out;
  for (auto& r : Racks)
    if (Rack* rack = r.Get())
      for (PlantZone* z : rack->Zones())
        if (Plant* p = z->PlantInside.Get()) out.push_back(p);
  for (auto& s : Stands)
    if (Stand* stand = s.Get())
      if (PlantZone* z = stand->GetPlantZone())
        if (Plant* p = z->PlantInside.Get()) out.push_back(p);
  return out;
}

namespace {
std::shared_ptr<Saves::ZoneData> ZoneRecord(PlantZone& z, int32_t zone_id) {
  auto d = std::make_shared<Saves::ZoneData>();
  d->Status = z.MyStatus;
  // For an empty zone the plant record keeps its default values; Restore takes a plant type of
  // None to mean that there is nothing to create.
  if (Plant* p = z.PlantInside.Get()) {
    d->Plant->Level = p->Level;
    d->Plant->Plant = p->MyType;
    d->Plant->Pot = p->MyPot ? p->MyPot->MyType : world_enums::PotType::None;
    d->Plant->ZoneId = zone_id;
    d->Plant->Id = p->ID;
  }
  return d;
}
}  // namespace

std::shared_ptr<Saves::DataPreset> Level::BuildDocument() const {
  auto doc = std::make_shared<Saves::DataPreset>();
  doc->Stands.reserve(Stands.size());
  for (auto& s : Stands) {
    Stand* stand = s.Get();
    if (!stand) continue;
    auto d = std::make_shared<Saves::StandData>();
    d->Status = stand->MyStatus;
    // A stand has a single zone, so its id is 0. On a rack the id is the zone's index, so the
    // fourth zone is saved with id 3.
    if (PlantZone* z = stand->GetPlantZone()) d->Zone = ZoneRecord(*z, 0);
    doc->Stands.push_back(d);
  }
  doc->Racks.reserve(Racks.size());
  for (auto& r : Racks) {
    Rack* rack = r.Get();
    if (!rack) continue;
    auto d = std::make_shared<Saves::RackData>();
    // Rack and shelf statuses are saved separately: an available shelf on a locked rack is written
    // as available, although Built() is false for it.
    d->Status = rack->MyStatus;
    const auto& zones = rack->Zones();
    d->Zones.reserve(zones.size());
    for (size_t j = 0; j < zones.size(); ++j)
      d->Zones.push_back(ZoneRecord(*zones[j], static_cast<int32_t>(j)));
    for (Shelf* sh : rack->Shelves()) {
      auto sd = std::make_shared<Saves::ShelfData>();
      sd->Status = sh->MyStatus;
      d->Shelves.push_back(sd);
    }
    doc->Racks.push_back(d);
  }
  // Unlike racks and stands, points with nothing to save are left out altogether, which works
  // because each entry carries its point's id.
  for (auto& b : BuildingPoints)
    if (BuildingPoint* point = b.Get(); point && !point->AwaitingConfirmation &&
                                        point->ObjectType != world_enums::BuildingType::None)
      doc->Building.push_back(std::make_shared<Saves::BuildingData>(
          Saves::BuildingData{point->ID(), point->ObjectType}));
  doc->Tasks = tasks;
  return doc;
}
