/*
 * Moves values over time through shared cores: the handle a caller keeps and the running list both
 * point at the same TweenCore. A new core joins the list at once, and Tweens::Update then gives it
 * the frame's time; Advance turns that into an eased fraction for the apply function and fires the
 * callbacks. A sequence is a core as well, but it advances its children itself, so Update passes
 * over them and then drops them from the list. A child's delay and duration must be set before it
 * is inserted, because the sequence reads their sum at that moment to work out its own length.
 */
#include "platform/tween.hpp"

#include "platform/app.hpp"
#include "platform/function.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/game_object.hpp"

namespace leaf {

// Input outside 0..1 is clamped, but the result may leave that range: OutBack at 0.5 gives about
// 1.088, so setters have to cope with overshoot. InOutQuad joins two halves that meet at 0.5: t =
// 0.25 gives 0.125 and t = 0.75 gives 0.875.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutSine:
      return -(std::cos(3.14159265f * t) - 1.0f) * 0.5f;
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1.0f;
      return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    }
  }
  return t;
}

namespace detail {

struct TweenCore {
  struct Child {
    float at = 0.0f;
    std::shared_ptr<TweenCore> tween;  // or a callback
    leaf::Function<void()> callback;
    bool fired = false;
  };

  float delay = 0.0f;
  float duration = 0.0f;
  float position = 0.0f;  // time since it was first played, delay included
  Ease ease = kDefaultEase;
  Ref<Object> target;
  // Tells a tween that was given no target, which runs to its end, from one whose target has gone,
  // which must stop. The reference alone looks empty in both cases.
  bool has_target = false;
  bool unscaled = false;
  // Killed and complete are both final, since Advance returns at once on either. Both can be set
  // together, after Kill(true).
  bool started = false, paused = false, killed = false, complete = false;
  bool in_sequence = false;
  leaf::Function<void()> on_start;
  leaf::Function<void(float)> apply;
  leaf::Function<void()> on_update, on_complete;
  // Sequences only.
  bool is_sequence = false;
  std::vector<Child> children;
  float last_start = 0.0f;  // where the latest Append began, for Join

  float Total() const { return delay + duration; }
  bool TargetGone() const { return has_target && !target.present(); }

  void Advance(float dt);
  void Finish();
};

// The paused and unscaled flags are not looked at here. Update reads them for the cores it drives,
// so inside a sequence the parent's flags decide.
void TweenCore::Advance(float dt) {
  if (killed || complete) return;
  if (TargetGone()) {
    killed = true;
    return;
  }
  const float before = position;
  // The cap drops the surplus of a long step, so the last apply gets exactly t = 1 and the value
  // lands on its end.
  position = std::min(position + dt, Total());
  if (position < delay) return;
  // The start value is read by on_start, so it has to run after the delay and before the first
  // apply.
  if (!started) {
    started = true;
    if (on_start) on_start();
  }
  if (is_sequence) {
    // Children in timeline order, each given exactly its share of this step, so a step that
    // crosses several of them still finishes one before the next begins.
    const float from = std::max(before - delay, 0.0f), to = position - delay;
    for (Child& c : children) {
      // A callback or a child's completion may kill this sequence halfway through the loop; the
      // children after it must then stay still.
      if (killed) return;
      if (c.at > to) continue;
      if (c.callback) {
        if (!c.fired) {
          c.fired = true;
          c.callback();
        }
        continue;
      }
      // A child that starts within this step gets just the part after its start: for a step from
      // 0.4 to 0.6, a child at 0.5 advances by 0.1 and one at 0 by 0.2. Children already finished
      // ignore the call.
      const float start = std::max(from, c.at);
      c.tween->Advance(to - start);
    }
  } else if (apply) {
    // With a delay of 0.2 and a duration of 0.5, position 0.3 gives t = 0.2. A zero duration jumps
    // straight to the end instead of dividing by zero.
    const float t = duration > 0.0f ? (position - delay) / duration : 1.0f;
    apply(Evaluate(ease, t));
  }
  if (killed) return;
  if (on_update) on_update();
  if (position >= Total()) Finish();
}

void TweenCore::Finish() {
  // Set before the callback runs, so that code called from it sees the tween as ended and a Kill
  // from there does nothing.
  complete = true;
  if (on_complete) on_complete();
}

}  // namespace detail

