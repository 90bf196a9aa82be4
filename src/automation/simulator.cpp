// The simulator's players. They read the game only through `state`, as a tester's program does,
// and act only through script lines a person's touch makes (press, tap-world, the video's
// outcome); what changed between two looks is what they write down.
#include "automation/simulator.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "platform/format.hpp"
#include "platform/storage.hpp"
#include "state/configuration.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

using json = nlohmann::ordered_json;

// How long a rewarded video keeps the player watching.
constexpr double kVideoSeconds = 30.0;
// How often a player with nothing to do looks again, and how long a tapped bubble takes to go.
// While it only looks, the game runs in frames of an eighth of a second: a bubble is seen at
// most that much later than at sixty frames a second, and the run goes several times faster.
constexpr double kLookEvery = 0.25;
constexpr double kIdleFrame = 0.125;
constexpr double kBubbleGone = 1.05;
// A chest opens, shows its reward and closes by itself in three seconds.
constexpr double kChestSeconds = 3.2;
// The visits of a casual day begin at these local hours (spread evenly between the first and
// the last when there are more or fewer visits).
constexpr double kFirstVisitHour = 8.0, kLastVisitHour = 21.0;

bool Flag(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

bool Visible(const json& control) {
  return control.is_object() && Flag(control, "visible");
}

bool Pressable(const json& control) {
  return Visible(control) && Flag(control, "interactable");
}

int Int(const json& j, const char* key, int fallback = 0) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<int>() : fallback;
}

std::string PlantTitle(const std::string& type_name) {
  world_enums::PlantType t;
  if (!world_enums::Parse(type_name, t)) return type_name;
  return Configuration::Data().GetPlantInfo(t).Title;
}

// What the player remembers of the last look, to tell what its actions did.
struct Memory {
  bool valid = false;
  bool data_valid = false;  // the room's save document exists (a second after a first start)
  std::map<std::string, std::pair<int, int64_t>> plants;  // ID -> level, upgrade end
  std::map<std::string, std::string> plant_titles;        // ID -> title
  std::map<std::string, int> pots;                        // zone path -> pot
  std::set<std::string> built, bought_zones;
  std::vector<bool> closed_tasks;
  int chest = -1;
  int videos = 0;
  int step = 0;
};

class Player {
 public:
  Player(Driver& driver, SimResult& result, const SimOptions& options,
         std::shared_ptr<std::string> printed, int day, int visit, double played_before)
      : d_(driver),
        r_(result),
        o_(options),
        printed_(std::move(printed)),
        day_(day),
        visit_(visit),
        t0_(played_before) {}

  // Plays for `seconds` of game time, or until the room is maxed.
  void Play(double seconds) {
    Run("ads auto off");  // the player watches a video to its end, then it pays
    Look();
    const double end = Now() + seconds;
    while (Now() < end && !Maxed()) {
      if (!Act()) Idle();
      Look();
    }
  }

  double Now() const { return t0_ + Time::timeAsDouble(); }

 private:
  // ---- looking ----

  void Look() {
    // What the player reads at every look; a window's own controls only while it is up. The
    // fields that keep what happened since the last look (the log, sounds, analytics) are read
    // too, so that nothing piles up over a long run.
    static const std::vector<std::string> kAlways = {
        "Saves",    "Data", "rewards", "tasks", "plants", "windows", "camera",   "sunbeam",
        "tutorial", "ads",  "cats",    "log",   "audio",  "haptics", "analytics"};
    static const char* const kWindows[] = {"Plants",   "PlantView",      "Pots",  "BuyZone",
                                           "Building", "SunbeamCatcher", "Tasks", "CatReward"};
    json camera = s_.is_object() ? s_["camera"] : json();
    std::vector<std::string> fields = kAlways;
    if (s_.is_object())
      for (const char* w : kWindows)
        if (Open(w)) fields.push_back(w);
    s_ = d_.State(fields);
    // A window that opened since: looked at again, now with its controls.
    bool again = false;
    for (const char* w : kWindows)
      if (Open(w) && !s_.contains(w)) {
        fields.push_back(w);
        again = true;
      }
    if (again) s_ = d_.State(fields);
    camera_moving_ = camera != s_["camera"];
    Remember();
    while (next_sample_ <= Now()) {
      Sample(next_sample_);
      next_sample_ += 60.0;
    }
    if (!r_.maxed_s && IsMaxed()) {
      r_.maxed_s = Now();
      r_.maxed_day = day_;
    }
  }

  bool Maxed() const { return o_.stop_when_maxed && r_.maxed_s.has_value(); }

  const json& Data() const { return s_["Data"]; }
  // A window's controls, while it is up (null otherwise).
  const json& Field(const char* window) const {
    static const json kNone;
    auto it = s_.find(window);
    return it != s_.end() ? *it : kNone;
  }
  int32_t Gold() const { return s_["Saves"]["Gold"].get<int32_t>(); }
  int32_t Likes() const { return s_["Saves"]["Likes"].get<int32_t>(); }
  bool Open(const char* window) const { return Flag(s_["windows"], window); }
  int64_t Unix() const { return Time::Now().unix_ms / 1000; }

