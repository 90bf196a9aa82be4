#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/function.hpp"
#include "platform/prefs.hpp"
#include "platform/routine.hpp"
#include "platform/run_state.hpp"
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
  float pixel_ratio = 1.0f;   // device pixels to a CSS pixel
  std::string locale = "en";  // a code of Localization::AvailableLocales
};

namespace detail {
size_t NextContextSlot();
template <class T>
size_t ContextSlot() {
  static const size_t slot = NextContextSlot();
  return slot;
}
}  // namespace detail

// One running game: its scene, routines, time, storage, and everything else that lives exactly as
// long as the run (see Get). One App exists at a time.
//
// The frame, in this order (Tick):
//   1. input                      queued pointer reports applied, the Rest told of them (and
//                                 of tweens still playing), taps go to the UI, string tables
//                                 and ads reports that came in are delivered, then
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

  // A hook added while its stage runs first runs the next time; one removed while its stage runs
  // (by itself or by a hook before it) is not run again, as Event's handlers are.
  int AddFrameHook(FrameStage stage, leaf::Function<void()> fn);
  void RemoveFrameHook(int token);

  // The run's own T, made (default-constructed) on its first use and dropped with the App, after
  // the scene, in the reverse order of making. This is the one home of state that would
  // otherwise be process-wide: the engine services' state (input, tweens, localization, ads,
  // ...) and the game's scalars, save document, configuration and event hubs. A new App starts
  // with none of it, so nothing needs resetting between two runs in one process.
  //
  // Every kind is listed in platform/run_state.hpp, and names itself there (T::kRunState): a kind
  // not listed does not compile. What stays process-wide on purpose is listed in the README: the
  // object handle table (handles of a dropped App must keep reading as absent), the log sinks,
  // the resource catalogue and templates, the settings and the host's backends (canvas, audio,
  // vibration, analytics writer).
  template <class T>
  T& Get() {
    static_assert(IsRunState(T::kRunState),
                  "a kind of run state that platform/run_state.hpp does not list");
    const size_t i = detail::ContextSlot<T>();
    if (i < slots_.size() && slots_[i].object) return *static_cast<T*>(slots_[i].object);
    // Made before it is stored: T's constructor may itself ask for other kinds.
    auto made = std::make_unique<T>();
    if (i >= slots_.size()) slots_.resize(i + 1);
    slots_[i] = {made.get(), [](void* p) { delete static_cast<T*>(p); }};
    made_order_.push_back(i);
    return *made.release();
  }

  Scene& scene() { return *scene_; }
  Scheduler& scheduler() { return *scheduler_; }
  PreferenceStore& prefs() { return *prefs_; }
  DataStore& data() { return *data_; }
  Clock& clock() { return *clock_; }

 private:
  void RunHooks(FrameStage stage);

  // Destroyed bottom-up: the scene goes before the routines it owns, storage last.
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<DataStore> data_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Scene> scene_;
  struct ContextSlot {
    void* object = nullptr;
    void (*drop)(void*) = nullptr;
  };
  std::vector<ContextSlot> slots_;
  std::vector<size_t> made_order_;
  static constexpr int kStages = static_cast<int>(FrameStage::Draw) + 1;
  std::array<Event<>, kStages> hooks_;  // by stage
  double physics_accumulator_ = 0.0;
  bool quitting_ = false;
  uint64_t id_ = 0;
};

// The current App's T (App::Get): how the engine services and the game's façades reach their
// state.
template <class T>
T& Context() {
  return App::Current().Get<T>();
}

}  // namespace leaf
