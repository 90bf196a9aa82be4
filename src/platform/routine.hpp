#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/coro.hpp"
#include "platform/function.hpp"
#include "platform/game_object.hpp"

namespace leaf {

class Scheduler;

// A frame routine: a coroutine started by a component (Component::StartRoutine) and resumed by
// the scheduler. Inside one, co_await Wait(s), Until(pred), While(pred), NextFrame() or another
// Routine (which runs to its end before the caller goes on, and is stopped with it).
// Move-only; whoever holds it owns the coroutine frame.
class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // No symmetric transfer (returning the next handle): that needs tail calls, which the
    // WebAssembly build may not have. A routine that ends while its caller is still starting it
    // hands back through Routine::await_suspend instead; one that ends later resumes its caller
    // from here, and must not touch its own frame afterwards (the caller may destroy it).
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      // Never inlined, not even across files at link time: inlined into the routine, the resume
      // just before its final suspend point is lowered to the same tail call as symmetric
      // transfer, and the web build fails to link.
      [[gnu::noinline]] void await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    coro::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    bool starting = false;                  // being run inside the caller's co_await
    Scheduler* scheduler = nullptr;
    uint32_t root = 0;  // scheduler slot of the outermost routine
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool done() const { return !handle_ || handle_.done(); }

  // Awaiting a routine runs it nested, under the same scheduler slot as the caller.
  bool await_ready() const noexcept { return done(); }
  // Runs the routine up to its first wait; the caller waits only if it is not done by then.
  bool await_suspend(Handle caller) noexcept {
    Handle h = handle_;
    auto& p = h.promise();
    p.continuation = caller;
    p.scheduler = caller.promise().scheduler;
    p.root = caller.promise().root;
    p.starting = true;
    h.resume();
    if (h.done()) return false;
    p.starting = false;
    return true;
  }
  void await_resume() noexcept {}

 private:
  friend class Scheduler;
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Waits `seconds` of game time (scaled by the time scale); always at least until the next frame.
struct Wait {
  explicit Wait(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Suspends a routine on a condition: it goes on once pred() is `resume_when`, tested once a frame
// from this frame on, or with `ends_frame` from the next.
void SuspendOnCondition(Routine::Handle h, leaf::Function<bool()> pred, bool resume_when,
                        bool ends_frame);

template <bool kResumeWhen, bool kEndsFrame>
struct ConditionWait {
  explicit ConditionWait(leaf::Function<bool()> p) : pred(std::move(p)) {}
  leaf::Function<bool()> pred;
  bool await_ready() const { return !kEndsFrame && pred() == kResumeWhen; }
  void await_suspend(Routine::Handle h) {
    SuspendOnCondition(h, std::move(pred), kResumeWhen, kEndsFrame);
  }
  void await_resume() const noexcept {}
};

// Goes on at the first frame phase where pred() holds (at once if it holds already).
//
// GCC 12 destroys a lambda written inside the co_await expression twice, so a capture with a
// destructor (a shared_ptr, a string) is freed under the routine. Capture plain pointers or
// references there, or name the lambda first: `auto ready = [op] {...}; co_await Until(ready);`.
using Until = ConditionWait<true, false>;
// Goes on at the first frame phase where pred() no longer holds.
using While = ConditionWait<false, false>;
// Ends the frame, then goes on at the first frame phase where pred() holds (WaitUntil) or no
// longer holds (WaitWhile), tested once a frame from the next frame on: unlike Until and While it
// never goes on in the frame that began it, even when the answer is there already.
using WaitUntil = ConditionWait<true, true>;
using WaitWhile = ConditionWait<false, true>;

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Runs frame routines and delayed calls. Waits on time sit in a queue ordered by wake time, so a
// routine that waits costs nothing per frame until it is due.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  static Scheduler* Current();

  // owner may be nullptr for calls that belong to no component (delayed destruction).
  RoutineHandle Start(Component* owner, Routine routine);
  RoutineHandle After(Component* owner, double seconds, leaf::Function<void()> fn);
  void Stop(RoutineHandle handle);
  void StopRoutines(Component& owner);
  void CancelInvokes(Component& owner);
  void CancelAll(Component& owner);
  bool Running(RoutineHandle handle) const;

  // The frame's routine phase: due timers in wake order, then next-frame waits, then conditions.
  void RunFrame(double now);

  size_t activeCount() const { return active_; }

  // Called by the awaiters.
  void SuspendTimer(uint32_t root, coro::coroutine_handle<> at, double seconds);
  void SuspendNextFrame(uint32_t root, coro::coroutine_handle<> at);
  // `from_next_frame`: not tested in the frame that suspended.
  void SuspendCondition(uint32_t root, coro::coroutine_handle<> at, leaf::Function<bool()> pred,
                        bool resume_when, bool from_next_frame = false);

 private:
  enum class Kind : uint8_t { Free, Routine, Invoke };
  enum class State : uint8_t { Idle, Running, Timer, NextFrame, Condition };
  struct Record {
    uint32_t generation = 0;
    Kind kind = Kind::Free;
    State state = State::Idle;
    bool stop_requested = false;
    bool resume_when = true;
    Routine routine;
    coro::coroutine_handle<> resume_point;
    leaf::Function<void()> fn;
    leaf::Function<bool()> pred;
    Component* owner = nullptr;
    uint32_t prev = 0, next = 0;  // siblings in the owner's list
  };
  struct TimerEntry {
    double at;
    uint64_t seq;
    int frame;  // when it was queued: nothing resumes in the frame that queued it
    uint32_t slot;
    uint32_t generation;
  };
  struct Pending {
    uint32_t slot;
    uint32_t generation;
    int frame = kAnyFrame;  // the frame that queued it, where that frame may not resume it
  };
  static constexpr int kAnyFrame = -1;

  uint32_t Allocate(Component* owner, Kind kind);
  void Free(uint32_t slot);
  void Resume(uint32_t slot);
  void PushTimer(uint32_t slot, double at);
  bool Live(const Pending& p, State state) const;
  void StopOwned(Component& owner, bool routines, bool invokes);

  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  std::vector<TimerEntry> timers_;  // min-heap on (at, seq)
  std::vector<Pending> next_frame_;
  std::vector<Pending> conditions_;
  std::vector<Pending> due_;
  std::vector<Pending> due_later_;
  // Scratch lists of RunFrame, kept so that a steady frame allocates nothing.
  std::vector<TimerEntry> too_soon_;
  std::vector<Pending> frame_waits_, waiting_, still_;
  uint64_t seq_ = 0;
  size_t active_ = 0;
  double now_ = 0.0;
};

}  // namespace leaf