  void Note(const std::string& kind, const std::string& what) {
    SimEvent e;
    e.t = Now();
    e.day = day_;
    e.visit = visit_;
    e.kind = kind;
    e.what = what;
    e.gold = Gold();
    e.likes = Likes();
    r_.events.push_back(e);
    if (!r_.visits.empty() && visit_ > 0) {
      SimVisit& v = r_.visits.back();
      if (e.purchase()) v.bought.push_back(kind + ": " + what);
      if (kind == "claim") v.claimed.push_back(what);
      if (kind == "chest") ++v.chests;
    }
  }

  // Everything bought, built, claimed, opened or watched since the last look.
  void Remember() {
    Memory now;
    now.valid = true;
    now.data_valid = !Data()["Racks"].empty();
    const bool compare = m_.data_valid;
    for (const auto& p : s_["plants"]) {
      const std::string id = p["ID"].get<std::string>();
      const int level = p["Level"].get<int>();
      const int64_t ends = p["upgradeEnds"].get<int64_t>();
      now.plants[id] = {level, ends};
      const std::string title = PlantTitle(p["MyType"].get<std::string>());
      now.plant_titles[id] = title;
      if (!m_.valid) continue;
      auto was = m_.plants.find(id);
      if (was == m_.plants.end()) {
        Note("plant", title + " in " + p["zone"].get<std::string>());
        continue;
      }
      // An upgrade is bought when its timer starts, or (without timers) when the level rises.
      const auto [old_level, old_ends] = was->second;
      if (ends != 0 && old_ends == 0)
        Note("upgrade", leaf::Format("{} to level {}", title, level + 1));
      else if (level > old_level && old_ends == 0 && ends == 0)
        Note("upgrade", leaf::Format("{} to level {}", title, level));
    }
    for (const auto& [id, title] : m_.plant_titles)
      if (!now.plants.count(id)) Note("sell", title);
    const json& data = Data();
    // `bought`: a piece that comes with another (a rack's lowest shelf) is no purchase of its own.
    auto piece = [&](const std::string& path, const json& status, const std::string& what,
                     bool bought = true) {
      if (status.get<int>() == 1) {
        now.built.insert(path);
        if (compare && bought && !m_.built.count(path)) Note("building", what + " " + path);
      }
    };
    auto zone = [&](const std::string& path, const json& z) {
      const int status = z["Status"].get<int>();
      if (status != 0) {
        now.bought_zones.insert(path);
        if (compare && !m_.bought_zones.count(path)) Note("zone", path);
      }
      const int pot = z["Plant"]["Pot"].get<int>();
      if (z["Plant"]["Plant"].get<int>() != 0) {
        now.pots[path] = pot;
        auto was = m_.pots.find(path);
        if (compare && was != m_.pots.end() && was->second != pot)
          Note("pot",
               leaf::Format("{} in {}", world_enums::Name(static_cast<world_enums::PotType>(pot)),
                            path));
      }
    };
    for (size_t i = 0; i < data["Racks"].size(); ++i) {
      const json& rack = data["Racks"][i];
      const std::string path = leaf::Format("Level/Racks/{}", i);
      const bool rack_was_built = m_.built.count(path) > 0;
      piece(path, rack["Status"], "rack");
      for (size_t j = 0; j < rack["Shelves"].size(); ++j)
        if (rack["Status"].get<int>() == 1)
          piece(leaf::Format("{}/Shelves/{}", path, j), rack["Shelves"][j]["Status"], "shelf",
                rack_was_built);
      for (size_t j = 0; j < rack["Zones"].size(); ++j)
        zone(leaf::Format("{}/Zones/{}", path, j), rack["Zones"][j]);
    }
    for (size_t i = 0; i < data["Stands"].size(); ++i) {
      const std::string path = leaf::Format("Level/Stands/{}", i);
      piece(path, data["Stands"][i]["Status"], StandIsPendant(i) ? "pendant" : "stand");
      zone(path + "/Zone", data["Stands"][i]["Zone"]);
    }
    if (!data["Building"].empty()) {
      now.built.insert("Level/BuildingPoints/0");
      if (compare && !m_.built.count("Level/BuildingPoints/0"))
        Note("building", "sunbeam catcher Level/BuildingPoints/0");
    }
    for (const auto& t : s_["tasks"]) {
      now.closed_tasks.push_back(Flag(t, "closed"));
      const size_t k = now.closed_tasks.size() - 1;
      if (m_.valid && Flag(t, "closed") && k < m_.closed_tasks.size() && !m_.closed_tasks[k])
        Note("claim", leaf::Format("{} +{} likes", t["type"].get<std::string>(), Int(t, "reward")));
    }
    now.chest = s_["sunbeam"]["LastChestReward"].get<int>();
    if (m_.valid && now.chest > m_.chest) {
      Note("chest", leaf::Format("chest {}", now.chest + 1));
    }
    now.videos = Int(s_["ads"], "shown");
    if (m_.valid && now.videos > m_.videos) Note("video", last_video_);
    now.step = s_["Saves"]["TutorialStep"].get<int>();
    if (now.step == -1 && !r_.tutorial_done_s) {
      r_.tutorial_done_s = Now();
      if (m_.valid) Note("tutorial", "the guide is finished");
    }
    m_ = std::move(now);
  }

