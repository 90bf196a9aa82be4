#include "platform/rest.hpp"

#include <algorithm>

#include "platform/app.hpp"
#include "platform/input.hpp"
#include "platform/tween.hpp"

namespace leaf {
namespace {

struct State {
  static constexpr std::string_view kRunState = "rest";
  double quiet = 0.0;
  double level = 1.0;  // the motion before easing, moved linearly towards its target
};

State& S() {
  return Context<State>();
}

}  // namespace

void Rest::Wake() {
  S().quiet = 0.0;
}

void Rest::Update(double real_dt) {
  State& s = S();
  if (Input::anyThisFrame() || Tweens::AnyPlaying()) s.quiet = 0.0;
  const double dt = std::max(0.0, real_dt);
  if (s.quiet < kAfter)
    s.level = std::min(1.0, s.level + dt / kEaseIn);
  else
    s.level = std::max(0.0, s.level - dt / kEaseOut);
  s.quiet += dt;
}

float Rest::motion() {
  const double x = S().level;
  return static_cast<float>(x * x * (3.0 - 2.0 * x));
}

bool Rest::resting() {
  // Woken since the last frame, it is not resting any more, though its motion starts back then.
  return S().level <= 0.0 && S().quiet >= kAfter;
}

double Rest::frameInterval() {
  return resting() ? kRestingFrame : 0.0;
}

double Rest::quiet() {
  return S().quiet;
}

}  // namespace leaf
