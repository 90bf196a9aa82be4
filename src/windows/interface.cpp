/*
 * Shows and hides the game's windows, ends a level as won or lost, and sends a tap on a plant zone
 * to the window it calls for. Interface is the registry: it holds a reference to each window, and
 * a slot may be empty, so lookups are tested before use. A window switches its own object on or
 * off through WindowCore, then asks the registry whether another is still up before the HUD's
 * reward icons return. Work that must outlast a hidden window is run by the registry.
 */
#include "windows/interface.hpp"

#include "camera/camera_manager.hpp"
#include "hud/hud.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/time.hpp"
#include "services/sound_effects.hpp"
#include "state/saves.hpp"
#include "tools/settings.hpp"
#include "windows/building_window.hpp"
#include "windows/buy_zone_window.hpp"
#include "windows/plant_view_window.hpp"
#include "windows/plants_window.hpp"
#include "windows/tasks_window.hpp"
#include "windows/welcome_back_window.hpp"
#include "windows/window_controls.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"
#include "world/room_hooks.hpp"

using Velmo::Saves::Saves;

namespace {
// Searches depth first, so a match deep inside an earlier child wins over a later sibling. A
// "Sheet" without a RectTransform does not match, but its own children are still searched.
leaf::RectTransform* FindSheet(leaf::GameObject& o) {
  for (size_t i = 0; i < o.childCount(); ++i) {
    leaf::GameObject& c = *o.child(i);
    if (c.name() == "Sheet")
      if (auto* r = c.GetComponent<leaf::RectTransform>()) return r;
    if (leaf::RectTransform* r = FindSheet(c)) return r;
  }
  return nullptr;
}
}  // namespace

void WindowCore::Show() {
  // The settings card closes under a window's dim rather than stay seen through it.
  if (Settings* s = Settings::Current()) s->Close();
  // Calling Show on a window that is already up skips the tap sound and the slide, yet still hides
  // the reward icons below.
  if (!gameObject().activeSelf()) {
    SoundEffects::Play(SoundEffects::Tap);
    // The window comes up over the room, its sheet sliding into place.
    if (!GetComponent<leaf::WindowIntro>())
      gameObject().AddComponent<leaf::WindowIntro>()->sheet = FindSheet(gameObject());
  }
  gameObject().SetActive(true);
  if (GameWindow* g = Interface::Hud()) g->ShowRewardIcons(false);
}

void WindowCore::Hide() {
  // Deactivated before the registry is asked; otherwise a window in its list would count itself as
  // open and keep the icons hidden. Tutorial step 0 keeps them hidden too.
  gameObject().SetActive(false);
  Interface* i = Interface::Instance();
  const bool any = i && i->AnyWindowOpened();
  if (!any && Saves::TutorialStep() != 0)
    if (GameWindow* g = Interface::Hud()) g->ShowRewardIcons(true);
}

void CompleteWindow::Show() {
  Interface* i = Interface::Instance();
  if (i) i->GameStatus = Interface::StatusOfGame::End;
  leaf::Haptics::Play(leaf::HapticPattern::Success);
  for (auto& e : _completeEffects)
    if (auto* p = e.Get()) p->Play();
  // Without a registry nothing can run the delay, so the effects play but the window does not come
  // up.
  if (!i) return;
  // The window's own object is inactive and cannot run routines: the registry runs it.
  leaf::Ref<CompleteWindow> self = this;
  Opened = true;
  // The delayed call names WindowCore::Show outright: the virtual Show would land in this method
  // again and start another delay.
  i->Invoke(
      [self] {
        if (CompleteWindow* w = self.Get()) w->WindowCore::Show();
      },
      1.0);
}

void CompleteWindow::Hide() {
  Opened = false;
  WindowCore::Hide();
}

void CompleteWindow::Next() {
  Saves::Level() += 1;
  Saves::Location() += 1;
  // Wraps past the last template: with 3 levels, location 2 becomes 3 and then 0. The level number
  // is not wrapped and keeps rising.
  if (Saves::Location() >= leaf::Resources::CountTemplates("Levels")) Saves::Location() = 0;
  if (Map* m = Map::Instance()) m->LoadLevel();
  leaf::Haptics::Play(leaf::HapticPattern::Light);
  Hide();
}

