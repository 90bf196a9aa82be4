#include "state/saves.hpp"

#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/app.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace Velmo::Saves {
namespace {

using json = nlohmann::ordered_json;
using nlohmann::ordered_json;
using namespace world_enums;

// The run's state: made with the App, loaded at its first use, dropped with the App.
struct State {
  bool loaded = false;
  bool first_start = false;
  bool helper_created = false;
  int32_t level = 0, location = 0, gold = 50, likes = 50, last_opened_plant = -1;
  bool sounds = true, vibro = true;
  int32_t tutorial_step = 0;
  std::shared_ptr<Saves::DataPreset> data = std::make_shared<Saves::DataPreset>();
  std::function<std::shared_ptr<Saves::DataPreset>()> builder;
};

// The scalars' preference keys and defaults, in the order they are read and written.
struct Scalar {
  const char* key;
  int32_t State::*number;
  bool State::*flag;
  int32_t fallback;
};
constexpr Scalar kScalars[] = {
    {"Level", &State::level, nullptr, 0},
    {"Location", &State::location, nullptr, 0},
    {"Gold", &State::gold, nullptr, 50},
    {"Likes", &State::likes, nullptr, 50},
    {"LastOpenedPlant", &State::last_opened_plant, nullptr, -1},
    {"Sounds", nullptr, &State::sounds, 1},
    {"Vibro", nullptr, &State::vibro, 1},
    {"TutorialStep", &State::tutorial_step, nullptr, 0},
};

void Load(State& s);

State& S() {
  State& s = leaf::Context<State>();
  if (!s.loaded) {
    s.loaded = true;  // first, so that what Load asks of Saves sees the defaults
    Load(s);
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

template <class E>
int32_t Num(E e) {
  return static_cast<int32_t>(e);
}

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

struct Writer {
  std::string out;

  void Raw(std::string_view s) { out.append(s); }
  void Comma(size_t index) {
    if (index) out += ',';
  }
  void Int(int64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
  }
  void Bool(bool v) { out.append(v ? "true" : "false"); }
  // A JSON string; bytes that are not UTF-8 become U+FFFD, so the file always parses again.
  void Str(std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
      const char c = s[i];
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
        ++i;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
        out += buf;
        ++i;
      } else if (size_t n = Utf8Length(s, i)) {
        out.append(s.substr(i, n));
        i += n;
      } else {
        out += "\xEF\xBF\xBD";
        ++i;
      }
    }
    out += '"';
  }
  void Str(const std::optional<std::string>& s) {
    if (s)
      Str(std::string_view(*s));
    else
      out += "null";
  }
  void Plant(const Saves::PlantData& p) {
    Raw("{\"Plant\":");
    Int(Num(p.Plant));
    Raw(",\"Pot\":");
    Int(Num(p.Pot));
    Raw(",\"Level\":");
    Int(p.Level);
    Raw(",\"ZoneId\":");
    Int(p.ZoneId);
    Raw(",\"Id\":");
    Str(p.Id);
    Raw("}");
  }
  void Zone(const Saves::ZoneData& z) {
    Raw("{\"Status\":");
    Int(Num(z.Status));
    Raw(",\"Plant\":");
    Plant(z.Plant ? *z.Plant : Saves::PlantData{});
    Raw("}");
  }
  void TaskRecord(const Task& t) {
    Raw("{\"Title\":");
    Str(t.Title);
    Raw(",\"Price\":");
    Int(t.Price);
    Raw(",\"CurentCount\":");
    Int(t.CurentCount);
    Raw(",\"MaxCount\":");
    Int(t.MaxCount);
    Raw(",\"IsCompleted\":");
    Bool(t.IsCompleted);
    Raw(",\"IsClosed\":");
    Bool(t.IsClosed);
    Raw(",\"AvailableDate\":");
    Str(std::string_view(t.AvailableDate.ToIso()));
    Raw(",\"TaskType\":");
    Int(Num(t.TaskType));
    Raw("}");
  }
};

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
  leaf::DataStore& store = Store();
  leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  // A backup alone is a game too: the file may have been kept aside as damaged by a run that
  // ended before it saved again.
  const bool exists = store.Exists(Saves::kFile) || store.Exists(Saves::kBackup);
  s.first_start = !exists;
  if (!exists) prefs.DeleteAll();
  for (const Scalar& k : kScalars) {
    const int32_t v = prefs.GetInt(k.key, k.fallback);
    if (k.flag)
      s.*k.flag = v == 1;  // on exactly when stored as 1
    else
      s.*k.number = v;
  }
  if (exists) {
    s.data = LoadDocument(store);
  } else {
    s.data = std::make_shared<Saves::DataPreset>();
  }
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

namespace {
bool Spend(int32_t& balance, int32_t amount, const char* what) {
  if (amount < 0 || amount > balance) {
    leaf::Log::Warning("A purchase of {} {} was refused: the balance is {}", amount, what, balance);
    return false;
  }
  balance -= amount;  // 0 <= amount <= balance: no wrap
  return true;
}
}  // namespace

bool Saves::SpendGold(int32_t amount) {
  return Spend(Gold(), amount, "gold");
}
bool Saves::SpendLikes(int32_t amount) {
  return Spend(Likes(), amount, "likes");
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
  for (const Scalar& k : kScalars)
    prefs.SetInt(k.key, k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number);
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
  return ordered_json::parse(Serialize(d), nullptr, false);
}

std::string Saves::Serialize(const DataPreset& d) {
  // Written straight into text: the document is rebuilt on every change to the room, and a tree
  // of JSON values for a big room costs several times the text itself.
  Writer w;
  w.out.reserve(256 + d.Racks.size() * 512);
  w.Raw("{\"Racks\":[");
  for (size_t i = 0; i < d.Racks.size(); ++i) {
    const RackData& r = *d.Racks[i];
    w.Comma(i);
    w.Raw("{\"Status\":");
    w.Int(Num(r.Status));
    w.Raw(",\"Zones\":[");
    for (size_t j = 0; j < r.Zones.size(); ++j) {
      w.Comma(j);
      w.Zone(*r.Zones[j]);
    }
    w.Raw("],\"Shelves\":[");
    for (size_t j = 0; j < r.Shelves.size(); ++j) {
      w.Comma(j);
      w.Raw("{\"Status\":");
      w.Int(Num(r.Shelves[j]->Status));
      w.Raw("}");
    }
    w.Raw("]}");
  }
  w.Raw("],\"Building\":[");
  for (size_t i = 0; i < d.Building.size(); ++i) {
    w.Comma(i);
    w.Raw("{\"PointId\":");
    w.Int(d.Building[i]->PointId);
    w.Raw(",\"Type\":");
    w.Int(Num(d.Building[i]->Type));
    w.Raw("}");
  }
  w.Raw("],\"Stands\":[");
  for (size_t i = 0; i < d.Stands.size(); ++i) {
    w.Comma(i);
    w.Raw("{\"Status\":");
    w.Int(Num(d.Stands[i]->Status));
    w.Raw(",\"Zone\":");
    w.Zone(d.Stands[i]->Zone ? *d.Stands[i]->Zone : ZoneData{});
    w.Raw("}");
  }
  w.Raw("],\"Tasks\":[");
  if (d.Tasks)
    for (size_t i = 0; i < d.Tasks->size(); ++i) {
      w.Comma(i);
      w.TaskRecord((*d.Tasks)[i] ? *(*d.Tasks)[i] : Task{});
    }
  w.Raw("]}");
  return std::move(w.out);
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
