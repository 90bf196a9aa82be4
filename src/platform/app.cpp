#include "platform/app.hpp"

#include <cassert>

#include "platform/ads.hpp"
#include "platform/analytics.hpp"
#include "platform/audio.hpp"
#include "platform/body.hpp"
#include "platform/function.hpp"
#include "platform/input.hpp"
#include "platform/localization.hpp"
#include "platform/random.hpp"
#include "platform/rest.hpp"
#include "platform/screen.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

namespace leaf {
namespace {
App* current_app = nullptr;
// Past this many steps in one frame the game falls behind instead of stalling (a third of a
// second of physics, as a long hitch would otherwise ask for).
constexpr int kMaxPhysicsSteps = 16;
}  // namespace

App::App(AppOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_unique<SystemClock>()),
      data_(options.data ? std::move(options.data) : std::make_unique<MemoryStore>()),
      prefs_(std::make_unique<PreferenceStore>(*data_)) {
  assert(!current_app && "one App at a time");
  current_app = this;
  static uint64_t next_id = 0;
  id_ = ++next_id;
  // The services' state is the App's own (Get) and starts fresh; only the choices of this run
  // are set here.
  Time::SetClock(clock_.get());
  Random::Seed(options.seed);
  Screen::SetSize(options.screen_width, options.screen_height);
  Screen::SetPixelRatio(options.pixel_ratio);
  Localization::SetStartLocale(options.locale);
  data_->Recover();  // a save a kill cut short is finished before anything reads the files
  prefs_->Load();
  scheduler_ = std::make_unique<Scheduler>();
  scene_ = std::make_unique<Scene>();
}

App::~App() {
  Tweens::KillAll();  // their callbacks point into the scene
  scene_.reset();
  scheduler_.reset();
  for (size_t k = made_order_.size(); k-- > 0;) {
    // Taken out before it is dropped: a destructor that asks for another kind may grow slots_.
    const ContextSlot slot = slots_[made_order_[k]];
    slots_[made_order_[k]] = {};
    slot.drop(slot.object);
  }
  current_app = nullptr;
}

namespace detail {
size_t NextContextSlot() {
  static size_t next = 0;
  return next++;
}
}  // namespace detail

App& App::Current() {
  assert(current_app && "no App is running");
  return *current_app;
}
bool App::HasCurrent() {
  return current_app != nullptr;
}

void App::Tick(double real_dt) {
  Time::BeginFrame(real_dt);
  Input::BeginFrame();
  Rest::Update(real_dt);
  UiSystem::Process();
  Localization::Update();
  AdsSdk::Instance().Update();
  RunHooks(FrameStage::Input);

  physics_accumulator_ += Time::deltaTime();
  const double step = Time::fixedDeltaTime();
  int steps = 0;
  Time::SetInFixedStep(true);
  while (physics_accumulator_ + 1e-9 >= step && steps < kMaxPhysicsSteps) {
    physics_accumulator_ -= step;
    ++steps;
    scene_->RunFixedUpdates();
    RunHooks(FrameStage::PhysicsStep);
  }
  Time::SetInFixedStep(false);
  if (steps == kMaxPhysicsSteps) physics_accumulator_ = 0.0;

  scene_->RunStarts();
  scene_->RunUpdates();
  scheduler_->RunFrame(Time::timeAsDouble());
  Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
  RunHooks(FrameStage::Tweens);
  scene_->RunLateUpdates();
  scene_->FlushDestroyed();
  RunHooks(FrameStage::Draw);
  prefs_->Flush();
}

void App::Pause(bool paused) {
  // A player coming back to the game is watching it.
  if (!paused) Rest::Wake();
  scene_->NotifyPause(paused);
  prefs_->Flush();
}

void App::Focus(bool focused) {
  if (focused) Rest::Wake();
  scene_->NotifyFocus(focused);
  prefs_->Flush();
}

void App::Quit() {
  scene_->NotifyQuit();
  prefs_->Flush();
  quitting_ = true;
}

int App::AddFrameHook(FrameStage stage, leaf::Function<void()> fn) {
  const int at = static_cast<int>(stage);
  return static_cast<int>(hooks_[at].Add(std::move(fn))) * kStages + at;
}

void App::RemoveFrameHook(int token) {
  if (token > 0) hooks_[token % kStages].Remove(static_cast<Event<>::Token>(token / kStages));
}

void App::RunHooks(FrameStage stage) {
  hooks_[static_cast<int>(stage)].Raise();
}

}  // namespace leaf