void FailWindow::Show() {
  Opened = true;
  if (Interface* i = Interface::Instance()) i->GameStatus = Interface::StatusOfGame::End;
  leaf::Haptics::Play(leaf::HapticPattern::Failure);
  WindowCore::Show();
}

void FailWindow::Hide() {
  WindowCore::Hide();
  Opened = false;
}

void FailWindow::Restart() {
  if (Map* m = Map::Instance()) m->LoadLevel();
  leaf::Haptics::Play(leaf::HapticPattern::Light);
  Hide();
}

bool Interface::AnyWindowOpened() const {
  // The casts give the different window types one pointer type to loop over, and empty slots are
  // skipped. Complete, Fail, Menu, Tasks, Tutorial and CatReward are not in this list, so none of
  // them counts as open here.
  for (const WindowCore* c : {static_cast<const WindowCore*>(_windows.Building.Get()),
                              static_cast<const WindowCore*>(_windows.BuyZone.Get()),
                              static_cast<const WindowCore*>(_windows.Plants.Get()),
                              static_cast<const WindowCore*>(_windows.PlantView.Get()),
                              static_cast<const WindowCore*>(_windows.Pots.Get()),
                              static_cast<const WindowCore*>(_windows.SunbeamCatcher.Get()),
                              static_cast<const WindowCore*>(_windows.WelcomeBack.Get())})
    if (c && c->Opened()) return true;
  return false;
}

GameWindow* Interface::Hud() {
  if (Interface* i = Instance())
    if (GameWindow* g = i->_windows.Game.Get()) return g;
  return GameWindow::Instance();
}

void Interface::ShowShopButtons(bool active) {
  Interface* i = Instance();
  if (!i) return;
  if (PlantsWindow* p = i->_windows.Plants.Get()) p->ShowButton(active);
  if (BuildingWindow* b = i->_windows.Building.Get()) b->ShowButton(active);
  if (TasksWindow* t = i->_windows.Tasks.Get()) t->ShowButton(active);
}

void Interface::OnCreate() {
  Singleton<Interface>::OnCreate();
  leaf::Time::SetTargetFrameRate(60);
  CameraManager::OnZonePicked.Add(this, &Interface::OnPickZone);
  leaf::Ref<Interface> self = this;
  RoomHooks::Current().AnyWindowOpened = [self] {
    Interface* i = self.Get();
    return i && i->AnyWindowOpened();
  };
  if (TutorialWindow* t = _windows.Tutorial.Get()) t->Show();
}

// The first frame: the room is restored, its plants not started yet.
void Interface::OnStart() {
  if (WelcomeBackWindow* w = _windows.WelcomeBack.Get()) w->OfferOnStart();
}

void Interface::OnPickZone(PlantZone& zone) {
  for (const WindowCore* open : {static_cast<const WindowCore*>(_windows.Building.Get()),
                                 static_cast<const WindowCore*>(_windows.PlantView.Get()),
                                 static_cast<const WindowCore*>(_windows.Plants.Get())})
    if (open && open->Opened()) return;
  // The view is closed while its plant is being moved, so the check above misses that case and
  // PlantMoving has to be tested as well.
  PlantViewWindow* view = _windows.PlantView.Get();
  if (view && view->PlantMoving) return;
  switch (zone.MyStatus) {
    // Unavailable covers a zone with a plant in it; if it holds none, the tap does nothing.
    case PlantZone::Status::Unavailable:
      if (Plant* plant = zone.PlantInside.Get()) {
        if (view) view->Show(plant);
        if (CameraManager* c = CameraManager::Instance())
          c->FocusOnPlant(plant->transform().position());
      }
      break;
    case PlantZone::Status::Locked:
      if (BuyZoneWindow* buy = _windows.BuyZone.Get()) buy->Show(&zone);
      break;
    case PlantZone::Status::Available:
      // A free spot: the shop, and the plant bought there goes to it.
      if (PlantsWindow* shop = _windows.Plants.Get()) shop->ShowFor(&zone);
      break;
  }
}

bool CheckControls(leaf::Component& owner, const ControlTable& table, const char* owner_name) {
  // Goes on after a gap, so one run logs every control left unfilled. An empty table passes.
  bool whole = true;
  for (const ControlField& f : table)
    if (!f.get(owner)) {
      leaf::Log::Error("The {} has no control '{}': its builder did not fill it", owner_name,
                       f.name);
      whole = false;
    }
  return whole;
}
