/*
 * Keeps each started routine or delayed call in a reusable record, and each wait as a queue entry
 * naming that record by slot and generation. A co_await reaches the scheduler through the
 * coroutine's promise, stores the handle to resume in the outermost routine's record and queues an
 * entry; RunFrame later takes the due entries and resumes them. Freeing a record leaves its queue
 * entries behind, and the changed generation makes them stale. Any resumed routine or called
 * function may start or stop others, so records_ can grow and references into it must be fetched
 * again afterwards.
 */
#include "platform/routine.hpp"

#include <algorithm>
#include <cassert>

#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

namespace leaf {
namespace {

Scheduler* current_scheduler = nullptr;

// Orders the timer heap so the earliest wake time (first queued on a tie) is on top.
struct Later {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    // The standard heap functions keep the greatest element in front, so the comparison is
    // reversed: of wake times 2.0 and 1.0, the 2.0 ranks lower and 1.0 comes out first.
    return a.at != b.at ? a.at > b.at : a.seq > b.seq;
  }
};

}  // namespace

void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // With starting set, the caller is still inside Routine::await_suspend, which sees done() and
  // goes on by itself; resuming it here as well would run it twice.
  if (p.continuation && !p.starting) p.continuation.resume();
}

void Wait::await_suspend(Routine::Handle h) {
  // The handle may belong to a nested routine, but root names the outermost one's record, so one
  // slot stands for the whole call chain.
  h.promise().scheduler->SuspendTimer(h.promise().root, h, seconds);
}
void SuspendOnCondition(Routine::Handle h, leaf::Function<bool()> pred, bool resume_when,
                        bool ends_frame) {
  h.promise().scheduler->SuspendCondition(h.promise().root, h, std::move(pred), resume_when,
                                          ends_frame);
}
void NextFrame::await_suspend(Routine::Handle h) {
  h.promise().scheduler->SuspendNextFrame(h.promise().root, h);
}

// Slot 0 is a placeholder that is never handed out, so 0 can mean "none" in handles, sibling links
// and list heads.
Scheduler::Scheduler() : records_(1) {
  assert(!current_scheduler && "one scheduler at a time");
  current_scheduler = this;
}

Scheduler::~Scheduler() {
  // Frames are destroyed with the records; their locals must not reach back into us.
  current_scheduler = nullptr;
  records_.clear();
}

Scheduler* Scheduler::Current() {
  return current_scheduler;
}

uint32_t Scheduler::Allocate(Component* owner, Kind kind) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[slot];
  // Raised here and again in Free: a slot's first use has generation 1, freeing makes it 2, the
  // next use 3, so a handle still holding 1 no longer matches.
  ++r.generation;
  r.kind = kind;
  r.state = State::Idle;
  r.stop_requested = false;
  r.owner = owner;
  r.prev = 0;
  r.next = 0;
  if (owner) {
    r.next = owner->routines_head_;
    if (r.next) records_[r.next].prev = slot;
    owner->routines_head_ = slot;
  }
  ++active_;
  return slot;
}

void Scheduler::Free(uint32_t slot) {
  Record& r = records_[slot];
  if (r.owner) {
    // No previous sibling means this record is the head of the owner's list, so the head moves on
    // instead.
    if (r.prev)
      records_[r.prev].next = r.next;
    else
      r.owner->routines_head_ = r.next;
    if (r.next) records_[r.next].prev = r.prev;
  }
  // Bookkeeping first: destroying the frame runs the routine's destructors, which may call us.
  Routine dying = std::move(r.routine);
  // The callables are moved out too, so their captures are destroyed at the end of this function,
  // when the slot is already free.
  leaf::Function<void()> fn = std::move(r.fn);
  leaf::Function<bool()> pred = std::move(r.pred);
  r.kind = Kind::Free;
  r.state = State::Idle;
  r.owner = nullptr;
  r.resume_point = {};
  ++r.generation;
  free_.push_back(slot);
  --active_;
}

