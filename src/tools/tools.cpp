/*
 * Stateless helpers for scene objects, physics, the nav mesh and the store page: each call works
 * from its arguments and the engine's current state, so no order of calls is needed.
 */
#include "tools/tools.hpp"

#include <cmath>

#include "platform/settings.hpp"

namespace Corvane::Tools {

int SceneObjects::SceneObjectsTools::DestroyChilds(leaf::Transform& from) {
  const size_t count = from.childCount();
  // Destruction waits for the end of the frame, so the indices hold still while the loop walks up
  // to the count.
  for (size_t i = 0; i < count; ++i)
    leaf::GameObject::Destroy(&from.GetChild(i).gameObject());
  return static_cast<int>(count);
}

std::vector<leaf::Collider*> Physics::PhysicsTools::CheckTrigger(glm::vec3 point, float radius) {
  return CheckTrigger(point, radius, leaf::Physics::kAllLayers, "");
}

std::vector<leaf::Collider*> Physics::PhysicsTools::CheckTrigger(glm::vec3 point, float radius,
                                                                 int mask, const std::string& tag) {
  auto all = leaf::Physics::OverlapSphere(point, radius, mask);
  if (tag.empty()) return all;
  std::vector<leaf::Collider*> out;
  for (leaf::Collider* c : all)
    if (c->gameObject().tag() == tag) out.push_back(c);
  return out;
}

void Physics::PhysicsTools::ThrowToPoint(leaf::Rigidbody& projectile, glm::vec3 origin,
                                         glm::vec3 target, float timeToTarget) {
  glm::vec3 d = target - origin;
  d.y = 0.0f;
  const float h = glm::length(d);
  const glm::vec3 direction = h > 0.00001f ? d / h : glm::vec3(0.0f);
  const float g = glm::length(leaf::Rigidbody::gravity());
  const glm::vec3 horizontal = direction * (h / timeToTarget);
  // The average climb plus the speed gravity takes back: 10 units of level ground in 2 s at g =
  // 9.8 give 5 forward and 9.8 up. timeToTarget must be above zero.
  const float vertical = (target.y - origin.y) / timeToTarget + 0.5f * g * timeToTarget;
  projectile.AddVelocityChange({horizontal.x, vertical, horizontal.z});
}

// Signed degrees from v1 to v2, counterclockwise about the unit axis n: x to y about z is +90.
float Physics::PhysicsTools::AngleBetweenAboutAxis(glm::vec3 v1, glm::vec3 v2, glm::vec3 n) {
  return std::atan2(glm::dot(n, glm::cross(v1, v2)), glm::dot(v1, v2)) * 57.29578f;
}

// The lower of the two angles that reach the distance on level ground; 10, 10, 10 give 45 degrees.
// Out of reach, asin gets more than 1 and the result is NaN.
float Physics::PhysicsTools::FiringElevationAngle(float gravity, float distance,
                                                  float initialVelocity) {
  return 0.5f * std::asin(gravity * distance / (initialVelocity * initialVelocity)) * 57.29578f;
}

glm::vec3 NavMesh::NavMeshTools::RandomPoint(glm::vec3 point, float radius,
                                             const std::string& area) {
  const int index = leaf::NavMesh::AreaFromName(area);
  // An index outside 0 to 31 leaves the mask without bits.
  const int mask = index >= 0 && index < 32 ? 1 << index : 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    glm::vec3 inside;
    do {  // uniform in the unit sphere
      inside = {leaf::Random::Range(-1.0f, 1.0f), leaf::Random::Range(-1.0f, 1.0f),
                leaf::Random::Range(-1.0f, 1.0f)};
    } while (glm::dot(inside, inside) > 1.0f);
    glm::vec3 hit;
    if (leaf::NavMesh::SamplePosition(point + inside * radius, hit, 50.0f, mask)) return hit;
  }
  return point;
}

void Mobile::MobileTools::RateApp() {
  leaf::OpenURL(leaf::Settings::Get("store_url") + kApplicationId);
}

}  // namespace Corvane::Tools
