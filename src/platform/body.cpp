/*
 * Moves bodies at each fixed step, answers nearest-point queries over axis-aligned boxes, and
 * opens links. Areas and boxes live in the current App's state: AddArea gives a name its index,
 * AddSurface files boxes under that index, and SamplePosition picks boxes by the matching mask
 * bit.
 */
#include "platform/body.hpp"

#include "platform/app.hpp"

#include <functional>

#include "platform/log.hpp"
#include "platform/time.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace leaf {
namespace {
struct Surface {
  int area;
  glm::vec3 min, max;
};
struct NavState {
  static constexpr std::string_view kRunState = "navigation";
  std::vector<std::string> areas;
  std::vector<Surface> surfaces;
};
NavState& Nav() {
  return Context<NavState>();
}
}  // namespace

void Rigidbody::OnFixedUpdate() {
  if (isKinematic) return;
  const float dt = Time::fixedDeltaTime();
  // Velocity changes before position, so the new speed already counts in this step: from rest with
  // a step of 0.02, it becomes -0.196 and the body drops 0.00392.
  if (useGravity) velocity += gravity() * dt;
  transform().SetPosition(transform().position() + velocity * dt);
}

int NavMesh::AreaFromName(const std::string& name) {
  auto& a = Nav().areas;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] == name) return static_cast<int>(i);
  return -1;
}

int NavMesh::AddArea(const std::string& name) {
  if (int i = AreaFromName(name); i >= 0) return i;
  Nav().areas.push_back(name);
  return static_cast<int>(Nav().areas.size() - 1);
}

void NavMesh::AddSurface(int area, glm::vec3 center, glm::vec3 size) {
  // The absolute size keeps min at or below max, which the clamp in SamplePosition relies on.
  Nav().surfaces.push_back({area, center - glm::abs(size) * 0.5f, center + glm::abs(size) * 0.5f});
}

bool NavMesh::SamplePosition(glm::vec3 point, glm::vec3& hit, float max_distance, int mask) {
  bool found = false;
  float best = max_distance;
  for (const Surface& s : Nav().surfaces) {
    // The range check comes first because shifting by a negative or too large area is undefined.
    // Area 2 needs mask bit 4.
    if (s.area < 0 || s.area >= 32 || !(mask & (1 << s.area))) continue;
    const glm::vec3 nearest = glm::clamp(point, s.min, s.max);
    const float d = glm::length(nearest - point);
    // A point exactly at max_distance counts, and on a tie the later surface wins. When nothing
    // qualifies, hit keeps the caller's value.
    if (d <= best) {
      best = d;
      hit = nearest;
      found = true;
    }
  }
  return found;
}

void OpenURL(const std::string& url) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
  Log::Info("Open {}", url);
#endif
}

}  // namespace leaf
