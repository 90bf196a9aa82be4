// Script commands and state fields of the game itself.
#include "automation/game_commands.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "attractions/cats.hpp"
#include "automation/driver.hpp"
#include "camera/camera_manager.hpp"
#include "content/room.hpp"
#include "hud/hud.hpp"
#include "localization/localized_text.hpp"
#include "platform/analytics.hpp"
#include "platform/audio.hpp"
#include "platform/camera.hpp"
#include "platform/format.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/tabs.hpp"
#include "state/saves.hpp"
#include "state/stats.hpp"
#include "tools/transfer.hpp"
#include "tutorial/tutorial_hand.hpp"
#include "windows/interface.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

using nlohmann::ordered_json;
using Velmo::Saves::Saves;

// The path of the zone a plant stands in, as scripts name it.
std::string ZonePath(const PlantZone* zone) {
  // The zone is searched for by pointer identity and its place is written as indices, so the third
  // zone of the first rack reads "Level/Racks/0/Zones/2". These are the positions in the level's
  // own containers, in the form that `tap-world` and `debug place` take as PATH.
  Level* level = CurrentLevel();
  if (!zone || !level) return "";
  // An empty rack slot is passed over but still counts, so the indices of the racks behind it do
  // not shift.
  for (size_t i = 0; i < level->Racks.size(); ++i)
    if (Rack* r = level->Racks[i].Get())
      for (size_t j = 0; j < r->Zones().size(); ++j)
        if (r->Zones()[j] == zone) return leaf::Format("Level/Racks/{}/Zones/{}", i, j);
  // A stand has a single zone, hence "Zone" without an index, unlike a rack's "Zones/j".
  for (size_t i = 0; i < level->Stands.size(); ++i)
    if (Stand* s = level->Stands[i].Get(); s && s->GetPlantZone() == zone)
      return leaf::Format("Level/Stands/{}/Zone", i);
  // A zone found in neither container gives the same empty string as a null zone or a missing
  // level; a reader of `plants` cannot tell these cases apart.
  return "";
}

}  // namespace

// Declared in the header, so it stands between two unnamed namespaces instead of inside one.
// Widgets come first because their centre is already in screen pixels and needs no camera; the
// rest is projected through the main camera. The result may lie outside the screen, which
// PressWorld tests for itself.
std::optional<glm::vec2> ScreenPointOf(GameObject& o) {
  if (auto* rect = o.GetComponent<RectTransform>()) return rect->ScreenCenter();
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  glm::vec3 world = o.transform().position();
  // The collider's centre is given in the object's own space, so it goes through the transform:
  // with the object at (2, 0, 0), unturned and unscaled, a centre of (0, 1, 0) becomes (2, 1, 0).
  // Using the centre as it is would aim near the world's origin.
  if (auto* box = o.GetComponent<BoxCollider>()) world = o.transform().TransformPoint(box->center);
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  // A point at or behind the camera still projects to some x and y, but nobody can see it there,
  // so it counts as having no screen point.
  if (s.z <= 0) return std::nullopt;
  return glm::vec2(s.x, s.y);
}

