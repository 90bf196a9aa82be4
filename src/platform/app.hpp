#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs.hpp"
#include "platform/routine.hpp"
#include "platform/scene.hpp"
#include "platform/storage.hpp"
#include "platform/time.hpp"

namespace leaf {

// Engine services that plug into the frame at fixed points.
enum class FrameStage {
  Input,        // before anything else: pointer and touch state for the frame
  PhysicsStep,  // each 0.02 s step, after the components' fixed-step hooks
  Tweens,       // after frame routines
  Draw,         // after deferred destruction: build the frame's draw list
};

struct AppOptions {
  std::unique_ptr<Clock> clock;     // default: the system clock
  std::unique_ptr<DataStore> data;  // default: in memory only
  uint64_t seed = 1;
  int screen_width = 1080;
  int screen_height = 1920;
  std::string locale = "en";  // a code of Localization::AvailableLocales
};

// One running game: its scene, routines, time, storage. One App exists at a time.
//
// The frame, in this order (Tick):
//   1. input                      queued pointer reports applied, taps go to the UI, string
//                                 tables and ads reports that came in are delivered, then
//                                 FrameStage::Input hooks
//   2. physics steps              per 0.02 s of game time: OnFixedUpdate, then PhysicsStep hooks
//   3. first-frame hooks          OnStart of components enabled since the last frame
//   4. per-frame hooks            OnUpdate
//   5. frame routines and delayed calls
//   6. tweens                     running tweens advance, then FrameStage::Tweens hooks
//   7. after-update hooks         OnLateUpdate (bubbles follow their world point here)
//   8. deferred destruction       OnDisable / OnDestroy of what was destroyed this frame
//   9. draw list                  FrameStage::Draw hooks
//  10. preferences changed this frame are written
//
// Dropping the App is like the process being killed: no hooks run and nothing more is written.
class App {
 public:
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App& Current();
  static bool HasCurrent();
  // Different for every App made in this process: state kept for one run can tell it is stale.
  uint64_t id() const { return id_; }

  void Tick(double real_dt);

  // The app notifications. Each reaches every enabled component on an active object, then the
  // preference store is written.
  void Pause(bool paused);
  void Focus(bool focused);
  void Quit();
  bool quitting() const { return quitting_; }

  int AddFrameHook(FrameStage stage, std::function<void()> fn);
  void RemoveFrameHook(int token);

  Scene& scene() { return *scene_; }
  Scheduler& scheduler() { return *scheduler_; }
  PreferenceStore& prefs() { return *prefs_; }
  DataStore& data() { return *data_; }
  Clock& clock() { return *clock_; }

 private:
  void RunHooks(FrameStage stage);

  struct Hook {
    int token;
    FrameStage stage;
    std::function<void()> fn;
  };

  // Destroyed bottom-up: the scene goes before the routines it owns, storage last.
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<DataStore> data_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Scene> scene_;
  std::vector<Hook> hooks_;
  int next_hook_ = 1;
  double physics_accumulator_ = 0.0;
  bool quitting_ = false;
  uint64_t id_ = 0;
};

}  // namespace leaf
