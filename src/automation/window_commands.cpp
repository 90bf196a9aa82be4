// The windows as scripts see them: `press Window/control` taps a control as a player would, and
// `state` lists which windows are open and what their controls show.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "attractions/cats.hpp"
#include "attractions/sunbeam_catcher.hpp"
#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "camera/camera_manager.hpp"
#include "content/room.hpp"
#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/format.hpp"
#include "platform/function.hpp"
#include "tools/settings.hpp"
#include "windows/building_window.hpp"
#include "windows/buy_zone_window.hpp"
#include "windows/interface.hpp"
#include "windows/plant_view_window.hpp"
#include "windows/plants_window.hpp"
#include "windows/tasks_window.hpp"
#include "windows/welcome_back_window.hpp"

namespace leaf::automation {
namespace {

using nlohmann::ordered_json;

// A window of the registry as scripts see it: its controls and its list items' controls come
// from the window's own tables.
struct WindowEntry {
  // Serves both as the first part of a control's path and as the window's key in the `windows`
  // state, so renaming an entry changes what scripts have to write.
  std::string name;
  // Reads the window from the interface's preset at each call rather than holding on to it, so the
  // table can be built before any window exists.
  leaf::Function<Component*(const Interface::WindowsPreset&)> get;
  // Null means the window publishes no named controls. FieldsOf turns that into an empty table,
  // and a path can still reach a control by its object's name.
  const ControlTable* fields = nullptr;
  const ControlTable* item_fields = nullptr;  // the items under its "itemsRoot", when it lists
  // Adds keys that are not controls, such as flags and modes. WindowState runs it before the
  // controls are described, so a control with the same name would overwrite its value.
  leaf::Function<void(Component&, ordered_json&)> extra;
  // Operations a script may run that no control of the player's carries (Tasks/ForceHide, as
  // the tutorial closes the window).
  std::vector<std::pair<std::string, leaf::Function<void(Component&)>>> calls = {};
};

// Turns a typed member of the preset into a getter that yields a plain Component*, so windows of
// different classes fit one table. The member pointer is captured and the reference is read only
// when the getter runs.
template <class T>
leaf::Function<Component*(const Interface::WindowsPreset&)> Slot(
    Ref<T> Interface::WindowsPreset::*slot) {
  return [slot](const Interface::WindowsPreset& w) -> Component* { return (w.*slot).Get(); };
}

// Declared ahead of its body because the Building entry below already needs it for its tabs.
ordered_json Describe(GameObject* o);

// The registry behind path lookup and state output. It is built once, on the first call, and not
// changed afterwards, which is what lets FindWindow hand out pointers into it. The entries keep
// the addresses of the tables that Controls() returns, so those tables must live as long as this
// one. Its order is the order of the keys in the `windows` state.
const std::vector<WindowEntry>& Windows() {
  using P = Interface::WindowsPreset;
  static const std::vector<WindowEntry> table = [] {
    std::vector<WindowEntry> t;
    t.push_back({"Complete", Slot(&P::Complete), nullptr, nullptr, nullptr});
    t.push_back({"Fail", Slot(&P::Fail), nullptr, nullptr, nullptr});
    t.push_back({"Menu", Slot(&P::Menu), nullptr, nullptr, nullptr});
    t.push_back({"Building", Slot(&P::Building), &BuildingWindow::Controls(),
                 &BuildingItem::Controls(), [](Component& c, ordered_json& out) {
                   // The cast is unchecked. It holds because this function sits in the same entry
                   // as the Building slot, so the component it receives came from there; keep slot
                   // and function paired when copying an entry.
                   auto& w = static_cast<BuildingWindow&>(c);
                   const GameObject* root = w._windowRoot.Get();
                   // The first true test wins, so the order matters: an open window with both a
                   // question up and its cancel button active reports "question", not "build". The
                   // root is tested for null before it is asked whether it is active.
                   out["mode"] = !w.Opened()                  ? "closed"
                                 : w.QuestionOpen()           ? "question"
                                 : w.CancelButtonActive()     ? "build"
                                 : root && root->activeSelf() ? "list"
                                                              : "idle";
                   out["category"] = world_enums::Name(w._currentCategory);
                   out["type"] = world_enums::Name(w._currentType);
                   out["CantOpen"] = w.CantOpen;
                   out["CantClose"] = w.CantClose;
                   ordered_json tabs = ordered_json::array();
                   // A missing tab still takes its place as null, so position 1 in this array is
                   // the same tab as the path Building/tabs/1.
                   for (auto& t : w._tabs)
                     tabs.push_back(Describe(t ? &t->gameObject() : nullptr));
                   out["tabs"] = tabs;
                 }});
    t.push_back({"Plants", Slot(&P::Plants), &PlantsWindow::Controls(), &PlantItem::Controls(),
                 [](Component& c, ordered_json& out) {
                   auto& w = static_cast<PlantsWindow&>(c);
                   out["PlantQuestionOpen"] = w.PlantQuestionOpen();
                   out["noFreeSpot"] = w.NoFreeSpot();
                   out["CantOpen"] = w.CantOpen;
                   out["CantClose"] = w.CantClose;
                 }});
    t.push_back({"Tasks",
                 Slot(&P::Tasks),
                 &TasksWindow::Controls(),
                 &TaskItem::Controls(),
                 [](Component& c, ordered_json& out) {
                   auto& w = static_cast<TasksWindow&>(c);
                   out["CantOpen"] = w.CantOpen;
                   out["CantClose"] = w.CantClose;
                 },
                 {{"ForceHide", [](Component& c) { static_cast<TasksWindow&>(c).ForceHide(); }}}});
    t.push_back({"Game", Slot(&P::Game), nullptr, nullptr, nullptr});
    t.push_back({"PlantView", Slot(&P::PlantView), &PlantViewWindow::Controls(), nullptr,
                 [](Component& c, ordered_json& out) {
                   auto& w = static_cast<PlantViewWindow&>(c);
                   out["PlantMoving"] = w.PlantMoving;
                   out["SellPending"] = w.SellPending;
                   out["CantInteractWithPlant"] = w.CantInteractWithPlant;
                   const Plant* p = w._targetPlant.Get();
                   // Both branches are wrapped in ordered_json because an ID and nullptr have no
                   // common type for the conditional. Scripts read null when the window has no
                   // target plant.
                   out["targetPlant"] = p ? ordered_json(p->ID) : ordered_json(nullptr);
                 }});
    t.push_back({"BuyZone", Slot(&P::BuyZone), &BuyZoneWindow::Controls(), nullptr, nullptr});
    t.push_back({"SunbeamCatcher", Slot(&P::SunbeamCatcher), &SunbeamCatcherWindow::Controls(),
                 nullptr, nullptr});
    t.push_back({"CatReward", Slot(&P::CatReward), &CatRewardWindow::Controls(), nullptr,
                 [](Component& c, ordered_json& out) {
                   out["CantClose"] = static_cast<WindowCore&>(c).CantClose;
                 }});
    t.push_back({"Pots", Slot(&P::Pots), &PotsWindow::Controls(), &PotItem::Controls(), nullptr});
    t.push_back({"Tutorial", Slot(&P::Tutorial), nullptr, nullptr, nullptr});
    t.push_back(
        {"WelcomeBack", Slot(&P::WelcomeBack), &WelcomeBackWindow::Controls(), nullptr, nullptr});
    return t;
  }();
  return table;
}

// Shared empty table that FieldsOf returns by reference, so callers can loop over a window without
// controls and need no null check.
const ControlTable kNoControls;

const ControlTable& FieldsOf(const WindowEntry& e) {
  return e.fields ? *e.fields : kNoControls;
}

// Names must match exactly, case included. An unknown name gives null.
const WindowEntry* FindWindow(std::string_view name) {
  for (const auto& e : Windows())
    if (e.name == name) return &e;
  return nullptr;
}

// Null covers two cases: there is no interface yet, or the interface has no window in this slot.
// Callers have to handle both.
Component* Resolve(const WindowEntry& e) {
  Interface* ui = Interface::Instance();
  return ui ? e.get(ui->Windows()) : nullptr;
}

// The first entry with the name decides, even when its getter yields null. A null result therefore
// means either an unknown name or a control that is not there now; FindControl goes on to search
// by object name in both cases.
GameObject* FindField(const ControlTable& fields, Component& c, std::string_view name) {
  for (const auto& f : fields)
    if (f.name == name) return f.get(c);
  return nullptr;
}

// The list items in order, leaving out those on their way out.
std::vector<GameObject*> Items(const WindowEntry& e, Component& window) {
  std::vector<GameObject*> out;
  // The root of the list is itself a control in the window's own table, under the name
  // "itemsRoot". Without an item table or a root the loop below does not run and the list is
  // empty.
  GameObject* root = e.item_fields ? FindField(FieldsOf(e), window, "itemsRoot") : nullptr;
  // Leaving out dying children shifts the numbering: with three children of which the first is
  // being destroyed, items/0 is the second child. State output and paths both number items through
  // this function, so they agree.
  for (size_t i = 0; root && i < root->childCount(); ++i)
    if (!root->child(i)->destroying()) out.push_back(root->child(i));
  return out;
}

// A control bound to a method without a field is named after the method.
GameObject* FindNamed(GameObject& root, std::string_view name) {
  // Depth first, and the first match wins, so a name used twice under one root reaches the earlier
  // one. The root itself is not tested. An object with the right name but no Selectable is passed
  // over, though its children are still searched.
  for (size_t i = 0; i < root.childCount(); ++i) {
    GameObject* c = root.child(i);
    if (c->name() == name && c->GetComponent<Selectable>()) return c;
    if (GameObject* deeper = FindNamed(*c, name)) return deeper;
  }
  return nullptr;
}

// Window/field, Window/Method or Window/items/K/field.
GameObject* FindControl(std::string_view path, std::string* error) {
  // Without a slash this is npos, and substr(0, npos) is the whole path. A bare "Plants" therefore
  // finds its window further down and is refused there for naming no control.
  const size_t slash = path.find('/');
  // The settings live on the HUD, not in the registry: the gear and the panel's two switches.
  if (path.substr(0, slash) == "Settings" && slash != std::string_view::npos) {
    Settings* settings =
        Scene::HasCurrent() ? Scene::Current().FindObjectOfType<Settings>() : nullptr;
    std::string_view name = path.substr(slash + 1);
    // The gear is the object that carries Settings itself. FindNamed looks only below its root, so
    // the gear has to be compared here.
    if (settings && name == settings->gameObject().name()) return &settings->gameObject();
    if (settings) settings->EnsureCard();  // its controls, shown or not, as a tester names them
    // The language buttons stand in a row of their own: Settings/language/en.
    GameObject* within = settings ? &settings->gameObject() : nullptr;
    // "language/" is nine characters long. For Settings/language/en the search moves to the row
    // and looks for "en"; if the row is missing, `within` becomes null and the error below is
    // given.
    if (within && name.substr(0, 9) == "language/") {
      within = within->Find("Content/language");
      name = name.substr(9);
    }
    if (GameObject* o = within ? FindNamed(*within, name) : nullptr) return o;
    *error = leaf::Format(
        "'{}': the settings have Settings/Switch, Settings/SwitchSound, Settings/SwitchVibro, "
        "Settings/language/system|en|ru, Settings/closeButton, Settings/ShowStats and "
        "Settings/CloseStats",
        path);
    return nullptr;
  }
  // The testers' panel, the test ads screen and the other tab's notice live on the HUD, outside
  // the registry.
  for (const char* root_name : {"Debug", "Ads", "TabNotice"})
    if (path.substr(0, slash) == root_name && slash != std::string_view::npos) {
      // A missing scene, HUD or panel ends in the same error as an unknown control name.
      GameObject* hud = Scene::HasCurrent() ? Scene::Current().FindRoot("Game") : nullptr;
      GameObject* root = hud ? hud->Find(root_name) : nullptr;
      if (GameObject* o = root ? FindNamed(*root, path.substr(slash + 1)) : nullptr) return o;
      *error = leaf::Format("'{}': no such control on the {} panel", path, root_name);
      return nullptr;
    }
  // The catcher's timer panel stands in the room, not in a window.
  if (path.substr(0, slash) == "Sunbeam") {
    SunbeamCatcher* c = SunbeamCatcher::Current();
    if (!c) {
      *error = "no sunbeam catcher stands in the room";
      return nullptr;
    }
    // With no slash, npos + 1 wraps to 0 and the whole path is compared, which fails and gives the
    // error below. When the button reference is empty this returns null with no error text, and
    // the commands supply their own message.
    if (path.substr(slash + 1) == "adButton") return c->_adButton.Get();
    *error = leaf::Format("'{}': the sunbeam catcher has one control, Sunbeam/adButton", path);
    return nullptr;
  }
  const WindowEntry* e = FindWindow(path.substr(0, slash));
  if (!e || slash == std::string_view::npos) {
    *error =
        leaf::Format("'{}' names no window control (Plants/showButton, PlantView/Back, ...)", path);
    return nullptr;
  }
  Component* window = Resolve(*e);
  if (!window) {
    *error = leaf::Format("this game has no {} window", e->name);
    return nullptr;
  }
  std::string_view rest = path.substr(slash + 1);
  if (rest.rfind("tabs/", 0) == 0)
    if (auto* building = dynamic_cast<BuildingWindow*>(window)) {
      // Only the building window has tabs; for another window the cast fails and "tabs/..." is
      // looked up as an ordinary control name. The range check also covers the time before the
      // tabs are found, when the vector is empty and each index is refused.
      auto k = ParseInteger(rest.substr(5));
      if (!k || *k < 0 || *k >= static_cast<int64_t>(building->_tabs.size())) {
        *error = leaf::Format(
            "'{}': the building shop has tabs 0 (Rack), 1 (Stand) and 2 "
            "(Decoration); they are found when it first opens",
            path);
        return nullptr;
      }
      Toggle* tab = building->_tabs[static_cast<size_t>(*k)].Get();
      return tab ? &tab->gameObject() : nullptr;
    }
  if (e->item_fields && rest.rfind("items/", 0) == 0) {
    // For Plants/items/0/buyButton, `rest` is "items/0/buyButton". Dropping six characters leaves
    // "0/buyButton", the cut is at 1, so k is 0 and the field is "buyButton".
    rest.remove_prefix(6);
    const size_t cut = rest.find('/');
    auto k = ParseInteger(rest.substr(0, cut));
    const auto items = Items(*e, *window);
    if (!k || *k < 0 || cut == std::string_view::npos) {
      *error = leaf::Format("'{}': items are named items/<k>/<field>", path);
      return nullptr;
    }
    if (*k >= static_cast<int64_t>(items.size())) {
      *error = leaf::Format("'{}': the list has {} items (it is built when the window first opens)",
                            path, items.size());
      return nullptr;
    }
    GameObject* item = items[static_cast<size_t>(*k)];
    const std::string_view field = rest.substr(cut + 1);
    // The table does not say which component of the item a field belongs to, so each component is
    // tried until one yields an object. The search by object name is the fallback, as it is for
    // windows.
    for (const auto& c : item->components())
      if (GameObject* o = FindField(*e->item_fields, *c, field)) return o;
    if (GameObject* o = FindNamed(*item, field)) return o;
    *error = leaf::Format("'{}': a list item has no control '{}'", path, field);
    return nullptr;
  }
  // The window's own table goes first, so a published name wins over an object that happens to be
  // called the same.
  if (GameObject* o = FindField(FieldsOf(*e), *window, rest)) return o;
  if (GameObject* o = FindNamed(window->gameObject(), rest)) return o;
  *error = leaf::Format("'{}': the {} window has no control '{}'", path, e->name, rest);
  return nullptr;
}

ordered_json Describe(GameObject* o) {
  // A missing object becomes JSON null, which lets callers pass pointers unchecked and lets
  // scripts tell an absent control from a hidden one.
  if (!o) return nullptr;
  // The flag the game sets, and whether its parents let it show.
  ordered_json d{{"active", o->activeSelf()}, {"visible", o->activeInHierarchy()}};
  // This key and the ones below appear only when the object has the matching component, so a
  // script must not expect "text" or "interactable" on each control.
  if (auto* s = o->GetComponent<Selectable>()) d["interactable"] = s->IsInteractable();
  if (auto* l = o->GetComponent<TextLabel>()) d["text"] = l->text;
  if (auto* sh = o->GetComponent<ShineEffect>()) d["shine"] = sh->enabled();
  if (auto* a = o->GetComponent<Animator>()) d["pulse"] = a->enabled();
  return d;
}

bool IsOpen(Component* c) {
  // The cast of a null pointer gives null, so a missing window falls through to the check below
  // and counts as closed. Components that are not a WindowCore are judged by their object's active
  // flag.
  if (auto* w = dynamic_cast<WindowCore*>(c)) return w->Opened();
  return c && c->gameObject().activeSelf();
}

ordered_json WindowState(const WindowEntry& e, Component& window) {
  ordered_json out{{"open", IsOpen(&window)}};
  if (e.extra) e.extra(window, out);
  for (const auto& f : FieldsOf(e))
    out[f.name] = Describe(f.get(window));
  if (e.item_fields) {
    ordered_json items = ordered_json::array();
    for (GameObject* item : Items(e, window)) {
      ordered_json one = ordered_json::object();
      for (const auto& f : *e.item_fields)
        for (const auto& c : item->components())
          if (GameObject* o = f.get(*c)) {
            one[f.name] = Describe(o);
            // Leaves only the loop over components: the first one that yields an object supplies
            // the field. A field that none of them yields gets no key at all, unlike a window's
            // control, which is written as null.
            break;
          }
      items.push_back(one);
    }
    out["items"] = items;
  }
  return out;
}

}  // namespace

// Registers the state fields and the two commands. The functions look their windows and objects up
// each time they run, so this may be called before any scene exists.
void AddWindowCommands(CommandSet& set) {
  set.AddStateField("windows", [] {
    ordered_json out = ordered_json::object();
    for (const auto& e : Windows())
      out[e.name] = IsOpen(Resolve(e));
    return out;
  });
  set.AddStateField("camera", [] {
    ordered_json out = ordered_json::object();
    CameraManager* m = CameraManager::Instance();
    Camera* cam = Camera::main();
    // Without a manager or a main camera the field is an empty object, not null.
    if (!m || !cam) return out;
    // Rounds to three decimals in double, so 1.23456 prints as 1.235 without the long tail of a
    // float.
    auto round = [](float v) { return std::round(v * 1000.0) / 1000.0; };
    const glm::vec3 p = m->transform().position();
    const glm::vec3 r = glm::degrees(glm::eulerAngles(m->transform().rotation()));
    out["position"] = {round(p.x), round(p.y), round(p.z)};
    out["rotation"] = {round(r.x), round(r.y), round(r.z)};
    out["fieldOfView"] = round(cam->fieldOfView());
    out["TouchesActive"] = m->TouchesActive;
    out["CanMove"] = m->CanMove();
    return out;
  });
  set.AddStateField("sunbeam", [] {
    SunbeamCatcher* c = SunbeamCatcher::Current();
    const char* phase = "none";
    // The switch runs only when a catcher stands in the room; otherwise the phase stays "none" and
    // the time left is 0. The last chest reward is static, so it is reported either way.
    if (c) switch (c->phase()) {
        case SunbeamCatcher::Phase::Waiting:
          phase = "waiting";
          break;
        case SunbeamCatcher::Phase::Counting:
          phase = "counting";
          break;
        case SunbeamCatcher::Phase::Ready:
          phase = "ready";
          break;
        case SunbeamCatcher::Phase::Claimed:
          phase = "claimed";
          break;
      }
    return ordered_json{{"phase", phase},
                        {"left", c ? std::round(c->secondsLeft() * 100.0) / 100.0 : 0.0},
                        {"LastChestReward", SunbeamCatcherWindow::_lastChestReward()}};
  });
  // The card a start after a while away shows: what it says, or null while it is not up.
  set.AddStateField("welcomeBack", []() -> ordered_json {
    Interface* ui = Interface::Instance();
    const WelcomeBackWindow* w = ui ? ui->Windows().WelcomeBack.Get() : nullptr;
    const WelcomeBackWindow::Report* r = w ? w->shown() : nullptr;
    // One null answers for three cases: no interface, no such window, or a window that is showing
    // no report.
    if (!r) return nullptr;
    ordered_json upgrades = ordered_json::array();
    for (const auto& u : r->upgrades)
      upgrades.push_back(
          {{"plant", Configuration::Data().GetPlantInfo(u.plant).Title}, {"level", u.level}});
    ordered_json tasks = ordered_json::array();
    for (TaskType t : r->tasksReopened)
      tasks.push_back(Name(t));
    return ordered_json{{"away_s", r->away_s}, {"upgrades", upgrades}, {"tasksReopened", tasks}};
  });
  for (const char* name : {"Plants", "PlantView", "Pots", "BuyZone", "Building", "SunbeamCatcher",
                           "Tasks", "CatReward"})
    set.AddStateField(name, [name]() -> ordered_json {
      // The lookup is dereferenced unchecked below, so each name in this list must also be an
      // entry of Windows(). The captured pointer refers to a string literal and stays valid after
      // the loop ends.
      const WindowEntry* e = FindWindow(name);
      Component* w = Resolve(*e);
      return w ? WindowState(*e, *w) : ordered_json(nullptr);
    });

  set.Add(
      {"locate", "locate PATH",
       "print where a window control (Plants/showButton) or a room object (Level/Racks/0/Zones/0) "
       "is on the screen, in reference pixels from the top left: {\"x\":..,\"y\":..}",
       [](const auto& a) -> std::string { return a.size() == 1 ? "" : "usage: locate PATH"; },
       [](Driver& d, const auto& a) -> std::string {
         std::string error;
         GameObject* o = a[0].rfind("Level/", 0) == 0 || a[0].rfind("Game/", 0) == 0 ||
                                 a[0].rfind("Cats/", 0) == 0
                             ? content::FindPath(a[0])
                             : FindControl(a[0], &error);
         // The room lookup fills in no error text, so an empty string here means the general
         // message is needed. A command returns an empty string when it succeeds.
         if (!o) return error.empty() ? leaf::Format("no object at '{}'", a[0]) : error;
         auto p = ScreenPointOf(*o);
         if (!p) return leaf::Format("'{}' is not on the screen", a[0]);
         const glm::vec2 r = Canvas::ScreenToReference(*p);
         // One decimal is kept: 123.46 is printed as 123.5.
         d.Print(ordered_json{{"x", std::round(double{r.x} * 10) / 10},
                              {"y", std::round(double{r.y} * 10) / 10}}
                     .dump());
         return "";
       }});
  set.Add(
      {"press", "press PATH",
       "tap the centre of a window's control as a player would: Plants/showButton, "
       "Plants/items/0/buyButton, PlantView/Back, ... (a hidden or covered control does nothing)",
       [](const auto& a) -> std::string { return a.size() == 1 ? "" : "usage: press PATH"; },
       [](Driver& d, const auto& a) -> std::string {
         // Scripted calls are tried before controls, so Tasks/ForceHide runs the method directly
         // without a tap. If the window is missing, nothing is called, but a frame still passes
         // and the command succeeds.
         const size_t slash = a[0].find('/');
         if (const WindowEntry* e = FindWindow(std::string_view(a[0]).substr(0, slash));
             e && slash != std::string::npos)
           for (const auto& [name, call] : e->calls)
             if (a[0].substr(slash + 1) == name) {
               if (Component* w = Resolve(*e)) call(*w);
               d.AdvanceFrames(1);
               return "";
             }
         std::string error;
         GameObject* o = FindControl(a[0], &error);
         if (!o) return error.empty() ? leaf::Format("no control at '{}'", a[0]) : error;
         auto* rect = o->GetComponent<RectTransform>();
         if (!rect) return leaf::Format("'{}' is not a widget", a[0]);
         // Visibility and centre are read once, before the tap. The release then follows the press
         // at the same point even if the press hid or moved the control, and no finger is left
         // down.
         const bool shown = o->activeInHierarchy();
         const glm::vec2 p = rect->ScreenCenter();
         // A hidden control cannot be touched: the press lands nowhere.
         if (shown) Input::Queue({1, PointerPhase::Down, p});
         // Press and release are queued a frame apart so the game handles the press before the
         // release arrives. A hidden control uses up the same two frames, so a script's timing
         // does not depend on the outcome.
         d.AdvanceFrames(1);
         if (shown) Input::Queue({1, PointerPhase::Up, p});
         d.AdvanceFrames(1);
         return "";
       }});
}

}  // namespace leaf::automation
