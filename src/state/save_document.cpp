// The save file's form: the document written as compact JSON, read back with its form checked,
// and mended where it describes what no room can hold.
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "platform/format.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "state/date_time.hpp"
#include "state/saves.hpp"

namespace Velmo::Saves {
namespace {

using namespace world_enums;

// ---- writing ----

template <class E>
constexpr int32_t Num(E e) {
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

}  // namespace

namespace {

// Mends one document, counting and logging each change.
struct Mender {
  int count = 0;

  void Note(const std::string& what) {
    ++count;
    leaf::Log::Warning("The save describes what no room can hold: {}", what);
  }
  // A zone, on a piece that is built or not.
  void Zone(Saves::ZoneData& z, bool piece_built, const std::string& where) {
    if (!z.Plant) z.Plant = std::make_shared<Saves::PlantData>();
    Saves::PlantData& p = *z.Plant;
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
    std::erase(r.Zones, nullptr);
    std::erase(r.Shelves, nullptr);
    // A bought zone on a built rack brings its shelf (saves from before zones belonged to
    // shelves have them); on a rack that is not built it has no place at all.
    for (size_t j = 0; j < r.Zones.size(); ++j)
      m.Zone(*r.Zones[j], r.Status == PieceStatus::Available,
             leaf::Format("zone {} of rack {}", j, i));
  }
  for (size_t i = 0; i < d.Stands.size(); ++i) {
    StandData& st = *d.Stands[i];
    if (!st.Zone) st.Zone = std::make_shared<ZoneData>();
    m.Zone(*st.Zone, st.Status == PieceStatus::Available, leaf::Format("the zone of stand {}", i));
  }
  if (!d.Tasks) d.Tasks = std::make_shared<TaskList>();
  std::erase(*d.Tasks, nullptr);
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
using Token = leaf::JsonReader::Token;

// The highest value of each enumeration the file holds; the lowest is 0.
constexpr int32_t kLastPlant = Num(PlantType::Plant_8);
constexpr int32_t kLastPot = Num(PotType::Pot_3);
constexpr int32_t kLastZoneStatus = Num(ZoneStatus::Unavailable);
constexpr int32_t kLastPieceStatus = Num(PieceStatus::Available);
constexpr int32_t kLastBuilding = Num(BuildingType::SunbeamCatcher);
constexpr int32_t kLastTaskType = static_cast<int32_t>(::TaskType::PetCat);

// The defaults a wrong value takes: those of a fresh record.
const Saves::ZoneData kFreshZone;
const Saves::PlantData& kFreshPlant = kNoPlant;
const Saves::RackData kFreshRack;
const Saves::StandData kFreshStand;
const Saves::BuildingData kFreshBuilding;
const Task& kFreshTask = kNoTask;

// Reads the save document as the parser meets it, straight into the records, and checks its
// form on the way (a tree of JSON values first costs twice the time and many small allocations
// for a big room). A value of the wrong kind or out of its range keeps its record's default and
// is told as a fault; a null or absent record is a fresh one; an element of a list that is not a
// record is a fresh record (and a fault); members the game does not know are passed over.
class DocumentReader {
 public:
  Saves::DataPreset doc;
  leaf::ValueFaults* faults = nullptr;