namespace {
using detail::TweenCore;

struct State {
  static constexpr std::string_view kRunState = "tweens";
  std::vector<std::shared_ptr<TweenCore>> running;
};
std::vector<std::shared_ptr<TweenCore>>& Running() {
  return Context<State>().running;
}

std::shared_ptr<TweenCore> NewCore() {
  auto core = std::make_shared<TweenCore>();
  Running().push_back(core);
  return core;
}

// Reads the child from the back of the list, so it must run after the push and before PlaceNewest
// moves it. A child at 0.5 lasting 0.3 stretches a parent of 0.6 to 0.8.
void Adopt(const std::shared_ptr<TweenCore>& parent, const std::shared_ptr<TweenCore>& child) {
  child->in_sequence = true;
  parent->duration = std::max(parent->duration, parent->children.back().at + child->Total());
}

// Keeps the timeline sorted by start time, equal starts in the order they were added in: the
// child just added moves back past those that start later (the rest is sorted already).
void PlaceNewest(std::vector<TweenCore::Child>& children) {
  // The search leaves out the newest child itself. With starts 0, 0.5, 1 and a new 0.5, it finds
  // the 1, and the rotation puts the new child just before it.
  const auto newest = children.end() - 1;
  const auto to = std::upper_bound(children.begin(), newest, newest->at,
                                   [](float at, const TweenCore::Child& c) { return at < c.at; });
  std::rotate(to, newest, children.end());
}
}  // namespace

Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}
// Null takes the target away again, and the tween then runs on without that check.
Tween& Tween::SetTarget(Object* target) {
  if (core_) {
    core_->target = target;
    core_->has_target = target != nullptr;
  }
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}
Tween& Tween::OnUpdate(leaf::Function<void()> fn) {
  if (core_) core_->on_update = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(leaf::Function<void()> fn) {
  if (core_) core_->on_complete = std::move(fn);
  return *this;
}
void Tween::Pause() {
  if (core_) core_->paused = true;
}
void Tween::Play() {
  if (core_) core_->paused = false;
}
void Tween::Kill(bool complete) {
  if (!core_ || core_->killed || core_->complete) return;
  // Advancing by the whole length reaches the end from any position, and runs on_start first if
  // the tween was still waiting in its delay. It works on a paused tween too.
  if (complete && !core_->TargetGone()) core_->Advance(core_->Total());
  core_->killed = true;
}
bool Tween::IsActive() const {
  return core_ && !core_->killed && !core_->complete && !core_->TargetGone();
}
bool Tween::IsPlaying() const {
  return IsActive() && !core_->paused;
}
bool Tween::IsComplete() const {
  return core_ && core_->complete;
}
float Tween::Duration() const {
  return core_ ? core_->Total() : 0.0f;
}

Sequence Sequence::Create() {
  auto core = NewCore();
  core->is_sequence = true;
  core->ease = Ease::Linear;
  return Sequence(core);
}

// Empty handles are ignored, and so is a tween that already belongs to a sequence, which would
// otherwise be advanced by two parents.
Sequence& Sequence::Insert(float at, Tween tween) {
  if (!core_ || !tween.core_ || tween.core_->in_sequence) return *this;
  core_->children.push_back({at, tween.core_, {}, false});
  Adopt(core_, tween.core_);
  PlaceNewest(core_->children);
  return *this;
}
Sequence& Sequence::Append(Tween tween) {
  if (!core_) return *this;
  // Taken before Insert makes the sequence longer. After appending 0.5 and then 0.3 seconds,
  // last_start is 0.5 and the duration 0.8, so a Join begins at 0.5.
  core_->last_start = core_->duration;
  return Insert(core_->duration, std::move(tween));
}
Sequence& Sequence::Join(Tween tween) {
  if (!core_) return *this;
  return Insert(core_->last_start, std::move(tween));
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (core_) core_->duration += std::max(0.0f, seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(leaf::Function<void()> fn) {
  return InsertCallback(core_ ? core_->duration : 0.0f, std::move(fn));
}
// A callback takes no time of its own, but the duration is stretched to its moment so that the
// sequence does not finish before reaching it.
Sequence& Sequence::InsertCallback(float at, leaf::Function<void()> fn) {
  if (!core_) return *this;
  core_->children.push_back({at, nullptr, std::move(fn), false});
  core_->duration = std::max(core_->duration, at);
  PlaceNewest(core_->children);
  return *this;
}

void Tweens::Update(float scaled_dt, float unscaled_dt) {
  // Tweens started by a callback during this update begin on the next one.
  const size_t count = Running().size();
  // The size is checked again on each pass because a callback may call KillAll and empty the list.
  for (size_t i = 0; i < count && i < Running().size(); ++i) {
    // A copy of the pointer, not a reference: callbacks can grow or clear the list, and the core
    // must outlive its own Advance.
    auto core = Running()[i];
    if (core->in_sequence || core->paused) continue;
    core->Advance(core->unscaled ? unscaled_dt : scaled_dt);
  }
  // Removal waits until the loop is over, so indexes stay valid. Children of a sequence live on in
  // its own list.
  std::erase_if(Running(), [](const auto& c) {
    return c->killed || c->complete || c->TargetGone() || c->in_sequence;
  });
}

void Tweens::KillAll() {
  Running().clear();
}

int Tweens::Kill(const Object* target, bool complete) {
  int n = 0;
  // Walks a copy, since a completion callback may start new tweens and so reallocate the list.
  for (auto& core : std::vector(Running())) {
    if (!core->has_target || core->target.Get() != target || core->killed || core->complete)
      continue;
    Tween(core).Kill(complete);
    ++n;
  }
  return n;
}

bool Tweens::AnyPlaying() {
  return std::any_of(Running().begin(), Running().end(), [](const auto& c) {
    return !c->in_sequence && !c->paused && !c->killed && !c->complete && !c->TargetGone();
  });
}

// Unlike AnyPlaying, this counts paused tweens too.
int Tweens::ActiveCount() {
  return static_cast<int>(std::count_if(Running().begin(), Running().end(), [](const auto& c) {
    return !c->in_sequence && !c->killed && !c->complete && !c->TargetGone();
  }));
}

Tween Tweens::Custom(float duration, leaf::Function<void(float)> apply_eased,
                     leaf::Function<void()> on_start) {
  auto core = NewCore();
  core->duration = std::max(0.0f, duration);
  core->apply = std::move(apply_eased);
  core->on_start = std::move(on_start);
  return Tween(core);
}

namespace {
template <class Get, class Set>
Tween Vec3Tween(Transform& t, glm::vec3 to, float duration, Get get, Set set) {
  // The start value sits in shared storage: on_start fills it and apply reads it. The raw
  // transform pointer relies on the target set below, as Advance checks that the game object is
  // still there before it calls either function.
  Transform* tr = &t;
  auto from = std::make_shared<glm::vec3>();
  return Tweens::Custom(
             duration, [tr, from, to, set](float e) { set(*tr, glm::mix(*from, to, e)); },
             [tr, from, get] { *from = get(*tr); })
      .SetTarget(&t.gameObject());
}

Tween QuatTween(Transform& t, glm::quat to, float duration, bool local) {
  Transform* tr = &t;
  auto from = std::make_shared<glm::quat>();
  return Tweens::Custom(
             duration,
             [tr, from, to, local](float e) {
               const glm::quat q = glm::slerp(*from, to, e);  // glm takes the short way round
               local ? tr->SetLocalRotation(q) : tr->SetRotation(q);
             },
             [tr, from, local] { *from = local ? tr->localRotation() : tr->rotation(); })
      .SetTarget(&t.gameObject());
}
}  // namespace

Tween DOMove(Transform& t, glm::vec3 to, float duration) {
  return Vec3Tween(
      t, to, duration, [](Transform& x) { return x.position(); },
      [](Transform& x, glm::vec3 v) { x.SetPosition(v); });
}
Tween DOLocalMove(Transform& t, glm::vec3 to, float duration) {
  return Vec3Tween(
      t, to, duration, [](Transform& x) { return x.localPosition(); },
      [](Transform& x, glm::vec3 v) { x.SetLocalPosition(v); });
}
Tween DOScale(Transform& t, glm::vec3 to, float duration) {
  return Vec3Tween(
      t, to, duration, [](Transform& x) { return x.localScale(); },
      [](Transform& x, glm::vec3 v) { x.SetLocalScale(v); });
}
Tween DOScale(Transform& t, float to, float duration) {
  return DOScale(t, glm::vec3(to), duration);
}
Tween DORotate(Transform& t, glm::vec3 euler, float duration) {
  return QuatTween(t, glm::quat(glm::radians(euler)), duration, false);
}
Tween DORotateQuaternion(Transform& t, glm::quat to, float duration) {
  // Slerp expects unit quaternions, so one given by a caller is brought to length 1 first.
  return QuatTween(t, glm::normalize(to), duration, false);
}
Tween DOLocalRotate(Transform& t, glm::vec3 euler, float duration) {
  return QuatTween(t, glm::quat(glm::radians(euler)), duration, true);
}
Tween DOFieldOfView(Camera& camera, float to, float duration) {
  Camera* c = &camera;
  return Tweens::To<float>([c] { return c->fieldOfView(); }, [c](float v) { c->SetFieldOfView(v); },
                           to, duration)
      .SetTarget(&camera);
}
// The float must outlive the tween. Passing its owner as the target ties the two together; with
// null nothing stops the writes before the end.
Tween DOFloat(float* value, float to, float duration, Object* target) {
  return Tweens::To<float>([value] { return *value; }, [value](float v) { *value = v; }, to,
                           duration)
      .SetTarget(target);
}

}  // namespace leaf