  bool StandIsPendant(size_t i) const {
    const Level* level = CurrentLevel();
    const Stand* s = level && i < level->Stands.size() ? level->Stands[i].Get() : nullptr;
    return s && s->MyType() == Stand::Type::Pendant;
  }

  bool IsMaxed() const {
    const json& data = Data();
    if (data["Racks"].empty()) return false;
    for (const auto& offer : OpenOffers(false))
      if (offer.price >= 0) return false;
    for (const auto& rack : data["Racks"])
      for (const auto& z : rack["Zones"])
        if (z["Status"].get<int>() != 2 || z["Plant"]["Level"].get<int>() < Plant::MAX_LEVELS)
          return false;
    for (const auto& st : data["Stands"])
      if (st["Zone"]["Status"].get<int>() != 2 ||
          st["Zone"]["Plant"]["Level"].get<int>() < Plant::MAX_LEVELS)
        return false;
    for (const auto& p : s_["plants"])
      if (p["upgradeEnds"].get<int64_t>() != 0) return false;
    return true;
  }

  void Sample(double t) {
    SimSample x;
    x.t = t;
    x.gold = Gold();
    x.likes = Likes();
    x.plants = static_cast<int>(s_["plants"].size());
    if (const Level* level = CurrentLevel()) {
      for (const Plant* p : level->AllPlants())
        x.gold_per_min +=
            p->IncomeReward() * 60.0 / Configuration::Formulas::GetPlantIncomeTime(p->MyType);
      for (const auto& rack : level->Racks)
        if (Rack* r = rack.Get(); r && r->MyStatus == Rack::Status::Available)
          x.likes_per_min += Configuration::Formulas::GetRackLikesReward(r->GetPlantsCount()) * 4.0;
    }
    for (const auto& e : r_.events)
      x.purchases += e.purchase();
    r_.timeline.push_back(x);
  }

  // ---- acting ----

  bool Run(const std::string& line, bool quiet = false) {
    if (o_.trace) o_.trace(leaf::Format("{} {}", ClockText(Now()), line));
    const std::string e = d_.RunText(line);
    if (e.empty()) return true;
    if (quiet) return false;
    if (r_.errors.size() < 100)
      r_.errors.push_back(leaf::Format("{}: {}: {}", ClockText(Now()), line, e));
    return false;
  }
  void Wait(double seconds) { Run(leaf::Format("wait {}", seconds)); }
  void Idle() { d_.AdvanceTime(kLookEvery, kIdleFrame); }
  bool Press(const std::string& path) { return Run("press " + path); }
  bool Tap(const std::string& path) { return Run("tap-world " + path); }
  // Where a control is, in reference pixels, as `locate` tells.
  std::optional<glm::vec2> Locate(const std::string& path) {
    if (!Run("locate " + path, true)) return std::nullopt;
    const json at = json::parse(*printed_, nullptr, false);
    if (!at.is_object() || !at.contains("x")) return std::nullopt;
    return glm::vec2(at["x"].get<float>(), at["y"].get<float>());
  }
  // Where it is, when that is on the screen (the reference screen's 1080 x 1920).
  std::optional<glm::vec2> InSight(const std::string& path) {
    auto at = Locate(path);
    if (!at || at->x < 0 || at->y < 0 || at->x > 1080 || at->y > 1920) return std::nullopt;
    return at;
  }
  // A list's item lower or higher than the middle of the screen is brought there with the wheel,
  // as a person scrolls to what is below the list's edge.
  void ScrollTo(const std::string& path) {
    auto at = Locate(path);
    if (!at || std::abs(at->y - 960.0f) < 300.0f) return;
    Run(leaf::Format("wheel 540 960 {}", static_cast<int>(at->y - 960.0f)));
    Wait(0.3);
  }

  // An action that did nothing is not tried again for a while: the player looks elsewhere.
  bool Ready(const std::string& what) const {
    auto it = rest_.find(what);
    return it == rest_.end() || it->second <= Now();
  }
  void Rest(const std::string& what, double seconds = 5.0) { rest_[what] = Now() + seconds; }