// Runs the routine at once up to its first wait, so the returned handle may already be finished.
// An empty or finished routine, or an inactive owner, gives an empty handle.
RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  if (routine.done()) return {};
  if (owner && !owner->gameObject().activeInHierarchy()) {
    Log::Warning("Routine not started: object '{}' is inactive", owner->gameObject().name());
    return {};
  }
  uint32_t slot = Allocate(owner, Kind::Routine);
  Record& r = records_[slot];
  auto& promise = routine.handle_.promise();
  promise.scheduler = this;
  promise.root = slot;
  r.resume_point = routine.handle_;
  r.routine = std::move(routine);
  // Made before Resume, which may free the slot and change its generation, or grow records_ and
  // leave r dangling.
  RoutineHandle handle{slot, r.generation};
  Resume(slot);
  return handle;
}

RoutineHandle Scheduler::After(Component* owner, double seconds, leaf::Function<void()> fn) {
  uint32_t slot = Allocate(owner, Kind::Invoke);
  records_[slot].fn = std::move(fn);
  // A delay of zero or less still waits for a later frame, since RunFrame puts back timers queued
  // in its own frame.
  PushTimer(slot, Time::timeAsDouble() + seconds);
  return {slot, records_[slot].generation};
}

// A routine asked to stop counts as not running, even while its code is still on the way to its
// next suspension.
bool Scheduler::Running(RoutineHandle h) const {
  return h.slot != 0 && h.slot < records_.size() && records_[h.slot].generation == h.generation &&
         records_[h.slot].kind != Kind::Free && !records_[h.slot].stop_requested;
}

void Scheduler::Stop(RoutineHandle h) {
  if (!Running(h)) return;
  Record& r = records_[h.slot];
  // A routine that stops itself (or one up its call chain) ends at its next suspension.
  if (r.state == State::Running)
    r.stop_requested = true;
  else
    Free(h.slot);
}

void Scheduler::StopOwned(Component& owner, bool routines, bool invokes) {
  for (uint32_t slot = owner.routines_head_; slot;) {
    const Record& r = records_[slot];
    // Read before Stop, which may free this record and open its slot to reuse.
    uint32_t next = r.next;
    if ((r.kind == Kind::Routine && routines) || (r.kind == Kind::Invoke && invokes))
      Stop({slot, r.generation});
    slot = next;
  }
}

void Scheduler::StopRoutines(Component& owner) {
  StopOwned(owner, true, false);
}
void Scheduler::CancelInvokes(Component& owner) {
  StopOwned(owner, false, true);
}
void Scheduler::CancelAll(Component& owner) {
  StopOwned(owner, true, true);
}

void Scheduler::Resume(uint32_t slot) {
  records_[slot].state = State::Running;
  // Continues the innermost suspended routine. If that one ends, its final awaiter resumes its
  // caller within this same call, so the chain runs on until something waits again or the
  // outermost routine ends.
  records_[slot].resume_point.resume();
  // The routine may have started others: records_ may have moved.
  Record& r = records_[slot];
  // Stop only marks a running record, so the slot still belongs to this routine here. If it queued
  // a new wait before the stop took effect, Free makes that entry stale.
  if (r.stop_requested || r.routine.done()) {
    Free(slot);
  } else if (r.state == State::Running) {
    assert(false && "a routine suspended on something that is not a scheduler wait");
    r.state = State::Idle;
  }
}

void Scheduler::PushTimer(uint32_t slot, double at) {
  Record& r = records_[slot];
  r.state = State::Timer;
  // seq_ keeps timers with equal wake times in queueing order; the frame number lets RunFrame hold
  // back those queued in the current frame.
  timers_.push_back({at, seq_++, Time::frameCount(), slot, r.generation});
  std::push_heap(timers_.begin(), timers_.end(), Later{});
}

void Scheduler::SuspendTimer(uint32_t root, coro::coroutine_handle<> at, double seconds) {
  records_[root].resume_point = at;
  PushTimer(root, Time::timeAsDouble() + seconds);
}

void Scheduler::SuspendNextFrame(uint32_t root, coro::coroutine_handle<> at) {
  Record& r = records_[root];
  r.resume_point = at;
  r.state = State::NextFrame;
  next_frame_.push_back({root, r.generation, Time::frameCount()});
}

