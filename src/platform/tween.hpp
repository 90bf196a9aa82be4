#pragma once
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera.hpp"
#include "platform/function.hpp"
#include "platform/object.hpp"

namespace leaf {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };
// What a tween uses when its caller names no ease: a gentle stop without overshoot.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

namespace detail {
struct TweenCore;
}

// A handle to a running tween or sequence. Copies share the tween. The settings return the
// handle so they chain: DOMove(t, p, 0.5f).SetDelay(0.2f).OnComplete(...).
//
// A tween with a target (set by the DO... helpers, or SetTarget) stops quietly, with no more
// callbacks, once its target is destroyed. Tweens advance in the frame's tween stage with the
// game's scaled time unless SetUnscaled is asked for.
class Tween {
 public:
  Tween() = default;

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  Tween& SetTarget(Object* target);
  Tween& SetUnscaled(bool unscaled = true);
  Tween& OnUpdate(leaf::Function<void()> fn);
  Tween& OnComplete(leaf::Function<void()> fn);

  void Pause();
  void Play();
  // Stops the tween where it is; with complete, jumps to the end and runs the completion callback.
  void Kill(bool complete = false);

  bool IsActive() const;  // not yet complete nor killed
  bool IsPlaying() const;
  bool IsComplete() const;
  // Delay plus duration.
  float Duration() const;
  explicit operator bool() const { return core_ != nullptr; }

 protected:
  friend class Sequence;
  friend class Tweens;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> core_;
};

// Tweens and callbacks on one timeline. Appended tweens play one after the other; a joined
// tween starts with the one appended before it. Tweens added to a sequence are played by it and
// no longer by themselves.
class Sequence : public Tween {
 public:
  static Sequence Create();
  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float at, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(leaf::Function<void()> fn);
  Sequence& InsertCallback(float at, leaf::Function<void()> fn);

 private:
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
};

// The running tweens of the app.
class Tweens {
 public:
  static void Update(float scaled_dt, float unscaled_dt);
  // Drops every tween without running its callbacks (the App, before its scene goes).
  static void KillAll();
  // Kills every tween whose target is this object.
  static int Kill(const Object* target, bool complete = false);
  static int ActiveCount();
  // Some tween not paused is under way (its delay counts): something on the screen is moving.
  static bool AnyPlaying();

  template <class T>
  static Tween To(leaf::Function<T()> getter, leaf::Function<void(T)> setter, T end,
                  float duration);
  static Tween Custom(float duration, leaf::Function<void(float)> apply_eased,
                      leaf::Function<void()> on_start = {});
};

// Tweens on scene objects: each takes its start value when it starts (after its delay).
Tween DOMove(Transform& t, glm::vec3 to, float duration);
Tween DOLocalMove(Transform& t, glm::vec3 to, float duration);
Tween DOScale(Transform& t, glm::vec3 to, float duration);
Tween DOScale(Transform& t, float to, float duration);
// Shortest way from the current world rotation to the one given by Euler angles in degrees.
Tween DORotate(Transform& t, glm::vec3 euler_degrees, float duration);
Tween DORotateQuaternion(Transform& t, glm::quat to, float duration);
Tween DOLocalRotate(Transform& t, glm::vec3 euler_degrees, float duration);
Tween DOFieldOfView(Camera& camera, float to, float duration);
Tween DOFloat(float* value, float to, float duration, Object* target);

template <class T>
Tween Tweens::To(leaf::Function<T()> getter, leaf::Function<void(T)> setter, T end,
                 float duration) {
  auto from = std::make_shared<T>();
  return Custom(
      duration, [from, setter, end](float e) { setter(*from + (end - *from) * e); },
      [from, getter] { *from = getter(); });
}

}  // namespace leaf