  bool Act() {
    if (Open("SunbeamCatcher")) return ChestWindow();
    if (Flag(s_["tutorial"], "running")) return Guided();
    if (CloseWindows()) return true;
    if (CollectBubbles()) return true;
    if (ClaimTasks()) return true;
    if (s_["sunbeam"]["phase"] == "ready" && Ready("chest")) {
      Press("Game/getChestButton");
      Rest("chest", 1.0);
      return true;
    }
    if (BuyBuilding()) return true;
    if (BuyPlant()) return true;
    if (Upgrade()) return true;
    if (BuyZone()) return true;
    if (ReplacePlant()) return true;
    if (Repot()) return true;
    // What is left of the player's time goes to the videos it is offered.
    return o_.videos && WatchVideos();
  }

  bool ChestWindow() {
    if (Pressable(Field("SunbeamCatcher")["openButton"])) {
      Press("SunbeamCatcher/openButton");
      Wait(kChestSeconds);
    } else {
      Press("SunbeamCatcher/Hide");
    }
    return true;
  }

  // While the guide runs, the player does what it asks at once and, while it waits for likes,
  // collects them; the last stage shows no hand, only its prompt to build the new rack's shelves.
  bool Guided() {
    if (FollowGuide()) return true;
    const int stage = s_["tutorial"]["stage"].get<int>();
    if (stage == 0 && !Open("Plants") && Ready("guide shop")) {
      Rest("guide shop", 0.5);
      return Press("Plants/showButton");
    }
    // A plant in hand with no hand showing where: the first free spot takes it.
    if (Flag(Field("Plants"), "PlantQuestionOpen") && Ready("guide place")) {
      Rest("guide place", 0.5);
      for (const auto& zone : FreeZones()) {
        Tap(zone);
        Look();
        if (!Flag(Field("Plants"), "PlantQuestionOpen")) break;
      }
      return true;
    }
    if (CollectBubbles()) return true;
    return stage == 5 && BuyBuilding();
  }

  // Does at once what the guide points at.
  bool FollowGuide() {
    const json& target = s_["tutorial"]["target"];
    if (!target.is_string()) return false;
    const std::string t = target.get<std::string>();
    if (!Ready("guide " + t)) return false;
    Rest("guide " + t, 0.5);
    if (t == "plantsHandPoint") return Press("Plants/showButton");
    if (t == "buildingHandPoint") return Press("Building/showButton");
    if (t == "upgradePlantHandPoint") return Press("PlantView/upgradeButton");
    if (t == "backPosition") return Press("PlantView/Back");
    if (t == "Game/rewards/gold" || t == "Game/rewards/likes") {
      const std::string kind = t.substr(t.rfind('/') + 1);
      const json& rewards = s_["rewards"];
      for (size_t k = 0; k < rewards.size(); ++k)
        if (rewards[k]["kind"] == kind) return Tap(leaf::Format("Game/rewards/{}", k));
      return false;
    }
    if (t.rfind("Level/", 0) == 0) return Tap(t);
    return Press(t);
  }

  bool CloseWindows() {
    static const std::pair<const char*, const char*> kClose[] = {
        {"WelcomeBack", "WelcomeBack/continueButton"},
        {"Pots", "Pots/Hide"},
        {"PlantView", "PlantView/Back"},
        {"Plants", "Plants/Hide"},
        {"Building", "Building/Hide"},
        {"Tasks", "Tasks/Hide"},
        {"BuyZone", "BuyZone/Cancel"},
        {"CatReward", "CatReward/Back"}};
    for (const auto& [window, control] : kClose)
      if (Open(window) && Ready(control)) {
        if (std::string_view(window) == "Plants" && Flag(Field("Plants"), "PlantQuestionOpen"))
          Press("Plants/cancelPlantButton");
        if (std::string_view(window) == "Building" && Field("Building")["mode"] == "build")
          Press("Building/cancelButton");
        Press(control);
        Rest(control, 1.0);
        return true;
      }
    return false;
  }

  // A person waits for the room to come to rest before touching something in it.
  void Settle() {
    for (int i = 0; i < 20 && camera_moving_; ++i) {
      Wait(0.1);
      Look();
    }
  }

  bool AnyWindowOpen() const {
    for (const auto& [name, open] : s_["windows"].items())
      if (name != "Game" && name != "Tutorial" && open.is_boolean() && open.get<bool>())
        return true;
    return false;
  }

  bool CollectBubbles() {
    // The bubbles hide while a window is up.
    if (Now() < next_collect_ || AnyWindowOpen()) return false;
    Settle();
    const json& rewards = s_["rewards"];
    bool any = false;
    for (size_t k = rewards.size(); k-- > 0;)
      if (rewards[k]["kind"] != "timer") {
        const std::string path = leaf::Format("Game/rewards/{}", k);
        // A bubble laid out of the screen is a fault of the game: no finger could take it, and
        // its plant or rack makes nothing more until it goes.
        if (auto at = Locate(path); at && !InSight(path)) {
          if (r_.errors.size() < 100)
            r_.errors.push_back(leaf::Format("{}: {} is out of reach, at {} {}", ClockText(Now()),
                                             path, at->x, at->y));
          continue;
        }
        Tap(path);
        any = true;
      }
    // A tapped bubble goes a second after its tap: until then it keeps its place in the list.
    if (any) next_collect_ = Now() + kBubbleGone;
    return any;
  }