namespace {

// The check functions return an empty string for good arguments and the message to show otherwise.
// The commands' run functions use the same convention.
std::string CheckCount(const std::vector<std::string>& a, size_t n, const char* usage) {
  return a.size() == n ? "" : leaf::Format("usage: {}", usage);
}

// The range test belongs to the check because the run functions narrow the parsed number to 32
// bits without looking again. 3000000000 is therefore refused here, with the same message as
// "abc", and cannot wrap to a negative balance later.
std::string CheckInt(const std::string& s) {
  auto v = ParseInteger(s);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return leaf::Format("'{}' is not a whole number", s);
  return "";
}

// Down at an object's screen point, up `frames` frames later.
std::string PressWorld(Driver& d, const std::string& path, int64_t frames) {
  // The path is resolved when the command runs, not when its arguments are checked, since earlier
  // commands of a script may create or remove the object.
  GameObject* o = content::FindPath(path);
  if (!o) return leaf::Format("no object at '{}'", path);
  // The point is taken once, before the press. The release goes to the same place even if the
  // object or the camera moves in the meantime, as with a finger held still. Having no screen
  // point and being outside the screen give the same error; x equal to the width is already
  // outside, as pixels run from 0 to width - 1.
  auto p = ScreenPointOf(*o);
  // A person touches only what the screen shows.
  if (!p || p->x < 0 || p->y < 0 || p->x >= Screen::width() || p->y >= Screen::height())
    return leaf::Format("'{}' is not on the screen", path);
  // ScreenPointOf gives screen pixels, so the event is queued directly with no conversion from
  // reference pixels. Down and up must carry the same pointer number, or the press would not be
  // matched by its release.
  Input::Queue({1, PointerPhase::Down, *p});
  // Frames have to pass between the two events, otherwise both would be waiting for the same frame
  // and a hold would have no length.
  d.AdvanceFrames(frames);
  Input::Queue({1, PointerPhase::Up, *p});
  // One more frame lets the game handle the release before the next command runs or the state is
  // read.
  d.AdvanceFrames(1);
  return "";
}

// Lists what hangs under the game window's reward root, in child order. No window or no root gives
// an empty array, not an error, so a script can read this field in any scene.
ordered_json Rewards() {
  ordered_json out = ordered_json::array();
  GameWindow* w = GameWindow::Instance();
  GameObject* root = w ? w->_rewardRoot.Get() : nullptr;
  if (!root) return out;
  for (size_t i = 0; i < root->childCount(); ++i) {
    GameObject* c = root->child(i);
    // An object marked for destruction can still be among the children; without this test a reward
    // already on its way out would be reported as present.
    if (c->destroying()) continue;
    // The first matching component decides the kind, so a child gives at most one entry, and a
    // child with none of the three gives none. An entry's place in the array can thus differ from
    // the child index used in a path such as "Game/rewards/0". A timer's value is rounded to
    // thousandths: 2.34567 is reported as 2.346.
    if (auto* g = c->GetComponent<GoldReward>())
      out.push_back({{"kind", "gold"}, {"value", g->reward()}});
    else if (auto* l = c->GetComponent<LikeReward>())
      out.push_back({{"kind", "likes"}, {"value", l->reward()}});
    else if (auto* t = c->GetComponent<HeartTimer>())
      out.push_back({{"kind", "timer"}, {"value", std::round(t->_currentValue * 1000.0) / 1000.0}});
  }
  return out;
}

// A camera point by its enumerator name.
std::optional<Configuration::CameraPointType> FocusPoint(std::string_view name) {
  using T = Configuration::CameraPointType;
  // The names are matched exactly, capitals included. The check of `debug focus` calls this same
  // function, which is what lets its run function dereference the result; a new point needs an
  // entry here and a mention in the help texts.
  static constexpr std::pair<std::string_view, T> kPoints[] = {
      {"Start", T::Start},
      {"FirstRack", T::FirstRack},
      {"SecondRack", T::SecondRack},
      {"TwoRacks", T::TwoRacks},
      {"Stands", T::Stands},
      {"Pendants", T::Pendants},
      {"SunbeamCatcher", T::SunbeamCatcher}};
  for (const auto& [n, t] : kPoints)
    if (n == name) return t;
  return std::nullopt;
}

}  // namespace

void BootGameForDriver(App& app) {
  content::BootGame(app);
}

