#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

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
  // Whether its close control would close it now (the guide may hold it open).
  virtual bool CanClose() const { return !CantClose; }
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

class StatusBar;

// The opening guide: one routine walks a new player through six stages (Saves::TutorialStep 0 to
// 5, -1 once over), with a prompt in the banner, a pointing hand, camera moves and locks on the
// windows, and resumes at the start of the stored stage after a restart. It is a window of the
// registry; its script lives in src/tutorial/.
class TutorialWindow : public WindowCore {
 public:
  std::vector<leaf::Ref<leaf::GameObject>> _cameraPoint;  // 0: stage 0, 1: 1-3, 2: 4-5, 3: end
  leaf::Ref<leaf::GameObject> _plantsHandPoint;           // screen anchors of the hand
  leaf::Ref<leaf::GameObject> _buildingHandPoint;
  leaf::Ref<leaf::GameObject> _upgradePlantHandPoint;
  leaf::Ref<leaf::GameObject> _tutorialHand;  // the built-in hand of stage 0
  std::vector<std::string> localizedKeys;
  // Where the tutorial last pointed the camera; the plant view returns there while it runs.
  leaf::Ref<leaf::GameObject> LastCameraPoint;
  bool FirstLikeCollected = false;

  void Show() override;
  // A hand under this window at a screen point (pixels, from the top left) or over a world
  // point; `target` names what it points at, for scripts.
  leaf::GameObject* SpawnHand(glm::vec2 screen, const std::string& target);
  leaf::GameObject* SpawnHand(glm::vec3 world, const std::string& target);
  // Just under a control, following it while its window moves.
  leaf::GameObject* SpawnHand(leaf::GameObject* under, const std::string& target);
  void RedrawPlantsBars(bool tutorial);
  void OnGoldCollected(int32_t gold);
  void OnLikeCollected(int32_t gold);
  // Starts the script again at the start of the stored stage, as a restart would; with the
  // tutorial over (-1) it ends it and puts back everything the script had locked.
  void Restart();

  // What scripts read: the running routine, the prompt, the hand, the bar and the stage 3 flags.
  bool running() const { return running_; }
  const std::string& promptKey() const { return prompt_key_; }
  leaf::GameObject* hand() const { return hand_.Get(); }
  const std::string& handTarget() const { return hand_target_; }
  StatusBar* statusBar() const;
  struct Flags {
    bool isGoldTutorialComplete = false, isSecondPlantChoose = false, isSecondPlantComplete = false,
         isLikeTutorialComplete = false;
  };
  const Flags& flags() const { return flags_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

 private:
  leaf::Routine Script();
  leaf::Routine Stage0();
  leaf::Routine Stage1();
  leaf::Routine Stage2();
  leaf::Routine Stage3();
  leaf::Routine Stage4();
  leaf::Routine Stage5();
  void Prompt(int k, bool show = true);
  // What the banner asks for now, an entry of the guide's table; a window's own prompt over the
  // room speaks instead while it is up.
  void Say(const std::string& key);
  void SpeakForNow();
  void RestoreWindowHint();
  void Camera(int k);
  void DestroyHand();
  // The hand on the next bubble of that kind still to tap, following it (none while none shows).
  void PointAtNextBubble(bool gold);
  void HandAtBuildButton();  // flipped, beside the HUD's build button
  void MakeBar(int32_t max);
  void DestroyBar();
  void LockAll(bool locked);
  void ShowButtons();
  void TouchesActive(bool on);
  void StepEvent();
  void Unlock();  // every flag the script sets, back to free

  bool running_ = false;
  bool force_camera_ = true;
  std::string prompt_key_;  // the entry the banner shows, of prompt_table_
  std::string prompt_table_;
  std::string action_key_;                   // the guide's own prompt for the step
  leaf::Ref<leaf::GameObject> window_hint_;  // a window's prompt the banner speaks for, hidden
  leaf::Ref<leaf::GameObject> hand_bubble_;  // the bubble the hand is on
  leaf::Ref<leaf::GameObject> hand_;
  std::string hand_target_;
  leaf::Ref<leaf::GameObject> bar_;
  Flags flags_;
};

class BuildingWindow;
class PlantsWindow;
class TasksWindow;
class PlantViewWindow;
class PotsWindow;
class BuyZoneWindow;
class WelcomeBackWindow;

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
    leaf::Ref<WelcomeBackWindow> WelcomeBack;  // beyond the room's own windows: a start's card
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
  void OnStart() override;
};