  bool ClaimTasks() {
    bool claimable = false;
    for (const auto& t : s_["tasks"])
      claimable |= Flag(t, "completed") && !Flag(t, "closed");
    if (!claimable || !Ready("tasks")) return false;
    Rest("tasks", 10.0);
    Press("Tasks/showButton");
    Look();
    if (!Open("Tasks")) return true;
    const size_t n = Field("Tasks")["items"].size();
    for (size_t k = 0; k < n; ++k)
      if (Pressable(Field("Tasks")["items"][k]["buyButton"]))
        Press(leaf::Format("Tasks/items/{}/buyButton", k));
    Press("Tasks/Hide");
    return true;
  }

  void Watch(const std::string& placement) {
    Look();
    if (!Flag(s_["ads"], "showing")) return;
    last_video_ = placement;
    Wait(kVideoSeconds);
    Run("ads finish");
    Wait(0.1);
  }

  // An upgrade's timer first, then a passing cat, then the chest's countdown, which always runs:
  // watched last, it never keeps the player from the others.
  bool WatchVideos() {
    const int64_t now = Unix();
    for (const auto& p : s_["plants"]) {
      if (p["upgradeEnds"].get<int64_t>() <= now) continue;
      const std::string path = p["zone"].get<std::string>() + "/Plant";
      if (!Ready("video " + path)) continue;
      Rest("video " + path, 5.0);
      if (!OpenPlant(path)) return true;
      if (Pressable(Field("PlantView")["upgradeNowButton"])) {
        Press("PlantView/upgradeNowButton");
        Watch("PlantUpgrade");
      }
      Press("PlantView/Back");
      return true;
    }
    const size_t cats = s_["cats"].size();
    for (size_t k = 0; k < cats; ++k) {
      if (!Ready("video cat")) break;
      Rest("video cat", 3.0);
      // A cat comes in from beside the screen: its gift is touched once it is in sight.
      if (!TapRoom(leaf::Format("Cats/{}/gift", k), "CatReward")) continue;
      Press("CatReward/adButton");
      Watch("GetMoreLikes");
      Look();
      if (Open("CatReward")) Press("CatReward/Back");
      return true;
    }
    if (s_["sunbeam"]["phase"] == "counting" && Ready("video sunbeam")) {
      Rest("video sunbeam", 5.0);
      Press("Sunbeam/adButton");
      Watch("OpenSunbeamCatcher");
      return true;
    }
    return false;
  }

  struct Offer {
    int index = 0;  // in the configuration
    int tab = 0;
    int item = 0;                      // in its tab's list
    int price = -1;                    // -1: nothing of its kind is left to build
    std::vector<std::string> targets;  // what to tap in build mode
    bool decoration = false;
  };

  // The building shop's offers, and for each what of its kind is left to build.
  std::vector<Offer> OpenOffers(bool affordable_only) const {
    using world_enums::BuildingCategory;
    using world_enums::BuildingType;
    std::vector<Offer> out;
    const json& data = Data();
    const auto& offers = Configuration::Data().Buildings;
    int in_tab[4] = {};
    for (size_t i = 0; i < offers.size(); ++i) {
      const auto& b = offers[i];
      Offer o;
      o.index = static_cast<int>(i);
      o.tab = static_cast<int>(b.Category) - 1;
      if (o.tab < 0 || o.tab > 2) continue;
      o.item = in_tab[o.tab]++;
      for (size_t r = 0; r < data["Racks"].size(); ++r) {
        const json& rack = data["Racks"][r];
        const bool built = rack["Status"].get<int>() == 1;
        if (b.Type == BuildingType::Rack && !built)
          o.targets.push_back(leaf::Format("Level/Racks/{}", r));
        if (b.Type == BuildingType::Shelf && built)
          for (size_t j = 0; j < rack["Shelves"].size(); ++j)
            if (rack["Shelves"][j]["Status"].get<int>() == 0)
              o.targets.push_back(leaf::Format("Level/Racks/{}/Shelves/{}", r, j));
      }
      if (b.Type == BuildingType::Stand || b.Type == BuildingType::Pendant)
        for (size_t st = 0; st < data["Stands"].size(); ++st)
          if (data["Stands"][st]["Status"].get<int>() == 0 &&
              StandIsPendant(st) == (b.Type == BuildingType::Pendant))
            o.targets.push_back(leaf::Format("Level/Stands/{}", st));
      o.decoration = b.Category == BuildingCategory::Decoration;
      if (o.decoration && data["Building"].empty()) o.targets.push_back("Level/BuildingPoints/0");
      if (o.targets.empty()) continue;
      o.price = b.Price;
      if (affordable_only && Likes() < b.Price) continue;
      out.push_back(o);
    }
    return out;
  }