// A command is added with two functions: one that checks the arguments and one that runs. The run
// functions dereference parsed numbers and index the arguments without testing them, so they rely
// on the check having accepted the very same arguments. State fields are functions too and look up
// the level, the windows and the HUD at each read, because these may not exist yet or may have
// been replaced.
void AddGameCommands(CommandSet& set) {
  set.AddStateField("Saves", [] {
    return ordered_json{{"Level", Saves::Level()},
                        {"Location", Saves::Location()},
                        {"Gold", Saves::Gold()},
                        {"Likes", Saves::Likes()},
                        {"LastOpenedPlant", Saves::LastOpenedPlant()},
                        {"Sounds", Saves::Sounds()},
                        {"Vibro", Saves::Vibro()},
                        {"TutorialStep", Saves::TutorialStep()}};
  });
  set.AddStateField("saveFile", [] { return ordered_json(Saves::Exist()); });
  // The transfer code hands out its state as text, which is parsed so that it nests as JSON and
  // not as a quoted string. The last argument turns exceptions off: malformed text gives a
  // discarded value instead of ending the script.
  set.AddStateField("transfer", [] {
    return ordered_json::parse(Velmo::Transfer::Last().Dump(), nullptr, false);
  });
  set.AddStateField("backups", [] {
    return ordered_json::parse(Velmo::Transfer::Backups().Dump(), nullptr, false);
  });
  // There are three outcomes to tell apart: a stored answer is reported as it is, and null means
  // that there is no answer at the moment.
  set.AddStateField("storage", [] {
    const auto& p = Velmo::Transfer::Persisted();
    return ordered_json{{"persisted", p ? ordered_json(*p) : ordered_json(nullptr)}};
  });
  set.AddStateField("stats", [] {
    Saves::Gold();  // the figures load with the save
    ordered_json out = ordered_json::object();
    // The figures are visited by casting the index, which relies on their enumerators running from
    // 0 to kFigures - 1 without gaps.
    for (size_t i = 0; i < Velmo::Stats::kFigures; ++i) {
      const auto f = static_cast<Velmo::Stats::Figure>(i);
      out[std::string(Velmo::Stats::Name(f))] = Velmo::Stats::Stats::Current()[f];
    }
    return out;
  });
  // Goes through the save's own serializer, so the field has the same names and layout as the
  // serialized data and needs no list of members here.
  set.AddStateField(
      "Data", [] { return ordered_json::parse(Saves::Serialize(*Saves::Data()), nullptr, false); });
  // These are the texts the labels hold, not the balances. Comparing them with Gold and Likes in
  // `Saves` shows whether the HUD has been redrawn since a change; a missing label reads as an
  // empty string.
  set.AddStateField("hud", [] {
    GemsHolder* g = GemsHolder::Instance();
    return ordered_json{{"gold", g && g->_goldLabel ? g->_goldLabel->text : ""},
                        {"likes", g && g->_likesLabel ? g->_likesLabel->text : ""},
                        {"saveNotice", Saves::SavingFails()},
                        {"elsewhere", Tabs::Elsewhere()}};
  });
  set.AddStateField("rewards", Rewards);
  set.AddStateField("audio", [] {
    int sources = 0;
    // Starts true so that one source with sound turns it false for good. With no sources it would
    // stay true, which is why the result also asks for a count above 0: three sources with one
    // unmuted give false, and so does an empty scene.
    bool muted = true;
    if (Scene::HasCurrent())
      for (const auto& root : Scene::Current().roots())
        for (AudioSource* s : root->GetComponentsInChildren<AudioSource>(true)) {
          ++sources;
          muted &= s->mute;
        }
    ordered_json played = ordered_json::array();
    for (const auto& p : AudioSource::TakePlayed())
      played.push_back(p.clip);
    return ordered_json{{"muted", sources > 0 && muted}, {"sources", sources}, {"played", played}};
  });
  set.AddStateField("haptics", [] {
    // Indexed by the numeric value of HapticPattern, so the order must follow the enumerators. A
    // pattern added there needs a name here, or the lookup would read past the end.
    static constexpr const char* kNames[] = {"success", "failure", "light"};
    ordered_json played = ordered_json::array();
    for (HapticPattern p : Haptics::TakePlayed())
      played.push_back(kNames[static_cast<int>(p)]);
    return ordered_json{{"enabled", Haptics::enabled()}, {"played", played}};
  });
  set.AddStateField("analytics", [] {
    AnalyticsSdk* sdk = AnalyticsSdk::Instance();
    return sdk ? ToStateJson(sdk->TakeRecent()) : ordered_json::array();
  });
  // Each part copes with a missing window, banner or hand, so the field can be read before the
  // tutorial exists. The stage comes from the save and is reported in that case too.
  set.AddStateField("tutorial", [] {
    Interface* ui = Interface::Instance();
    TutorialWindow* t = ui ? ui->Windows().Tutorial.Get() : nullptr;
    ordered_json out{{"stage", Saves::TutorialStep()}};
    out["running"] = t && t->running();
    // A default-constructed JSON value is null, which here stands for "no prompt"; the same form
    // is used for the banner's text below.
    out["prompt"] = t && !t->promptKey().empty() ? ordered_json(t->promptKey()) : ordered_json();
    PromtHolder* banner = PromtHolder::Instance();
    // A hidden label can keep its last text, so the text counts only while the label is active
    // together with its parents.
    const TextLabel* text = banner ? banner->_promtText.Get() : nullptr;
    out["text"] =
        text && text->gameObject().activeInHierarchy() ? ordered_json(text->text) : ordered_json();
    GameObject* hand = t ? t->hand() : nullptr;
    if (hand && hand->activeInHierarchy()) {
      // The bounds are in screen pixels, while `tap` takes reference pixels; the corner is
      // converted so that a script can compare the two directly. Both coordinates are rounded to
      // tenths to keep float noise out of the output.
      auto* r = hand->GetComponent<RectTransform>();
      const glm::vec2 at =
          r ? Canvas::ScreenToReference(glm::vec2(r->ScreenBounds().x, r->ScreenBounds().y))
            : glm::vec2(0);
      // The fingertip: the hand's top corner on its pointing side.
      const float w = r ? r->ScreenBounds().width / Canvas::ScreenScale() : 0.0f;
      (void)w;
      // The bounds start at the left edge, so a flipped hand needs its width added: with the left
      // edge at 100 and a width of 40, x is 100 unflipped and 140 flipped.
      auto* h = hand->GetComponent<TutorialHand>();
      out["hand"] = {{"x", std::round((at.x + (h && h->flipped ? w : 0.0f)) * 10) / 10},
                     {"y", std::round(at.y * 10) / 10}};
      out["target"] = t->handTarget();
    } else {
      // Written as null and not left out, so a script finds both keys whether or not the hand is
      // shown.
      out["hand"] = nullptr;
      out["target"] = nullptr;
    }
    if (StatusBar* bar = t ? t->statusBar() : nullptr)
      out["bar"] = {{"value", bar->_currentValue}, {"max", bar->_maxValue}};
    else
      out["bar"] = nullptr;
    // Unlike the hand and the bar, the flags are left out altogether when there is no tutorial
    // window.
    if (t) {
      const auto& f = t->flags();
      out["flags"] = {{"isGoldTutorialComplete", f.isGoldTutorialComplete},
                      {"isSecondPlantChoose", f.isSecondPlantChoose},
                      {"isSecondPlantComplete", f.isSecondPlantComplete},
                      {"isLikeTutorialComplete", f.isLikeTutorialComplete}};
    }
    return out;
  });
  set.AddStateField("tasks", [] {
    ordered_json out = ordered_json::array();
    Level* level = CurrentLevel();
    if (level && level->tasks)
      for (const auto& t : *level->tasks) {
        // Empty slots are skipped, so an index in this array need not be the task's index in the
        // level's list.
        if (!t) continue;
        out.push_back({{"type", Name(t->TaskType)},
                       {"count", t->CurentCount},
                       {"target", t->MaxCount},
                       {"completed", t->IsCompleted},
                       {"closed", t->IsClosed},
                       {"reward", t->Price}});
      }
    return out;
  });
  set.AddStateField("cats", [] {
    ordered_json out = ordered_json::array();
    GameObject* root =
        leaf::Scene::HasCurrent() ? leaf::Scene::Current().FindRoot("Cats") : nullptr;
    // The root is tested in the loop condition, so a scene without "Cats" gives an empty array.
    for (size_t i = 0; root && i < root->childCount(); ++i) {
      GameObject* c = root->child(i);
      auto* cat = c->GetComponent<NewCatMovement>();
      if (!cat || c->destroying()) continue;
      const Animator* a = cat->animator.Get();
      // A cat without an animator is reported as walking. The fallback is spelled like a state
      // name because the lower-casing below runs on both, giving "walk".
      std::string pose = a ? a->currentState() : "Walk";
      // The parameter is unsigned because tolower is undefined for negative values, which a plain
      // char may hold outside ASCII.
      std::transform(pose.begin(), pose.end(), pose.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      out.push_back({{"x", std::round(c->transform().position().x * 1000.0) / 1000.0},
                     {"pose", pose},
                     {"age", std::round(cat->age() * 100.0) / 100.0}});
    }
    return out;
  });
  // The zone is given as a path, so a script can pass it on to `tap-world`; it is an empty string
  // when ZonePath does not find the plant's zone.
  set.AddStateField("plants", [] {
    ordered_json out = ordered_json::array();
    if (Level* level = CurrentLevel())
      for (Plant* p : level->AllPlants())
        out.push_back({{"ID", p->ID},
                       {"MyType", world_enums::Name(p->MyType)},
                       {"Level", p->Level},
                       {"zone", ZonePath(p->RackPlantZone.Get())},
                       {"upgradeEnds", p->UpgradeEndsTime()}});
    return out;
  });
  set.AddStateField("log", [] {
    ordered_json out = ordered_json::array();
    for (auto& l : Driver::TakeLog())
      out.push_back(l);
    return out;
  });

  AddWindowCommands(set);
  // Replacing the game takes two commands: `check` or `backup` picks a candidate, then `confirm`
  // or `cancel` settles it. The command itself fails only for a file that cannot be read; how the
  // transfer stands is read from the `transfer` state field.
  set.Add({"transfer", "transfer check FILE | backup N | confirm | cancel",
           "what the page does with the settings card's export and import: check the code in FILE "
           "(or choose backup slot N) and hold it, then replace the game with it, or let it go",
           [](const auto& a) -> std::string {
             const char* usage = "usage: transfer check FILE | backup N | confirm | cancel";
             // Has to come first, since the tests below read the first argument.
             if (a.empty()) return usage;
             // Only the number of arguments is tested; whether the file can be read is found out
             // when the command runs.
             if (a[0] == "check") return a.size() == 2 ? "" : usage;
             if (a[0] == "backup") return a.size() == 2 ? CheckInt(a[1]) : usage;
             return (a[0] == "confirm" || a[0] == "cancel") && a.size() == 1 ? "" : usage;
           },
           [](Driver&, const auto& a) -> std::string {
             if (a[0] == "check") {
               // Binary mode keeps the bytes as they are in the file; text mode would change line
               // ends on some platforms.
               std::ifstream in(a[1], std::ios::binary);
               if (!in) return "cannot read " + a[1];
               // The extra parentheses around the first iterator keep this from being parsed as
               // the declaration of a function.
               std::string text((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
               Velmo::Transfer::Check(text);
             } else if (a[0] == "backup") {
               Velmo::Transfer::ChooseBackup(static_cast<int>(*ParseInteger(a[1])));
             } else if (a[0] == "confirm") {
               Velmo::Transfer::Confirm();
             } else {
               Velmo::Transfer::Cancel();
             }
             return "";
           }});
  set.Add({"tap-world", "tap-world PATH",
           "tap where an object of the room or the HUD is on the screen (Level/Racks/0/Zones/1, "
           "Game/rewards/0, ...)",
           [](const auto& a) { return CheckCount(a, 1, "tap-world PATH"); },
           [](Driver& d, const auto& a) { return PressWorld(d, a[0], 1); }});
  set.Add({"hold-world", "hold-world PATH SECONDS",
           "press where an object is on the screen and release after SECONDS",
           [](const auto& a) -> std::string {
             if (a.size() != 2) return "usage: hold-world PATH SECONDS";
             return CheckSecondsValue(a[1]);
           },
           [](Driver& d, const auto& a) -> std::string {
             // At least one frame, so that 0 seconds still presses and releases in different
             // frames. The count depends on the frame length: 1.5 seconds is about 75 frames of
             // 0.02 s. That is why the upper limit is tested here, before a press is queued, and
             // not in the check.
             const int64_t n = std::max<int64_t>(1, d.FramesFor(*ParseNumber(a[1])));
             if (n > kMaxFrames)
               return leaf::Format("'{}' seconds is more than {} frames of --dt in one command",
                                   a[1], kMaxFrames);
             return PressWorld(d, a[0], n);
           }});
  set.Add(
      {"debug",
       "debug gold N | likes N | tutorial-step N | place TYPE PATH | upgrade PATH | build PATH | "
       "cats SECONDS | window Complete|Fail | level PATH N | focus POINT",
       "developer commands: set a balance (0 or more) or the tutorial step, put a plant into a "
       "zone "
       "(free, not counted as a purchase), upgrade a plant, build a rack, shelf or stand (free), "
       "set the cats' interval, open an end window, set a plant's level (1 to 5) at once, move "
       "the camera to a camera point (Start, FirstRack, SecondRack, TwoRacks, Stands, Pendants, "
       "SunbeamCatcher) at once",
       [](const auto& a) -> std::string {
         const char* usage =
             "usage: debug gold N | likes N | tutorial-step N | place TYPE PATH | upgrade PATH | "
             "build PATH | level PATH N | focus POINT";
         if (a.empty()) return usage;
         // A branch tests the number of arguments before it reads the later ones. An unknown word
         // passes through all the branches and ends at the general usage text.
         if (a[0] == "level") {
           if (a.size() != 3) return usage;
           auto n = ParseInteger(a[2]);
           return n && *n >= 1 && *n <= Plant::MAX_LEVELS
                      ? ""
                      : leaf::Format("'{}' is not a plant level (1 ... 5)", a[2]);
         }
         if (a[0] == "focus")
           return a.size() == 2 && FocusPoint(a[1]) ? ""
                                                    : "usage: debug focus Start | FirstRack | "
                                                      "SecondRack | TwoRacks | Stands | Pendants "
                                                      "| SunbeamCatcher";
         if (a[0] == "tutorial-step") return a.size() == 2 ? CheckInt(a[1]) : usage;
         if (a[0] == "gold" || a[0] == "likes") {
           if (a.size() != 2) return usage;
           // CheckInt must pass before the value is dereferenced below; its message is handed on
           // unchanged.
           if (std::string e = CheckInt(a[1]); !e.empty()) return e;
           // A balance below zero is one no play can reach: the counters would show "-5".
           return *ParseInteger(a[1]) < 0
                      ? leaf::Format("'{}' would make the {} balance negative", a[1], a[0])
                      : "";
         }
         if (a[0] == "cats") {
           if (a.size() != 2) return usage;
           auto v = ParseNumber(a[1]);
           // Zero is excluded and one day is included. Written as what is allowed, the condition
           // also turns down a value that is not a number, for which both comparisons are false.
           return v && *v > 0 && *v <= 86400 ? ""
                                             : leaf::Format(
                                                   "'{}' is not a number of seconds "
                                                   "between 0 and 86400",
                                                   a[1]);
         }
         if (a[0] == "place") {
           if (a.size() != 3) return usage;
           world_enums::PlantType t;
           // None is refused separately because it is a value of the enumeration but no plant that
           // could be put into a zone.
           if (!world_enums::Parse(a[1], t) || t == world_enums::PlantType::None)
             return leaf::Format("'{}' is not a plant type (Plant_0 ... Plant_8)", a[1]);
           return "";
         }
         if (a[0] == "upgrade" || a[0] == "build") return a.size() == 2 ? "" : usage;
         if (a[0] == "window")
           return a.size() == 2 && (a[1] == "Complete" || a[1] == "Fail")
                      ? ""
                      : "usage: debug window Complete|Fail";
         return usage;
       },
       [](Driver&, const auto& a) -> std::string {
         // Both functions return references into the save, so the conditional picks which balance
         // is assigned. The cast loses nothing, as the check has limited the value to 0 ...
         // INT32_MAX.
         if (a[0] == "gold" || a[0] == "likes") {
           (a[0] == "gold" ? Saves::Gold() : Saves::Likes()) =
               static_cast<int32_t>(*ParseInteger(a[1]));
           // The labels hold text of their own, so they are redrawn after the balance is set;
           // without a HUD the balance alone changes.
           if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
           return "";
         }
         if (a[0] == "window") {
           Interface* ui = Interface::Instance();
           if (!ui) return "no window registry in this game";
           if (a[1] == "Complete") {
             if (CompleteWindow* w = ui->Windows().Complete.Get()) w->Show();
           } else if (FailWindow* w = ui->Windows().Fail.Get()) {
             w->Show();
           }
           return "";
         }
         if (a[0] == "cats") {
           CatSpawner* spawner = nullptr;
           if (Level* level = CurrentLevel())
             spawner = level->gameObject().GetComponentInChildren<CatSpawner>(true);
           if (!spawner) return "no cat spawner in this room";
           // Sets the running spawner's field and nothing else: unlike `place` and `level`, this
           // does not update the save.
           spawner->spawnInterval = static_cast<float>(*ParseNumber(a[1]));
           return "";
         }
         if (a[0] == "tutorial-step") {
           // As a restart with that stored step would: the script starts again at the start of
           // the stage, or (-1) ends and gives back everything it had locked.
           Saves::TutorialStep() = static_cast<int32_t>(*ParseInteger(a[1]));
           // The step must be stored before this call, because the restart begins from the stored
           // step. With no tutorial window the new step is simply left in the save.
           if (Interface* ui = Interface::Instance())
             if (TutorialWindow* t = ui->Windows().Tutorial.Get()) t->Restart();
           return "";
         }
         if (a[0] == "place") {
           // The tests for a zone, for a free place and for a built piece all come before the
           // plant is created, so a refusal by one of them leaves the room as it was.
           GameObject* zo = content::FindPath(a[2]);
           PlantZone* zone = zo ? zo->GetComponent<PlantZone>() : nullptr;
           if (!zone) return leaf::Format("no plant zone at '{}'", a[2]);
           if (zone->PlantInside)
             return leaf::Format("the zone at '{}' already holds a plant", a[2]);
           if (!zone->PieceBuilt())
             return leaf::Format(
                 "the zone at '{}' is not in the room: its shelf, rack or stand "
                 "is not built (debug build PATH)",
                 a[2]);
           world_enums::PlantType type;
           // The result is ignored because the check has already parsed this same word
           // successfully.
           world_enums::Parse(a[1], type);
           // A zone without a root of its own for plants takes the plant directly under itself.
           GameObject* root = zone->PlantRoot() ? zone->PlantRoot() : &zone->gameObject();
           GameObject* o = Resources::Instantiate("Prefabs/Plant", root);
           Plant* plant = o ? o->GetComponent<Plant>() : nullptr;
           if (!plant) return "the plant template is missing";
           // Loading gives the new object its type, pot and zone. It has to happen before the
           // daily tasks look at the plant and before the save is updated, as both should meet the
           // finished plant.
           plant->Load(type, world_enums::PotType::Pot_0, zone);
           if (Level* level = CurrentLevel()) level->dailyTasks.Observe(*plant);
           Saves::UpdateData();
           return "";
         }
         if (a[0] == "focus") {
           CameraManager* m = CameraManager::Instance();
           auto* focus = m ? m->_focusController.Get() : nullptr;
           if (!focus) return "no camera rig in this game";
           // The camera's own transition, made instant: a tester looks at where it ends.
           const float time = focus->transitionTime;
           focus->transitionTime = 0;
           const auto point = *FocusPoint(a[1]);
           // The start point goes through GoHome, the other points through Focus.
           if (point == Configuration::CameraPointType::Start) {
             m->GoHome(0.0f);
           } else {
             m->Focus(point);
           }
           focus->transitionTime = time;
           return m->CanMove() ? "" : "the camera moves only once the tutorial is over";
         }
         // The remaining commands, `level`, `build` and `upgrade`, have their path in this
         // position. The result may be null, and each of them tests it together with the component
         // it needs, so a wrong path and a wrong kind of object give the same message.
         GameObject* o = content::FindPath(a[1]);
         if (a[0] == "level") {
           Plant* plant = o ? o->GetComponent<Plant>() : nullptr;
           if (!plant) return leaf::Format("no plant at '{}'", a[1]);
           plant->Level = static_cast<int32_t>(*ParseInteger(a[2]));
           // The growth is the level's share of 5: level 1 gives 0.2, level 3 gives 0.6 and level
           // 5 gives 1. The level is cast first because an integer division would give 0 for
           // levels 1 to 4.
           plant->SetGrow(static_cast<float>(plant->Level) / 5.0f, true);
           Saves::UpdateData();
           return "";
         }
         if (a[0] == "build") {
           // The object's component decides what is built, tried in the order rack, shelf, stand.
           if (Rack* r = o ? o->GetComponent<Rack>() : nullptr)
             r->Unlock(true);
           else if (Shelf* s = o ? o->GetComponent<Shelf>() : nullptr)
             s->Unlock(true);
           else if (Stand* st = o ? o->GetComponent<Stand>() : nullptr)
             st->Unlock(true);
           else
             return leaf::Format("no rack, shelf or stand at '{}'", a[1]);
           return "";
         }
         // Only `upgrade` can arrive here, since the check refuses other words and the branches
         // above return. It goes through the plant's own Upgrade, where `level` writes the new
         // level directly.
         Plant* plant = o ? o->GetComponent<Plant>() : nullptr;
         if (!plant) return leaf::Format("no plant at '{}'", a[1]);
         plant->Upgrade();
         return "";
       }});
}

}  // namespace leaf::automation
