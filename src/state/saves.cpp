#include "state/saves.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/app.hpp"
#include "platform/format.hpp"
#include "platform/function.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/time.hpp"

namespace Velmo::Saves {
namespace {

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
  leaf::Function<std::shared_ptr<Saves::DataPreset>()> builder;
  std::string committed_doc;  // the save file as last loaded or committed
  std::string scratch;        // the document as it would be written now
  // Real seconds. The first look waits for the room's first document, made a second in.
  double next_check = 2.0;
  double retry_after = 0.0;
  bool failing = false;
  // The save files were set aside unreadable: saved again at once, so that a start after a kill
  // finds a game and does not take itself for a first start.
  bool save_at_once = false;
};

// How often the helper looks for unsaved progress, and how soon a failed save is tried again
// by anything but a lifecycle save (which always tries).
constexpr double kCheckEvery = 1.0;
constexpr double kRetryAfter = 2.0;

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
bool Commit(State& s, bool forced, std::string doc);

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

// ---- writing ----

template <class E>
int32_t Num(E e) {
  return static_cast<int32_t>(e);
}

// Null records are written as fresh ones. Named, so that choosing between a record and one of
// these copies nothing: the save is rebuilt every second while the game runs.
const Saves::PlantData kNoPlant;
const Saves::ZoneData kNoZone;
const Task kNoTask;

struct Writer {
  std::string& out;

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
  // Bytes that are not UTF-8 become U+FFFD, as the reader wants them: the file always reads again.
  void Str(std::string_view s) { leaf::AppendJsonString(out, s); }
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
    Plant(z.Plant ? *z.Plant : kNoPlant);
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

// One of the two save files: absent, read, or unusable (then kept aside, with a log line).
enum class Found { Absent, Good, Bad };
Found ReadDocument(leaf::DataStore& store, const char* name, std::optional<Saves::DataPreset>& doc,
                   std::string& text) {
  auto read = store.Read(name);
  if (!read && !store.Occupied(name)) return Found::Absent;
  if (read)
    if ((doc = Saves::Parse(*read))) {
      text = std::move(*read);
      return Found::Good;
    }
  auto aside = store.KeepAside(name);
  leaf::Log::Error("The save file '{}' in {} could not be read ({}); kept aside as '{}'", name,
                   store.Describe(),
                   !read           ? "it is not a regular file"
                   : read->empty() ? "it is empty"
                                   : "it is not a save document",
                   aside.value_or("(could not be moved)"));
  return Found::Bad;
}

// Reads the save document. The backups (the previous good save of both files) stand in when a
// file cannot be used, and both files always come from the same save: a room from one save with
// the gold of another would hand out or take away purchases.
std::shared_ptr<Saves::DataPreset> LoadDocument(State& s, leaf::DataStore& store,
                                                leaf::PreferenceStore& prefs) {
  std::optional<Saves::DataPreset> main, backup;
  std::string main_text, backup_text;
  const Found found = ReadDocument(store, Saves::kFile, main, main_text);
  const bool prefs_restored = prefs.source() == leaf::PreferenceStore::Source::Backup;
  if (found == Found::Good && !prefs_restored) {
    s.committed_doc = std::move(main_text);
    return std::make_shared<Saves::DataPreset>(std::move(*main));
  }
  if (ReadDocument(store, Saves::kBackup, backup, backup_text) == Found::Good) {
    const bool paired = prefs_restored || prefs.LoadBackup();
    leaf::Log::Warning("The room was restored from the backup save '{}' in {}{}", Saves::kBackup,
                       store.Describe(), paired ? ", with the preferences saved with it" : "");
    s.committed_doc = std::move(backup_text);
    return std::make_shared<Saves::DataPreset>(std::move(*backup));
  }
  if (found == Found::Good) {
    s.committed_doc = std::move(main_text);
    return std::make_shared<Saves::DataPreset>(std::move(*main));
  }
  leaf::Log::Warning("No readable save was left; the room starts from an empty document");
  s.save_at_once = true;
  return std::make_shared<Saves::DataPreset>();
}

void Load(State& s) {
  leaf::DataStore& store = Store();
  leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  // A backup alone is a game too: the file may have been kept aside as damaged by a run that
  // ended before it saved again. Anything at the names counts, even what cannot be read: a
  // first start would wipe the preferences.
  const bool exists = store.Occupied(Saves::kFile) || store.Occupied(Saves::kBackup);
  s.first_start = !exists;
  if (!exists) prefs.DeleteAll();
  s.data = exists ? LoadDocument(s, store, prefs) : std::make_shared<Saves::DataPreset>();
  Saves::Validate(*s.data);
  for (const Scalar& k : kScalars) {
    const int32_t v = prefs.GetInt(k.key, k.fallback);
    if (k.flag)
      s.*k.flag = v == 1;  // on exactly when stored as 1
    else
      s.*k.number = v;
  }
  for (int32_t* balance : {&s.gold, &s.likes})
    if (*balance < 0) {
      leaf::Log::Warning("A stored balance of {} {} was raised to 0", *balance,
                         balance == &s.gold ? "gold" : "likes");
      *balance = 0;
    }
  // Whatever writes the preferences writes the whole save with them.
  prefs.SetCommitter([] { return Commit(S(), false, {}); });
  if (s.save_at_once) Commit(s, true, {});
  GameStatusHelper::Create();
}

// The scalars as they would be stored, and whether the save file's text is new.
bool Changed(State& s, const std::string& doc) {
  const leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  if (prefs.dirty() || doc != s.committed_doc) return true;
  for (const Scalar& k : kScalars)
    if (prefs.GetInt(k.key, k.fallback) != (k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number))
      return true;
  return false;
}

// Writes everything one save holds as one unit: the scalars and the rest of the preference
// store, the save file, and the previous good save of both as their backups.
bool Commit(State& s, bool forced, std::string doc) {
  const double now = leaf::Time::realtimeAsDouble();
  if (!forced && s.failing && now < s.retry_after) return false;
  leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  for (const Scalar& k : kScalars)
    prefs.SetInt(k.key, k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number);
  if (doc.empty()) doc = Saves::Serialize(*s.data);
  std::string prefs_text;
  std::vector<leaf::DataStore::Write> files = prefs.CommitFiles(prefs_text);
  if (!s.committed_doc.empty()) files.push_back({Saves::kBackup, s.committed_doc});
  files.push_back({Saves::kFile, doc});
  if (!Store().Commit(files)) {
    if (!s.failing)
      leaf::Log::Error(
          "Progress could not be saved; the last save stays, and saving is tried "
          "again");
    s.failing = true;
    s.retry_after = now + kRetryAfter;
    return false;
  }
  if (s.failing) leaf::Log::Info("Progress is saved again");
  s.failing = false;
  prefs.Committed(std::move(prefs_text));
  s.committed_doc = std::move(doc);
  return true;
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

void Saves::SetDocumentBuilder(leaf::Function<std::shared_ptr<DataPreset>()> builder) {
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

bool Saves::Save() {
  return Commit(S(), true, {});
}

bool Saves::SavingFails() {
  return S().failing;
}

namespace {
bool& Held() {
  static bool held = false;
  return held;
}
}  // namespace

void GameStatusHelper::Hold(bool held) {
  Held() = held;
}

void GameStatusHelper::OnUpdate() {
  if (Held()) return;
  State& s = S();
  const double now = leaf::Time::realtimeAsDouble();
  if (now < s.next_check) return;
  s.next_check = now + kCheckEvery;
  Saves::Serialize(*s.data, s.scratch);
  if (Changed(s, s.scratch)) Commit(s, false, s.scratch);
}

bool Saves::PotStatus::IsPotOpened(PotType pot) {
  return leaf::App::Current().prefs().GetInt("PotOpened_" + std::string(Name(pot)), 0) == 1;
}

void Saves::PotStatus::OpenPot(PotType pot) {
  leaf::App::Current().prefs().SetInt("PotOpened_" + std::string(Name(pot)), 1);
}

namespace {

template <class E>
bool InRange(E e, E first, E last) {
  return Num(e) >= Num(first) && Num(e) <= Num(last);
}

// Mends one document, counting and logging each change.
struct Mender {
  int count = 0;

  void Note(const std::string& what) {
    ++count;
    leaf::Log::Warning("The save describes what no room can hold: {}", what);
  }
  template <class E>
  void Status(E& status, E last, const std::string& where) {
    if (InRange(status, E{}, last)) return;
    Note(leaf::Format("{} has the unknown status {}; it is taken as locked", where, Num(status)));
    status = E{};
  }
  // A zone, on a piece that is built or not.
  void Zone(Saves::ZoneData& z, bool piece_built, const std::string& where) {
    if (!z.Plant) z.Plant = std::make_shared<Saves::PlantData>();
    Status(z.Status, ZoneStatus::Unavailable, where);
    Saves::PlantData& p = *z.Plant;
    if (!InRange(p.Plant, PlantType::None, PlantType::Plant_8)) {
      Note(leaf::Format("{} holds the unknown plant type {}; it is dropped", where, Num(p.Plant)));
      p = {};
    }
    if (!piece_built && z.Status != ZoneStatus::Locked) {
      Note(leaf::Format("{} is bought on a piece that is not built; it is locked again{}", where,
                        p.Plant != PlantType::None ? ", and its plant dropped" : ""));
      z.Status = ZoneStatus::Locked;
      p = {};
    }
    if (p.Plant == PlantType::None) {
      if (z.Status == ZoneStatus::Unavailable) {
        Note(where + " is taken by no plant; it is free again");
        z.Status = ZoneStatus::Available;
      }
      return;
    }
    if (z.Status == ZoneStatus::Locked) {
      Note(where + " was never bought but holds a plant; the plant is dropped");
      p = {};
      return;
    }
    if (z.Status == ZoneStatus::Available) {
      Note(where + " holds a plant but is marked free; it is marked taken");
      z.Status = ZoneStatus::Unavailable;
    }
    if (p.Level < 1 || p.Level > world_enums::kPlantLevels) {
      const int32_t level = std::clamp(p.Level, 1, world_enums::kPlantLevels);
      Note(leaf::Format("the plant in {} has level {}; it is given level {}", where, p.Level,
                        level));
      p.Level = level;
    }
    if (!InRange(p.Pot, PotType::None, PotType::Pot_3)) {
      Note(
          leaf::Format("the plant in {} wears the unknown pot {}; it has none", where, Num(p.Pot)));
      p.Pot = PotType::None;
    }
  }
};

}  // namespace

int Saves::Validate(DataPreset& d) {
  Mender m;
  std::erase(d.Racks, nullptr);
  std::erase(d.Stands, nullptr);
  std::erase(d.Building, nullptr);
  for (size_t i = 0; i < d.Racks.size(); ++i) {
    RackData& r = *d.Racks[i];
    m.Status(r.Status, PieceStatus::Available, leaf::Format("rack {}", i));
    std::erase(r.Zones, nullptr);
    std::erase(r.Shelves, nullptr);
    for (size_t j = 0; j < r.Shelves.size(); ++j)
      m.Status(r.Shelves[j]->Status, PieceStatus::Available,
               leaf::Format("shelf {} of rack {}", j, i));
    // A bought zone on a built rack brings its shelf (saves from before zones belonged to
    // shelves have them); on a rack that is not built it has no place at all.
    for (size_t j = 0; j < r.Zones.size(); ++j)
      m.Zone(*r.Zones[j], r.Status == PieceStatus::Available,
             leaf::Format("zone {} of rack {}", j, i));
  }
  for (size_t i = 0; i < d.Stands.size(); ++i) {
    StandData& st = *d.Stands[i];
    m.Status(st.Status, PieceStatus::Available, leaf::Format("stand {}", i));
    if (!st.Zone) st.Zone = std::make_shared<ZoneData>();
    m.Zone(*st.Zone, st.Status == PieceStatus::Available, leaf::Format("the zone of stand {}", i));
  }
  std::erase_if(d.Building, [&](const std::shared_ptr<BuildingData>& b) {
    if (InRange(b->Type, BuildingType::None, BuildingType::SunbeamCatcher)) return false;
    m.Note(leaf::Format("point {} holds the unknown building {}; it is dropped", b->PointId,
                        Num(b->Type)));
    return true;
  });
  if (!d.Tasks) d.Tasks = std::make_shared<TaskList>();
  std::erase(*d.Tasks, nullptr);
  std::erase_if(*d.Tasks, [&](const std::shared_ptr<Task>& t) {
    const auto type = static_cast<int32_t>(t->TaskType);
    if (type >= 0 && type <= static_cast<int32_t>(::TaskType::PetCat)) return false;
    m.Note(leaf::Format("a daily task has the unknown type {}; it is dropped", type));
    return true;
  });
  for (auto& t : *d.Tasks) {
    for (int32_t* n : {&t->Price, &t->CurentCount, &t->MaxCount})
      if (*n < 0) {
        m.Note(leaf::Format("a daily task counts {}; it counts 0", *n));
        *n = 0;
      }
  }
  return m.count;
}

std::string Saves::Serialize(const DataPreset& d) {
  // Written straight into text: the document is rebuilt on every change to the room, and a tree
  // of JSON values for a big room costs several times the text itself.
  std::string out;
  Serialize(d, out);
  return out;
}

void Saves::Serialize(const DataPreset& d, std::string& out) {
  out.clear();
  out.reserve(256 + d.Racks.size() * 512);
  Writer w{out};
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
    w.Zone(d.Stands[i]->Zone ? *d.Stands[i]->Zone : kNoZone);
    w.Raw("}");
  }
  w.Raw("],\"Tasks\":[");
  if (d.Tasks)
    for (size_t i = 0; i < d.Tasks->size(); ++i) {
      w.Comma(i);
      w.TaskRecord((*d.Tasks)[i] ? *(*d.Tasks)[i] : kNoTask);
    }
  w.Raw("]}");
}

namespace {

using namespace std::string_view_literals;

// Reads the save document as the parser meets it, straight into the records, with the rules of
// the file form: a member of the wrong kind, or a number out of range, keeps its default; a null
// or absent record is a fresh one; an element of a list that is not an object is a fresh record;
// members the game does not know are passed over. (A tree of JSON values first costs twice the
// time and many small allocations for a big room.)
class DocumentReader {
 public:
  Saves::DataPreset doc;

  // False when the text is not JSON or not an object.
  bool Read(std::string_view text) {
    using Token = leaf::JsonReader::Token;
    leaf::JsonReader r(text);
    if (r.Next() != Token::BeginObject) return false;
    stack_.push_back({Kind::Top, {}, nullptr});
    for (;;) {
      switch (r.Next()) {
        case Token::BeginObject:
          StartObject();
          break;
        case Token::BeginArray:
          StartArray();
          break;
        case Token::EndObject:
        case Token::EndArray:
          stack_.pop_back();
          break;
        case Token::Key:
          Key(r.text());
          break;
        case Token::String:
          Value(Scalar{Scalar::String, 0, false, r.text()});
          break;
        case Token::Int:
          Value(Scalar{Scalar::Int, r.integer()});
          break;
        case Token::Bool:
          Value(Scalar{Scalar::Bool, 0, r.boolean()});
          break;
        case Token::Null:
          Value(Scalar{Scalar::Null});
          break;
        case Token::Float:
          Value(Scalar{Scalar::Other});  // a fraction, or an integer past 64 bits
          break;
        case Token::End:
          return true;
        case Token::Error:
          return false;
      }
    }
  }

 private:
  enum class Kind {
    Top,
    Racks,
    Rack,
    Zones,
    Zone,
    Plant,
    Shelves,
    Shelf,
    Buildings,
    Building,
    Stands,
    Stand,
    Tasks,
    Task,
    Skip
  };
  struct Frame {
    Kind kind;
    std::string_view key;
    void* record = nullptr;  // the record filled, or for a list the record that holds it
  };
  struct Scalar {
    enum Type { Null, Bool, Int, String, Other } type;
    int64_t number = 0;
    bool flag = false;
    std::string_view text = {};
  };

  void StartObject() {
    Frame& top = stack_.back();
    if (IsList(top.kind)) {
      stack_.push_back(NewElement(top));
    } else if (top.kind == Kind::Zone && top.key == "Plant"sv) {
      stack_.push_back({Kind::Plant, {}, static_cast<Saves::ZoneData*>(top.record)->Plant.get()});
    } else if (top.kind == Kind::Stand && top.key == "Zone"sv) {
      stack_.push_back({Kind::Zone, {}, static_cast<Saves::StandData*>(top.record)->Zone.get()});
    } else {
      stack_.push_back({Kind::Skip, {}, nullptr});
    }
  }
  void StartArray() {
    Frame& top = stack_.back();
    if (IsList(top.kind)) {
      NewElement(top);  // not an object: a fresh record, and what is inside is passed over
      stack_.push_back({Kind::Skip, {}, nullptr});
      return;
    }
    const Kind list = ListOf(top.kind, top.key);
    stack_.push_back({list, {}, list == Kind::Skip ? nullptr : top.record});
  }
  // The reader keeps a name's text until the next name, which is as long as the frame needs it.
  void Key(std::string_view name) {
    Frame& top = stack_.back();
    top.key = name;
    // The last of a repeated member counts, and a list or record member starts afresh.
    if (top.kind == Kind::Top) {
      if (name == "Racks"sv) doc.Racks.clear();
      if (name == "Building"sv) doc.Building.clear();
      if (name == "Stands"sv) doc.Stands.clear();
      if (name == "Tasks"sv) doc.Tasks->clear();
    } else if (top.kind == Kind::Rack) {
      auto* r = static_cast<Saves::RackData*>(top.record);
      if (name == "Zones"sv) r->Zones.clear();
      if (name == "Shelves"sv) r->Shelves.clear();
    } else if (top.kind == Kind::Zone && name == "Plant"sv) {
      *static_cast<Saves::ZoneData*>(top.record)->Plant = Saves::PlantData{};  // ours alone
    } else if (top.kind == Kind::Stand && name == "Zone"sv) {
      static_cast<Saves::StandData*>(top.record)->Zone = std::make_shared<Saves::ZoneData>();
    }
  }

  static bool IsList(Kind k) {
    return k == Kind::Racks || k == Kind::Zones || k == Kind::Shelves || k == Kind::Buildings ||
           k == Kind::Stands || k == Kind::Tasks;
  }
  static Kind ListOf(Kind holder, std::string_view key) {
    if (holder == Kind::Top) {
      if (key == "Racks"sv) return Kind::Racks;
      if (key == "Building"sv) return Kind::Buildings;
      if (key == "Stands"sv) return Kind::Stands;
      if (key == "Tasks"sv) return Kind::Tasks;
    }
    if (holder == Kind::Rack) {
      if (key == "Zones"sv) return Kind::Zones;
      if (key == "Shelves"sv) return Kind::Shelves;
    }
    return Kind::Skip;
  }
  template <class T>
  static T* Push(std::vector<std::shared_ptr<T>>& list) {
    list.push_back(std::make_shared<T>());
    return list.back().get();
  }
  // A fresh record at the end of the list, and the frame that fills it.
  Frame NewElement(Frame& list) {
    switch (list.kind) {
      case Kind::Racks:
        return {Kind::Rack, {}, Push(doc.Racks)};
      case Kind::Zones:
        return {Kind::Zone, {}, Push(static_cast<Saves::RackData*>(list.record)->Zones)};
      case Kind::Shelves:
        return {Kind::Shelf, {}, Push(static_cast<Saves::RackData*>(list.record)->Shelves)};
      case Kind::Buildings:
        return {Kind::Building, {}, Push(doc.Building)};
      case Kind::Stands:
        return {Kind::Stand, {}, Push(doc.Stands)};
      case Kind::Tasks:
        return {Kind::Task, {}, Push(*doc.Tasks)};
      default:
        return {Kind::Skip, {}, nullptr};
    }
  }

  static void Int(const Scalar& v, int32_t& out) {
    if (v.type == Scalar::Int && v.number >= std::numeric_limits<int32_t>::min() &&
        v.number <= std::numeric_limits<int32_t>::max())
      out = static_cast<int32_t>(v.number);
  }
  template <class E>
  static void Enum(const Scalar& v, E& out) {
    int32_t n = static_cast<int32_t>(out);
    Int(v, n);
    out = static_cast<E>(n);
  }
  static void Text(const Scalar& v, std::optional<std::string>& out) {
    if (v.type == Scalar::Null) out.reset();
    if (v.type == Scalar::String) out = std::string(v.text);
  }

  void Value(const Scalar& v) {
    Frame& top = stack_.back();
    if (IsList(top.kind)) {
      NewElement(top);
      return;
    }
    const std::string_view k = top.key;
    switch (top.kind) {
      case Kind::Rack:
        if (k == "Status"sv) Enum(v, static_cast<Saves::RackData*>(top.record)->Status);
        break;
      case Kind::Zone:
        if (k == "Status"sv) Enum(v, static_cast<Saves::ZoneData*>(top.record)->Status);
        break;
      case Kind::Plant: {
        auto* p = static_cast<Saves::PlantData*>(top.record);
        if (k == "Plant"sv) Enum(v, p->Plant);
        if (k == "Pot"sv) Enum(v, p->Pot);
        if (k == "Level"sv) Int(v, p->Level);
        if (k == "ZoneId"sv) Int(v, p->ZoneId);
        if (k == "Id"sv) Text(v, p->Id);
        break;
      }
      case Kind::Shelf:
        if (k == "Status"sv) Enum(v, static_cast<Saves::ShelfData*>(top.record)->Status);
        break;
      case Kind::Building: {
        auto* b = static_cast<Saves::BuildingData*>(top.record);
        if (k == "PointId"sv) Int(v, b->PointId);
        if (k == "Type"sv) Enum(v, b->Type);
        break;
      }
      case Kind::Stand:
        if (k == "Status"sv) Enum(v, static_cast<Saves::StandData*>(top.record)->Status);
        break;
      case Kind::Task: {
        auto* t = static_cast<Task*>(top.record);
        if (k == "Title"sv) Text(v, t->Title);
        if (k == "Price"sv) Int(v, t->Price);
        if (k == "CurentCount"sv) Int(v, t->CurentCount);
        if (k == "MaxCount"sv) Int(v, t->MaxCount);
        if (k == "IsCompleted"sv && v.type == Scalar::Bool) t->IsCompleted = v.flag;
        if (k == "IsClosed"sv && v.type == Scalar::Bool) t->IsClosed = v.flag;
        if (k == "AvailableDate"sv && v.type == Scalar::String)
          if (auto d = DateTime::ParseIso(v.text)) t->AvailableDate = *d;
        if (k == "TaskType"sv) Enum(v, t->TaskType);
        break;
      }
      default:
        break;
    }
  }

  std::vector<Frame> stack_;
};

}  // namespace

std::optional<Saves::DataPreset> Saves::Parse(std::string_view text) {
  DocumentReader reader;
  if (!reader.Read(text)) return std::nullopt;
  return std::move(reader.doc);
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
  if (!Held()) Saves::Save();
}
void GameStatusHelper::OnAppPause(bool paused) {
  if (paused && !Held()) Saves::Save();
}
void GameStatusHelper::OnAppFocus(bool focused) {
  if (!focused && !Held()) Saves::Save();
}
void GameStatusHelper::OnDestroy() {
  if (!Held()) Saves::Save();
}

}  // namespace Velmo::Saves