  bool BuyBuilding() {
    if (Data()["Racks"].empty()) return false;  // the room's first save is a second away
    const auto offers = OpenOffers(true);
    if (offers.empty() || !Ready("building")) return false;
    const Offer& o = offers.front();
    Rest("building", 2.0);
    Press("Building/showButton");
    Look();
    if (!Open("Building")) return true;
    if (o.tab != 0) Press(leaf::Format("Building/tabs/{}", o.tab));
    Press(leaf::Format("Building/items/{}/buyButton", o.item));
    Look();
    if (Field("Building")["mode"] == "question") {
      Press("Building/popupYes");
    } else if (Field("Building")["mode"] == "build") {
      for (const auto& target : o.targets) {
        Tap(target);
        Look();
        if (Field("Building")["mode"] != "build") break;
      }
      if (Field("Building")["mode"] == "build") Press("Building/cancelButton");
    }
    Look();
    if (Open("Building")) Press("Building/Hide");
    return true;
  }

  std::vector<std::string> FreeZones() const {
    std::vector<std::string> out;
    const json& data = Data();
    for (size_t i = 0; i < data["Racks"].size(); ++i)
      for (size_t j = 0; j < data["Racks"][i]["Zones"].size(); ++j)
        if (data["Racks"][i]["Zones"][j]["Status"].get<int>() == 1)
          out.push_back(leaf::Format("Level/Racks/{}/Zones/{}", i, j));
    for (size_t i = 0; i < data["Stands"].size(); ++i)
      if (data["Stands"][i]["Zone"]["Status"].get<int>() == 1)
        out.push_back(leaf::Format("Level/Stands/{}/Zone", i));
    return out;
  }

  // Zones still for sale on pieces that are built.
  std::vector<std::string> ZonesForSale() const {
    std::vector<std::string> out;
    const json& data = Data();
    for (size_t i = 0; i < data["Racks"].size(); ++i) {
      const json& rack = data["Racks"][i];
      if (rack["Status"].get<int>() != 1) continue;
      for (size_t j = 0; j < rack["Zones"].size(); ++j) {
        const size_t shelf = j % 2;  // zones 0, 2, 4 stand on shelf 0, the others on shelf 1
        if (rack["Zones"][j]["Status"].get<int>() == 0 && shelf < rack["Shelves"].size() &&
            rack["Shelves"][shelf]["Status"].get<int>() == 1)
          out.push_back(leaf::Format("Level/Racks/{}/Zones/{}", i, j));
      }
    }
    for (size_t i = 0; i < data["Stands"].size(); ++i)
      if (data["Stands"][i]["Status"].get<int>() == 1 &&
          data["Stands"][i]["Zone"]["Status"].get<int>() == 0)
        out.push_back(leaf::Format("Level/Stands/{}/Zone", i));
    return out;
  }

  bool BuyPlant() {
    const auto zones = FreeZones();
    if (zones.empty() || !Ready("plant")) return false;
    // The cheapest plant the shop has open: is any within reach?
    const auto& plants = Configuration::Data().Plants;
    const int last_open = s_["Saves"]["LastOpenedPlant"].get<int>() + 1;
    int32_t cheapest = INT32_MAX;
    for (int k = 0; k <= last_open && k < static_cast<int>(plants.size()); ++k)
      cheapest = std::min(cheapest, plants[static_cast<size_t>(k)].Price);
    if (Gold() < cheapest) return false;
    Rest("plant", 3.0);
    Press("Plants/showButton");
    Look();
    if (!Open("Plants")) return true;
    const json& items = Field("Plants")["items"];
    int best = -1;
    for (size_t k = 0; k < items.size(); ++k)
      if (Pressable(items[k]["buyButton"])) best = static_cast<int>(k);
    if (best < 0) {
      Press("Plants/Hide");
      return true;
    }
    ScrollTo(leaf::Format("Plants/items/{}/buyButton", best));
    Press(leaf::Format("Plants/items/{}/buyButton", best));
    for (const auto& zone : zones) {
      Look();
      if (!Flag(Field("Plants"), "PlantQuestionOpen")) break;
      Tap(zone);
    }
    Look();
    if (Flag(Field("Plants"), "PlantQuestionOpen")) Press("Plants/cancelPlantButton");
    Look();
    if (Open("Plants")) Press("Plants/Hide");
    return true;
  }