void Scheduler::SuspendCondition(uint32_t root, coro::coroutine_handle<> at,
                                 leaf::Function<bool()> pred, bool resume_when,
                                 bool from_next_frame) {
  Record& r = records_[root];
  r.resume_point = at;
  r.state = State::Condition;
  r.pred = std::move(pred);
  r.resume_when = resume_when;
  // A plain condition queued by a timer in frame 7 is tested again in frame 7's condition pass;
  // with from_next_frame it carries the 7 and is first tested in frame 8.
  conditions_.push_back({root, r.generation, from_next_frame ? Time::frameCount() : kAnyFrame});
}

bool Scheduler::Live(const Pending& p, State state) const {
  const Record& r = records_[p.slot];
  return r.generation == p.generation && r.kind != Kind::Free && r.state == state;
}

// now must be on the same clock as Time::timeAsDouble(), from which the wake times are computed.
void Scheduler::RunFrame(double now) {
  now_ = now;
  // Collect before running anything, so a wait of zero seconds still lasts until next frame.
  const int frame = Time::frameCount();
  due_.clear();
  std::vector<TimerEntry>& too_soon = too_soon_;
  too_soon.clear();
  while (!timers_.empty() && timers_.front().at <= now) {
    std::pop_heap(timers_.begin(), timers_.end(), Later{});
    TimerEntry e = timers_.back();
    timers_.pop_back();
    if (!Live({e.slot, e.generation}, State::Timer)) continue;
    if (e.frame == frame)
      too_soon.push_back(e);
    else
      due_.push_back({e.slot, e.generation});
  }
  // Put back only after the loop: pushed back at once, a due entry would return to the front and
  // the loop would never end. Keeping seq keeps its place among ties.
  for (const TimerEntry& e : too_soon) {
    timers_.push_back(e);
    std::push_heap(timers_.begin(), timers_.end(), Later{});
  }
  std::vector<Pending>& frame_waits = frame_waits_;
  frame_waits.clear();
  for (const Pending& p : next_frame_)
    (p.frame == frame ? due_later_ : frame_waits).push_back(p);
  // next_frame_ now holds only waits queued in this frame, and waits added by the routines resumed
  // below join them for the next one.
  next_frame_.swap(due_later_);
  due_later_.clear();

  for (size_t i = 0; i < due_.size(); ++i) {
    Pending p = due_[i];
    // An earlier timer in this pass may have stopped this one since it was collected.
    if (!Live(p, State::Timer)) continue;
    if (records_[p.slot].kind == Kind::Invoke) {
      // Moved out and freed before the call, so the function sees its own handle as finished and
      // may schedule more calls without moving the callable being run.
      leaf::Function<void()> fn = std::move(records_[p.slot].fn);
      Free(p.slot);
      fn();
    } else {
      Resume(p.slot);
    }
  }
  for (const Pending& p : frame_waits)
    if (Live(p, State::NextFrame)) Resume(p.slot);

  // Conditions registered while this loop runs are first tested next frame.
  std::vector<Pending>& waiting = waiting_;
  std::vector<Pending>& still = still_;
  waiting.clear();
  still.clear();
  waiting.swap(conditions_);
  for (const Pending& p : waiting) {
    if (!Live(p, State::Condition)) continue;
    if (p.frame == frame) {
      still.push_back(p);
      continue;
    }
    bool holds = records_[p.slot].pred();
    if (!Live(p, State::Condition)) continue;  // the condition stopped its own routine
    if (holds == records_[p.slot].resume_when) {
      // Cleared before Resume, because the routine may wait on a new condition there and clearing
      // afterwards would erase it.
      records_[p.slot].pred = nullptr;
      Resume(p.slot);
    } else {
      still.push_back(p);
    }
  }
  // Conditions still waiting stay ahead of those added during the loop, so the testing order
  // follows the order of queueing.
  still.insert(still.end(), conditions_.begin(), conditions_.end());
  conditions_.swap(still);
}

}  // namespace leaf
