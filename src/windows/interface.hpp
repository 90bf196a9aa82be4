#pragma once
#include <vector>

#include "platform/effects.hpp"
#include "platform/singleton.hpp"
#include "platform/ui.hpp"

class PlantZone;
class GameWindow;

// The base of every window: shown by activating its object, hidden by deactivating it. While a
// window is up the HUD's bubbles are out of the way.
class WindowCore : public leaf::Component {
 public:
  bool CantOpen = false;
  bool CantClose = false;
  bool Opened() const { return gameObject().activeSelf(); }
  virtual void Show();
  virtual void Hide();
};

class Interface;

class CompleteWindow : public WindowCore {
 public:
  std::vector<leaf::Ref<leaf::ParticleEffect>> _completeEffects;
  bool Opened = false;  // its own flag: true a second before the window shows
  void Show() override;
  void Hide() override;
  void Next();
};

class FailWindow : public WindowCore {
 public:
  bool Opened = false;
  void Show() override;
  void Hide() override;
  void Restart();
};

class MenuWindow : public WindowCore {};

// The tutorial window has no stages: at start-up it moves a game whose tutorial has not run
// (step 0 to 5) to finished (-1), so no window keeps the first step's rules and the room plays
// unguided. Tests set the step they need with `debug tutorial-step`.
class TutorialWindow : public WindowCore {
 public:
  // Where the tutorial last pointed the camera; the plant view returns there while it runs.
  leaf::Ref<leaf::GameObject> LastCameraPoint;
  void Show() override;
};

class BuildingWindow;
class PlantsWindow;
class TasksWindow;
class PlantViewWindow;
class PotsWindow;
class BuyZoneWindow;

// The registry every window is reached through.
class Interface : public leaf::Singleton<Interface> {
 public:
  enum class StatusOfGame : int32_t { Menu = 0, Game = 1, End = 2 };

  // A slot whose window has no type of its own holds a plain WindowCore.
  struct WindowsPreset {
    leaf::Ref<CompleteWindow> Complete;
    leaf::Ref<FailWindow> Fail;
    leaf::Ref<MenuWindow> Menu;
    leaf::Ref<BuildingWindow> Building;
    leaf::Ref<PlantsWindow> Plants;
    leaf::Ref<TasksWindow> Tasks;
    leaf::Ref<GameWindow> Game;
    leaf::Ref<PlantViewWindow> PlantView;
    leaf::Ref<BuyZoneWindow> BuyZone;
    leaf::Ref<WindowCore> SunbeamCatcher;
    leaf::Ref<WindowCore> CatReward;
    leaf::Ref<PotsWindow> Pots;
    leaf::Ref<TutorialWindow> Tutorial;
  };

  WindowsPreset _windows;
  StatusOfGame GameStatus = StatusOfGame::Menu;

  const WindowsPreset& Windows() const { return _windows; }
  bool AnyWindowOpened() const;
  // The HUD buttons that open the plant shop, the building shop and the tasks.
  static void ShowShopButtons(bool active);
  // The HUD, whose reward root the windows hide and show.
  static GameWindow* Hud();
  // What a tap on a zone opens: the plant's view, or the offer of a zone still for sale; nothing
  // while a shop or the view is up, or a plant is being moved.
  void OnPickZone(PlantZone& zone);

 protected:
  void OnCreate() override;
};