  // Taps something in the room until `opened` says it took; a bubble hovering in front of it
  // takes the first tap, so the player collects what is in the way and taps again.
  bool TapRoom(const std::string& path, const char* opened) {
    Settle();
    if (!InSight(path)) return false;  // gone out of sight (a cat walking on)
    Tap(path);
    Look();
    if (Open(opened)) return true;
    if (AnyWindowOpen()) return false;
    if (Now() < next_collect_) Wait(next_collect_ - Now());
    Look();
    next_collect_ = 0;
    CollectBubbles();
    Wait(kBubbleGone);
    if (!InSight(path)) return false;
    Tap(path);
    Look();
    return Open(opened);
  }

  bool OpenPlant(const std::string& path) { return TapRoom(path, "PlantView"); }

  bool Upgrade() {
    const json* pick = nullptr;
    for (const auto& p : s_["plants"]) {
      const int level = p["Level"].get<int>();
      if (level >= Plant::MAX_LEVELS || p["upgradeEnds"].get<int64_t>() != 0) continue;
      if (Gold() < Configuration::Formulas::GetPlantUpgradePrice({}, level)) continue;
      if (!Ready("upgrade " + p["zone"].get<std::string>())) continue;
      if (!pick || level < (*pick)["Level"].get<int>()) pick = &p;
    }
    if (!pick) return false;
    const std::string zone = (*pick)["zone"].get<std::string>();
    Rest("upgrade " + zone, 3.0);
    if (!OpenPlant(zone + "/Plant")) return true;
    Press("PlantView/upgradeButton");
    Press("PlantView/Back");
    return true;
  }

  bool BuyZone() {
    if (!FreeZones().empty() || !Ready("zone")) return false;
    const auto zones = ZonesForSale();
    if (zones.empty()) return false;
    if (Gold() < Configuration::Formulas::GetShelfPrice()) return false;
    Rest("zone", 3.0);
    if (!TapRoom(zones.front(), "BuyZone")) return true;
    Press("BuyZone/buyButton");
    Look();
    if (Open("BuyZone")) Press("BuyZone/Cancel");
    return true;
  }

  // With no spot free, a plant better than the room's poorest (by what it pays at level 5) is
  // bought in its place as soon as it can be paid: the room grows into the shop's best plants.
  bool ReplacePlant() {
    if (!o_.replaces_plants || !FreeZones().empty() || !Ready("replace")) return false;
    const auto& plants = Configuration::Data().Plants;
    const int open = std::min(s_["Saves"]["LastOpenedPlant"].get<int>() + 1,
                              static_cast<int>(plants.size()) - 1);
    auto at_five = [](world_enums::PlantType t) {
      return Configuration::Formulas::GetPlantGoldReward(t, Plant::MAX_LEVELS);
    };
    // The best plant within reach.
    int best = -1;
    for (int k = 0; k <= open; ++k)
      if (Gold() >= plants[static_cast<size_t>(k)].Price &&
          (best < 0 || at_five(plants[static_cast<size_t>(k)].Type) >
                           at_five(plants[static_cast<size_t>(best)].Type)))
        best = k;
    if (best < 0) return false;
    // The poorest plant in the room, one without an upgrade running first.
    const json* poorest = nullptr;
    std::tuple<bool, int32_t, int32_t> poorest_key{true, INT32_MAX, INT32_MAX};
    for (const auto& p : s_["plants"]) {
      world_enums::PlantType type;
      if (!world_enums::Parse(p["MyType"].get<std::string>(), type)) continue;
      const std::tuple<bool, int32_t, int32_t> key{
          p["upgradeEnds"].get<int64_t>() != 0, at_five(type),
          Configuration::Formulas::GetPlantGoldReward(type, p["Level"].get<int>())};
      if (key < poorest_key) {
        poorest = &p;
        poorest_key = key;
      }
    }
    if (!poorest || std::get<1>(poorest_key) >= at_five(plants[static_cast<size_t>(best)].Type))
      return false;
    Rest("replace", 5.0);
    const std::string zone = (*poorest)["zone"].get<std::string>();
    if (!OpenPlant(zone + "/Plant")) return true;
    Press("PlantView/Sell");
    Press("PlantView/Sell");  // the second press sells
    Wait(0.7);
    Look();
    if (Open("PlantView")) Press("PlantView/Back");
    Look();
    rest_.erase("plant");
    BuyPlant();
    return true;
  }

  // A pot won from a chest goes on the plants that wear a poorer one.
  bool Repot() {
    if (!Ready("repot")) return false;
    const auto& pots = Configuration::Data().Pots;
    int best = -1;
    float best_mult = 0;
    for (size_t k = 0; k < pots.size(); ++k)
      if (Velmo::Saves::Saves::PotStatus::IsPotOpened(pots[k].Type) ||
          pots[k].Type == world_enums::PotType::Pot_0)
        if (pots[k].IncomeMult > best_mult) {
          best = static_cast<int>(k);
          best_mult = pots[k].IncomeMult;
        }
    if (best < 0) return false;
    const int best_type = static_cast<int>(pots[static_cast<size_t>(best)].Type);
    const auto worn = m_.pots;  // a look while re-potting remembers anew
    for (const auto& [zone, pot] : worn) {
      if (pot == best_type || !Ready("repot " + zone)) continue;
      Rest("repot " + zone, 30.0);
      if (!OpenPlant(zone + "/Plant")) return true;
      Press("PlantView/OpenPots");
      Look();
      if (Open("Pots")) {
        Press(leaf::Format("Pots/items/{}/buyButton", best));
        Look();
        if (Open("Pots")) Press("Pots/Hide");
      }
      Look();
      if (Open("PlantView")) Press("PlantView/Back");
      return true;
    }
    Rest("repot", 10.0);
    return false;
  }