  // False when the text is not JSON or not an object.
  bool Read(std::string_view text) {
    leaf::JsonReader r(text);
    if (r.Next() != Token::BeginObject) return false;
    stack_.push_back({Kind::Top, {}, nullptr});
    for (;;) {
      const Token t = r.Next();
      switch (t) {
        case Token::BeginObject:
          StartObject(r);
          break;
        case Token::BeginArray:
          StartArray(r);
          break;
        case Token::EndObject:
        case Token::EndArray:
          stack_.pop_back();
          break;
        case Token::Key:
          Key(r.text());
          break;
        case Token::String:
        case Token::Int:
        case Token::Bool:
        case Token::Null:
        case Token::Float:  // a fraction, or an integer past 64 bits
          Value(r, t);
          break;
        case Token::End:
          for (size_t i = 0; i < kRequired.size(); ++i)
            if (!required_done_[i]) Fault(r, kRequired[i], "is missing", "an empty list stands in");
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
    std::string_view key = {};
    void* record = nullptr;     // the record filled, or for a list the record that holds it
    const char* via = nullptr;  // the member it was entered by, for the paths of faults
    size_t count = 0;           // a list's elements so far
  };
  // The lists every save has, even a room's first (a game paused in its first frames writes them
  // empty): a file without them describes no room.
  static constexpr std::array<const char*, 3> kRequired = {"Racks", "Stands", "Tasks"};

  // ---- faults ----

  // Where the value being read stands: Racks[0].Zones[1].Plant plus `member`, if any.
  std::string Path(const char* member) const {
    std::string p;
    for (const Frame& f : stack_) {
      if (f.via) {
        if (!p.empty()) p += '.';
        p += f.via;
      }
      if (IsList(f.kind)) p += leaf::Format("[{}]", f.count - 1);
    }
    if (member) {
      if (!p.empty()) p += '.';
      p += member;
    }
    return p;
  }
  void Fault(const leaf::JsonReader&, const char* member, std::string problem, std::string fix) {
    if (faults) faults->Add({Path(member), std::move(problem), std::move(fix)});
  }
  void Wrong(const leaf::JsonReader& r, Token t, const char* member, const char* wanted,
             std::string fix) {
    if (faults)
      Fault(r, member, leaf::Format("is {}, not {}", r.Describe(t), wanted), std::move(fix));
  }

  // ---- the structure ----

  static bool IsList(Kind k) {
    return k == Kind::Racks || k == Kind::Zones || k == Kind::Shelves || k == Kind::Buildings ||
           k == Kind::Stands || k == Kind::Tasks;
  }
  // The list a member of a record is, and its name; Skip for any other member.
  static Kind ListOf(Kind holder, std::string_view key, const char** name) {
    static constexpr struct {
      Kind holder;
      const char* name;
      Kind list;
    } kLists[] = {{Kind::Top, "Racks", Kind::Racks},   {Kind::Top, "Building", Kind::Buildings},
                  {Kind::Top, "Stands", Kind::Stands}, {Kind::Top, "Tasks", Kind::Tasks},
                  {Kind::Rack, "Zones", Kind::Zones},  {Kind::Rack, "Shelves", Kind::Shelves}};
    for (const auto& l : kLists)
      if (l.holder == holder && key == l.name) {
        *name = l.name;
        return l.list;
      }
    return Kind::Skip;
  }
  // The record a member of a record is (a zone's plant, a stand's zone), and its name.
  static Kind RecordOf(Kind holder, std::string_view key, const char** name) {
    if (holder == Kind::Zone && key == "Plant"sv) return *name = "Plant", Kind::Plant;
    if (holder == Kind::Stand && key == "Zone"sv) return *name = "Zone", Kind::Zone;
    return Kind::Skip;
  }
  static int RequiredIndex(Kind list) {
    return list == Kind::Racks ? 0 : list == Kind::Stands ? 1 : list == Kind::Tasks ? 2 : -1;
  }
  // A list every save has was met, as a list or as a fault of its own: it is not missing.
  void Told(Kind list) {
    if (const int i = RequiredIndex(list); i >= 0) required_done_[i] = true;
  }

  void StartObject(const leaf::JsonReader& r) {
    Frame& top = stack_.back();
    if (top.kind == Kind::Skip) return stack_.push_back({Kind::Skip});
    if (IsList(top.kind)) return stack_.push_back(NewElement(top));
    const char* name = nullptr;
    if (const Kind record = RecordOf(top.kind, top.key, &name); record != Kind::Skip) {
      void* target =
          record == Kind::Plant
              ? static_cast<void*>(static_cast<Saves::ZoneData*>(top.record)->Plant.get())
              : static_cast<Saves::StandData*>(top.record)->Zone.get();
      return stack_.push_back({record, {}, target, name});
    }
    if (const Kind list = ListOf(top.kind, top.key, &name); list != Kind::Skip) {
      Wrong(r, Token::BeginObject, name, "a list", "it reads as an empty list");
      Told(list);
    }
    stack_.push_back({Kind::Skip});
  }
  void StartArray(const leaf::JsonReader& r) {
    Frame& top = stack_.back();
    if (top.kind == Kind::Skip) return stack_.push_back({Kind::Skip});
    if (IsList(top.kind)) {
      NewElement(top);  // a fresh record, and what is inside is passed over
      Wrong(r, Token::BeginArray, nullptr, "a record", "a fresh record stands in");
      return stack_.push_back({Kind::Skip});
    }
    const char* name = nullptr;
    const Kind list = ListOf(top.kind, top.key, &name);
    if (list == Kind::Skip) {
      if (RecordOf(top.kind, top.key, &name) != Kind::Skip)
        Wrong(r, Token::BeginArray, name, "a record", "a fresh record stands in");
      return stack_.push_back({Kind::Skip});
    }
    Told(list);
    stack_.push_back({list, {}, top.record, name});
  }
  // The reader keeps a name's text until the next name, which is as long as the frame needs it.
  void Key(std::string_view name) {
    Frame& top = stack_.back();
    top.key = name;
    // The last of a repeated member counts, and a list or record member starts afresh.
    if (top.kind == Kind::Top) {
      if (name == "Racks"sv) doc.Racks.clear(), required_done_[0] = false;
      if (name == "Building"sv) doc.Building.clear();
      if (name == "Stands"sv) doc.Stands.clear(), required_done_[1] = false;
      if (name == "Tasks"sv) doc.Tasks->clear(), required_done_[2] = false;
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

  template <class T>
  static T* Push(std::vector<std::shared_ptr<T>>& list) {
    list.push_back(std::make_shared<T>());
    return list.back().get();
  }
  // A fresh record at the end of the list, and the frame that fills it.
  Frame NewElement(Frame& list) {
    ++list.count;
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
        return {Kind::Skip};
    }
  }

  // ---- values ----

  // A whole number from lo to hi, or the default.
  void Int(const leaf::JsonReader& r, Token t, const char* member, int32_t& out, int32_t fallback,
           int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
    if (t == Token::Int && r.integer() >= lo && r.integer() <= hi) {
      out = static_cast<int32_t>(r.integer());
      return;
    }
    out = fallback;
    const std::string fix = leaf::Format("it takes its default {}", fallback);
    if (t != Token::Int)
      Wrong(r, t, member, "a whole number", fix);
    else if (lo == INT32_MIN && hi == INT32_MAX)
      Fault(r, member, leaf::Format("is {}, past 32 bits", r.integer()), fix);
    else if (hi == INT32_MAX)
      Fault(r, member, leaf::Format("is {}, below {}", r.integer(), lo), fix);
    else
      Fault(r, member, leaf::Format("is {}, outside {} to {}", r.integer(), lo, hi), fix);
  }
  template <class E>
  void Enum(const leaf::JsonReader& r, Token t, const char* member, E& out, E fallback,
            int32_t last) {
    int32_t n = Num(out);
    Int(r, t, member, n, Num(fallback), 0, last);
    out = static_cast<E>(n);
  }
  void Bool(const leaf::JsonReader& r, Token t, const char* member, bool& out, bool fallback) {
    if (t == Token::Bool) {
      out = r.boolean();
      return;
    }
    out = fallback;
    Wrong(r, t, member, "true or false",
          fallback ? "it takes its default true" : "it takes its default false");
  }
  void Text(const leaf::JsonReader& r, Token t, const char* member, std::optional<std::string>& out,
            const std::optional<std::string>& fallback) {
    if (t == Token::Null) return out.reset();
    if (t == Token::String) return void(out = std::string(r.text()));
    out = fallback;
    Wrong(r, t, member, "a text",
          fallback ? "it takes its default, an empty text" : "it takes its default, null");
  }
  // A record member or a list member holding a scalar: null is a fresh record or no list
  // (except for the lists every save has), anything else a fault.
  void NotAContainer(const leaf::JsonReader& r, Token t, Kind holder, std::string_view key) {
    const char* name = nullptr;
    if (const Kind list = ListOf(holder, key, &name); list != Kind::Skip) {
      if (t != Token::Null || RequiredIndex(list) >= 0) {
        Wrong(r, t, name, "a list", "it reads as an empty list");
        Told(list);
      }
    } else if (RecordOf(holder, key, &name) != Kind::Skip && t != Token::Null) {
      Wrong(r, t, name, "a record", "a fresh record stands in");
    }
  }

  void Value(const leaf::JsonReader& r, Token t) {
    Frame& top = stack_.back();
    if (top.kind == Kind::Skip) return;
    if (IsList(top.kind)) {
      NewElement(top);
      return Wrong(r, t, nullptr, "a record", "a fresh record stands in");
    }
    const std::string_view k = top.key;
    NotAContainer(r, t, top.kind, k);
    switch (top.kind) {
      case Kind::Rack:
        if (k == "Status"sv)
          Enum(r, t, "Status", static_cast<Saves::RackData*>(top.record)->Status, kFreshRack.Status,
               kLastPieceStatus);
        break;
      case Kind::Zone:
        if (k == "Status"sv)
          Enum(r, t, "Status", static_cast<Saves::ZoneData*>(top.record)->Status, kFreshZone.Status,
               kLastZoneStatus);
        break;
      case Kind::Plant: {
        auto* p = static_cast<Saves::PlantData*>(top.record);
        const auto& d = kFreshPlant;
        if (k == "Plant"sv) Enum(r, t, "Plant", p->Plant, d.Plant, kLastPlant);
        if (k == "Pot"sv) Enum(r, t, "Pot", p->Pot, d.Pot, kLastPot);
        if (k == "Level"sv) Int(r, t, "Level", p->Level, d.Level, 1, world_enums::kPlantLevels);
        if (k == "ZoneId"sv) Int(r, t, "ZoneId", p->ZoneId, d.ZoneId);
        if (k == "Id"sv) Text(r, t, "Id", p->Id, d.Id);
        break;
      }
      case Kind::Shelf:
        if (k == "Status"sv)
          Enum(r, t, "Status", static_cast<Saves::ShelfData*>(top.record)->Status,
               PieceStatus::Locked, kLastPieceStatus);
        break;
      case Kind::Building: {
        auto* b = static_cast<Saves::BuildingData*>(top.record);
        if (k == "PointId"sv) Int(r, t, "PointId", b->PointId, kFreshBuilding.PointId);
        if (k == "Type"sv) Enum(r, t, "Type", b->Type, kFreshBuilding.Type, kLastBuilding);
        break;
      }
      case Kind::Stand:
        if (k == "Status"sv)
          Enum(r, t, "Status", static_cast<Saves::StandData*>(top.record)->Status,
               kFreshStand.Status, kLastPieceStatus);
        break;
      case Kind::Task: {
        auto* task = static_cast<::Task*>(top.record);
        const auto& d = kFreshTask;
        if (k == "Title"sv) Text(r, t, "Title", task->Title, d.Title);
        if (k == "Price"sv) Int(r, t, "Price", task->Price, d.Price, 0);
        if (k == "CurentCount"sv) Int(r, t, "CurentCount", task->CurentCount, d.CurentCount, 0);
        if (k == "MaxCount"sv) Int(r, t, "MaxCount", task->MaxCount, d.MaxCount, 0);
        if (k == "IsCompleted"sv) Bool(r, t, "IsCompleted", task->IsCompleted, d.IsCompleted);
        if (k == "IsClosed"sv) Bool(r, t, "IsClosed", task->IsClosed, d.IsClosed);
        if (k == "AvailableDate"sv) {
          std::optional<DateTime> date;
          if (t == Token::String) date = DateTime::ParseIso(r.text());
          task->AvailableDate = date.value_or(d.AvailableDate);
          if (!date)
            Wrong(r, t, "AvailableDate", "a date",
                  "it takes its default " + d.AvailableDate.ToIso());
        }
        if (k == "TaskType"sv) Enum(r, t, "TaskType", task->TaskType, d.TaskType, kLastTaskType);
        break;
      }
      default:
        break;
    }
  }

  std::vector<Frame> stack_;
  std::array<bool, kRequired.size()> required_done_{};
};

}  // namespace

std::optional<Saves::DataPreset> Saves::Parse(std::string_view text, leaf::ValueFaults* faults) {
  DocumentReader reader;
  reader.faults = faults;
  if (!reader.Read(text)) return std::nullopt;
  return std::move(reader.doc);
}

}  // namespace Velmo::Saves
