#include "state/saves.hpp"

#include <limits>

#include "platform/app.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace Velmo::Saves {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace world_enums;

struct State {
  uint64_t app = 0;  // the App this state was loaded for
  bool loading = false;
  bool first_start = false;
  bool helper_created = false;
  int32_t level = 0, location = 0, gold = 50, likes = 50, last_opened_plant = -1;
  bool sounds = true, vibro = true;
  int32_t tutorial_step = 0;
  std::shared_ptr<Saves::DataPreset> data = std::make_shared<Saves::DataPreset>();
  std::function<std::shared_ptr<Saves::DataPreset>()> builder;
};

State& Raw() {
  static State s;
  return s;
}

void Load(State& s);

State& S() {
  State& s = Raw();
  const uint64_t now = leaf::App::HasCurrent() ? leaf::App::Current().id() : 0;
  if (s.app != now && !s.loading) {
    s = State{};
    s.app = now;
    if (now) Load(s);
  }
  return s;
}

leaf::DataStore& Store() {
  return leaf::App::Current().data();
}

// ---- reading: a member of the wrong kind, or out of range, keeps the default ----

void Read(const json& j, const char* key, int32_t& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return;
  const int64_t v = it->get<int64_t>();
  if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
    out = static_cast<int32_t>(v);
}
template <class E>
void ReadEnum(const json& j, const char* key, E& out) {
  int32_t v = static_cast<int32_t>(out);
  Read(j, key, v);
  out = static_cast<E>(v);
}
void Read(const json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
void Read(const json& j, const char* key, std::optional<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_null()) out.reset();
  if (it->is_string()) out = it->get<std::string>();
}
// A record member: null or absent gives a fresh record.
template <class T, class F>
void ReadRecord(const json& j, const char* key, std::shared_ptr<T>& out, F read) {
  out = std::make_shared<T>();
  auto it = j.find(key);
  if (it != j.end() && it->is_object()) read(*it, *out);
}
template <class T, class F>
void ReadList(const json& j, const char* key, std::vector<std::shared_ptr<T>>& out, F read) {
  out.clear();
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  for (const json& e : *it) {
    auto item = std::make_shared<T>();
    if (e.is_object()) read(e, *item);
    out.push_back(item);
  }
}

void ReadPlant(const json& j, Saves::PlantData& p) {
  ReadEnum(j, "Plant", p.Plant);
  ReadEnum(j, "Pot", p.Pot);
  Read(j, "Level", p.Level);
  Read(j, "ZoneId", p.ZoneId);
  Read(j, "Id", p.Id);
}
void ReadZone(const json& j, Saves::ZoneData& z) {
  ReadEnum(j, "Status", z.Status);
  ReadRecord(j, "Plant", z.Plant, ReadPlant);
}
void ReadTask(const json& j, Task& t) {
  Read(j, "Title", t.Title);
  Read(j, "Price", t.Price);
  Read(j, "CurentCount", t.CurentCount);
  Read(j, "MaxCount", t.MaxCount);
  Read(j, "IsCompleted", t.IsCompleted);
  Read(j, "IsClosed", t.IsClosed);
  if (auto it = j.find("AvailableDate"); it != j.end() && it->is_string())
    if (auto d = DateTime::ParseIso(it->get<std::string>())) t.AvailableDate = *d;
  ReadEnum(j, "TaskType", t.TaskType);
}

// ---- writing ----

ordered_json Str(const std::optional<std::string>& s) {
  return s ? ordered_json(*s) : ordered_json(nullptr);
}
template <class E>
int32_t Num(E e) {
  return static_cast<int32_t>(e);
}

ordered_json PlantJson(const Saves::PlantData& p) {
  ordered_json j;
  j["Plant"] = Num(p.Plant);
  j["Pot"] = Num(p.Pot);
  j["Level"] = p.Level;
  j["ZoneId"] = p.ZoneId;
  j["Id"] = Str(p.Id);
  return j;
}
ordered_json ZoneJson(const Saves::ZoneData& z) {
  ordered_json j;
  j["Status"] = Num(z.Status);
  j["Plant"] = PlantJson(z.Plant ? *z.Plant : Saves::PlantData{});
  return j;
}
ordered_json TaskJson(const Task& t) {
  ordered_json j;
  j["Title"] = Str(t.Title);
  j["Price"] = t.Price;
  j["CurentCount"] = t.CurentCount;
  j["MaxCount"] = t.MaxCount;
  j["IsCompleted"] = t.IsCompleted;
  j["IsClosed"] = t.IsClosed;
  j["AvailableDate"] = t.AvailableDate.ToIso();
  j["TaskType"] = Num(t.TaskType);
  return j;
}