  Driver& d_;
  SimResult& r_;
  const SimOptions& o_;
  std::shared_ptr<std::string> printed_;
  int day_, visit_;
  double t0_;
  json s_;
  Memory m_;
  std::map<std::string, double> rest_;
  double next_collect_ = 0;
  bool camera_moving_ = false;
  std::string last_video_;

 public:
  double next_sample_ = 0;
};

// The player's device between visits: the game's files in memory, kept from one start to the
// next, so a run writes nothing to disk and no two runs share anything.
using Files = std::map<std::string, std::string, std::less<>>;
class KeptStore final : public MemoryStore {
 public:
  explicit KeptStore(std::shared_ptr<Files> kept) : kept_(std::move(kept)) { files_ = *kept_; }
  // The analytics' own record grows with every bubble and is no part of the game: not kept.
  bool Append(std::string_view, std::string_view) override { return true; }
  std::optional<std::string> KeepAside(std::string_view name) override {
    auto r = MemoryStore::KeepAside(name);
    *kept_ = files_;
    return r;
  }

 protected:
  bool WriteFile(std::string_view name, std::string_view content) override {
    const bool ok = MemoryStore::WriteFile(name, content);
    (*kept_)[std::string(name)] = std::string(content);
    return ok;
  }
  bool RemoveFile(std::string_view name) override {
    const bool ok = MemoryStore::RemoveFile(name);
    if (auto it = kept_->find(name); it != kept_->end()) kept_->erase(it);
    return ok;
  }

 private:
  std::shared_ptr<Files> kept_;
};

// What the game printed last (a `locate` answer), for the player to read.
using Printed = std::shared_ptr<std::string>;

std::unique_ptr<Driver> StartGame(const SimOptions& o, WallTime clock,
                                  const std::shared_ptr<Files>& device, const Printed& printed) {
  DriverOptions d;
  AddGameCommands(d.commands);
  d.make_store = [device] { return std::make_unique<KeptStore>(device); };
  d.clock = clock;
  d.seed = o.seed;
  d.boot = BootGameForDriver;
  auto none = [](std::string_view) {};
  auto keep = [printed](std::string_view line) { printed->assign(line); };
  return std::make_unique<Driver>(std::move(d), keep, none);
}

WallTime At(const SimOptions& o, int day, double hour) {
  WallTime t = o.start;
  t.unix_ms += static_cast<int64_t>(((day - 1) * 24.0 + hour) * 3600.0 * 1000.0);
  return t;
}

}  // namespace

bool SimEvent::purchase() const {
  return kind == "plant" || kind == "zone" || kind == "upgrade" || kind == "building";
}

std::string ClockText(double seconds) {
  const int64_t s = static_cast<int64_t>(std::floor(seconds + 0.5));
  return leaf::Format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);  // "1:05:09"
}

SimResult Simulate(const SimOptions& options) {
  SimResult r;
  r.options = options;
  auto device = std::make_shared<Files>();
  auto printed = std::make_shared<std::string>();
  if (options.player == SimPlayer::Engaged) {
    auto driver = StartGame(options, At(options, 1, kFirstVisitHour), device, printed);
    Player p(*driver, r, options, printed, 1, 0, 0.0);
    p.Play(options.hours * 3600.0);
    r.played_s = p.Now();
  } else {
    double played = 0, next_sample = 0;
    int number = 0;
    const int n = std::max(1, options.visits_per_day);
    for (int day = 1; day <= options.days && !r.maxed_s; ++day)
      for (int v = 0; v < n && !r.maxed_s; ++v) {
        const double hour =
            n == 1 ? kFirstVisitHour
                   : kFirstVisitHour + (kLastVisitHour - kFirstVisitHour) * v / (n - 1);
        SimVisit visit;
        visit.day = day;
        visit.number = ++number;
        visit.start_t = played;
        r.visits.push_back(visit);
        auto driver = StartGame(options, At(options, day, hour), device, printed);
        Player p(*driver, r, options, printed, day, number, played);
        p.next_sample_ = next_sample;
        p.Play(options.visit_minutes * 60.0);
        driver->RunText("lifecycle pause");  // the player puts the phone away: the game saves
        played = p.Now();
        next_sample = p.next_sample_;
      }
    r.played_s = played;
  }
  return r;
}

}  // namespace leaf::automation
