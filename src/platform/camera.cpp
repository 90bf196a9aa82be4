/*
 * Chooses the camera to view through and converts between world and screen positions. Both
 * conversions take their scale from FocalLength, so a change to the zoom rules there keeps them
 * inverse to each other.
 */
#include "platform/camera.hpp"

#include "platform/app.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene.hpp"
#include "platform/screen.hpp"

namespace leaf {
namespace {
struct MainCamera {
  static constexpr std::string_view kRunState = "main camera";
  Ref<Camera> cached;
};
}  // namespace

Camera* Camera::main() {
  if (!Scene::HasCurrent()) return nullptr;
  // Asked for every projected point: keep the answer while it still holds.
  Ref<Camera>& cached = Context<MainCamera>().cached;
  // Only a camera marked main is cached; the fallback is searched for afresh, so a main camera
  // enabled later takes over at the next call.
  if (Camera* c = cached.Get(); c && c->isMain && c->isActiveAndEnabled()) return c;
  Camera* first = nullptr;
  for (auto& root : Scene::Current().roots())
    for (Camera* c : root->GetComponentsInChildren<Camera>()) {
      if (!c->enabled()) continue;
      if (c->isMain) return (cached = c).Get();
      if (!first) first = c;
    }
  return first;
}

void Camera::SetFieldOfView(float degrees) {
  // These limits keep the half-angle's tangent above zero and finite, since FocalLength divides by
  // it.
  field_of_view_ = std::clamp(degrees, 0.01f, 179.0f);
}

float Camera::FocalLength() const {
  const float t = std::tan(glm::radians(field_of_view_) * 0.5f);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float aspect = w / h;
  // At 90 degrees t is 1: a 400 by 1000 screen with reference aspect 0.5 gives 200 / 0.5 = 400,
  // where the height alone would give 500 and cut off the sides.
  if (referenceAspect > 0.0f && aspect < referenceAspect) return w * 0.5f / (t * referenceAspect);
  if (widestAspect > 0.0f && aspect > widestAspect) return w * 0.5f / (t * widestAspect);
  return h * 0.5f / t;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const Transform& t = transform();
  const glm::vec3 view = glm::inverse(t.rotation()) * (world - t.position());
  const float f = FocalLength();
  const float cx = Screen::width() * 0.5f, cy = Screen::height() * 0.5f;
  // A point exactly in the camera plane has no screen position; keep it finite and far away.
  const float z = std::abs(view.z) < 1e-6f ? (view.z < 0 ? -1e-6f : 1e-6f) : view.z;
  // The returned depth is the unadjusted one, so its sign still tells front from behind.
  return {cx + view.x / z * f, cy - view.y / z * f, view.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  const Transform& t = transform();
  const float f = FocalLength();
  const float cx = Screen::width() * 0.5f, cy = Screen::height() * 0.5f;
  // Undoes the projection at depth 1: with f 500 and the centre at (500, 500), screen point (600,
  // 400) becomes (0.2, 0.2, 1).
  const glm::vec3 view{(screen.x - cx) / f, -(screen.y - cy) / f, 1.0f};
  return {t.position(), glm::normalize(t.rotation() * view)};
}

}  // namespace leaf