int32_t Saturated(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Reads the save file; a file that cannot be used is kept aside, and the backup (the previous
// good save) stands in for it when it can.
std::shared_ptr<Saves::DataPreset> LoadDocument(leaf::DataStore& store) {
  for (const char* name : {Saves::kFile, Saves::kBackup}) {
    auto text = store.Read(name);
    if (!text) continue;
    if (auto doc = Saves::Parse(*text)) {
      if (name == Saves::kBackup)
        leaf::Log::Warning("The room was restored from the backup save '{}' in {}", name,
                           store.Describe());
      return std::make_shared<Saves::DataPreset>(std::move(*doc));
    }
    auto aside = store.KeepAside(name);
    leaf::Log::Error("The save file '{}' in {} could not be read ({}); kept aside as '{}'", name,
                     store.Describe(), text->empty() ? "it is empty" : "it is not a save document",
                     aside.value_or("(could not be moved)"));
  }
  leaf::Log::Warning("No readable save was left; the room starts from an empty document");
  return std::make_shared<Saves::DataPreset>();
}

void Load(State& s) {
  s.loading = true;
  leaf::DataStore& store = Store();
  leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  const bool exists = store.Exists(Saves::kFile);
  s.first_start = !exists;
  if (!exists) prefs.DeleteAll();
  s.level = prefs.GetInt("Level", 0);
  s.location = prefs.GetInt("Location", 0);
  s.gold = prefs.GetInt("Gold", 50);
  s.likes = prefs.GetInt("Likes", 50);
  s.last_opened_plant = prefs.GetInt("LastOpenedPlant", -1);
  s.sounds = prefs.GetInt("Sounds", 1) == 1;
  s.vibro = prefs.GetInt("Vibro", 1) == 1;
  s.tutorial_step = prefs.GetInt("TutorialStep", 0);
  if (exists) {
    s.data = LoadDocument(store);
  } else {
    s.data = std::make_shared<Saves::DataPreset>();
  }
  s.loading = false;
  GameStatusHelper::Create();
}

}  // namespace

int32_t& Saves::Level() {
  return S().level;
}
int32_t& Saves::Location() {
  return S().location;
}
int32_t& Saves::Gold() {
  return S().gold;
}
int32_t& Saves::Likes() {
  return S().likes;
}
int32_t& Saves::LastOpenedPlant() {
  return S().last_opened_plant;
}
bool& Saves::Sounds() {
  return S().sounds;
}
bool& Saves::Vibro() {
  return S().vibro;
}
int32_t& Saves::TutorialStep() {
  return S().tutorial_step;
}
std::shared_ptr<Saves::DataPreset>& Saves::Data() {
  return S().data;
}

void Saves::AddGold(int32_t amount) {
  Gold() = Saturated(int64_t{Gold()} + amount);
}
void Saves::AddLikes(int32_t amount) {
  Likes() = Saturated(int64_t{Likes()} + amount);
}

bool Saves::Exist() {
  S();
  return Store().Exists(kFile);
}

bool Saves::FirstStart() {
  return S().first_start;
}

void Saves::SetDocumentBuilder(std::function<std::shared_ptr<DataPreset>()> builder) {
  S().builder = std::move(builder);
}

void Saves::UpdateData() {
  State& s = S();
  if (!s.builder) {
    leaf::Log::Warning("Saves.UpdateData: there is no room to read the save document from");
    return;
  }
  if (auto doc = s.builder()) s.data = doc;
}

void Saves::Save() {
  State& s = S();
  leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  prefs.SetInt("Level", s.level);
  prefs.SetInt("Location", s.location);
  prefs.SetInt("Gold", s.gold);
  prefs.SetInt("Likes", s.likes);
  prefs.SetInt("LastOpenedPlant", s.last_opened_plant);
  prefs.SetInt("Sounds", s.sounds ? 1 : 0);
  prefs.SetInt("Vibro", s.vibro ? 1 : 0);
  prefs.SetInt("TutorialStep", s.tutorial_step);
  leaf::DataStore& store = Store();
  // The previous good save becomes the backup, so a save that is later damaged costs one step.
  if (auto old = store.Read(kFile); old && Parse(*old)) store.Replace(kBackup, *old);
  store.Replace(kFile, Serialize(*s.data));
}

bool Saves::PotStatus::IsPotOpened(PotType pot) {
  return leaf::App::Current().prefs().GetInt("PotOpened_" + std::string(Name(pot)), 0) == 1;
}

void Saves::PotStatus::OpenPot(PotType pot) {
  leaf::App::Current().prefs().SetInt("PotOpened_" + std::string(Name(pot)), 1);
}

ordered_json Saves::ToJson(const DataPreset& d) {
  ordered_json racks = ordered_json::array(), building = ordered_json::array(),
               stands = ordered_json::array(), tasks = ordered_json::array();
  for (auto& r : d.Racks) {
    ordered_json j;
    j["Status"] = Num(r->Status);
    ordered_json zones = ordered_json::array(), shelves = ordered_json::array();
    for (auto& z : r->Zones)
      zones.push_back(ZoneJson(*z));
    for (auto& sh : r->Shelves)
      shelves.push_back(ordered_json{{"Status", Num(sh->Status)}});
    j["Zones"] = std::move(zones);
    j["Shelves"] = std::move(shelves);
    racks.push_back(std::move(j));
  }
  for (auto& b : d.Building)
    building.push_back(ordered_json{{"PointId", b->PointId}, {"Type", Num(b->Type)}});
  for (auto& st : d.Stands) {
    ordered_json j;
    j["Status"] = Num(st->Status);
    j["Zone"] = ZoneJson(st->Zone ? *st->Zone : ZoneData{});
    stands.push_back(std::move(j));
  }
  if (d.Tasks)
    for (auto& t : *d.Tasks)
      tasks.push_back(TaskJson(t ? *t : Task{}));
  ordered_json j;
  j["Racks"] = std::move(racks);
  j["Building"] = std::move(building);
  j["Stands"] = std::move(stands);
  j["Tasks"] = std::move(tasks);
  return j;
}

std::string Saves::Serialize(const DataPreset& d) {
  return ToJson(d).dump();
}

std::optional<Saves::DataPreset> Saves::Parse(std::string_view text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  DataPreset d;
  ReadList(j, "Racks", d.Racks, [](const json& e, RackData& r) {
    ReadEnum(e, "Status", r.Status);
    ReadList(e, "Zones", r.Zones, ReadZone);
    ReadList(e, "Shelves", r.Shelves,
             [](const json& s, ShelfData& sh) { ReadEnum(s, "Status", sh.Status); });
  });
  ReadList(j, "Building", d.Building, [](const json& e, BuildingData& b) {
    Read(e, "PointId", b.PointId);
    ReadEnum(e, "Type", b.Type);
  });
  ReadList(j, "Stands", d.Stands, [](const json& e, StandData& st) {
    ReadEnum(e, "Status", st.Status);
    ReadRecord(e, "Zone", st.Zone, ReadZone);
  });
  ReadList(j, "Tasks", *d.Tasks, ReadTask);
  return d;
}

void Saves::Reset() {
  Raw() = State{};
}

bool& GameStatusHelper::Created() {
  return S().helper_created;
}

void GameStatusHelper::Create() {
  if (Created()) return;
  leaf::GameObject* o = leaf::GameObject::Create(OBJECT_NAME);
  o->AddComponent<GameStatusHelper>();
  leaf::GameObject::DontDestroyOnLoad(o);
  Created() = true;
}

void GameStatusHelper::OnAppQuit() {
  Saves::Save();
}
void GameStatusHelper::OnAppPause(bool paused) {
  if (paused) Saves::Save();
}
void GameStatusHelper::OnAppFocus(bool focused) {
  if (!focused) Saves::Save();
}
void GameStatusHelper::OnDestroy() {
  Saves::Save();
}

}  // namespace Velmo::Saves
