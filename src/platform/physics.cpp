/*
 * Keeps the list of enabled colliders and answers ray casts and sphere overlaps by going through
 * it. A collider joins the list on enable and leaves it on disable or destruction; the queries
 * filter by layer and leave the geometry to each shape's own tests. A shape's ray test returns a
 * distance, negative for a miss, and its arithmetic relies on a ray direction of unit length.
 */
#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/app.hpp"

namespace leaf {

GameObject& RaycastHit::gameObject() const {
  return collider->gameObject();
}
Transform& RaycastHit::transform() const {
  return collider->transform();
}

namespace {
struct Colliders {
  static constexpr std::string_view kRunState = "physics";
  std::vector<Collider*> enabled;
};
}  // namespace

std::vector<Collider*>& Physics::World() {
  return Context<Colliders>().enabled;
}

// A collider destroyed while still listed must leave here, or the next query would call through a
// dangling pointer.
Collider::~Collider() {
  if (registered_) std::erase(Physics::World(), this);
}

void Collider::OnEnable() {
  // The flag keeps a repeated enable from listing the collider twice. Joining at the end keeps the
  // list in order of enabling, which Raycast uses to settle ties.
  if (!registered_) Physics::World().push_back(this);
  registered_ = true;
}

void Collider::OnDisable() {
  if (registered_) std::erase(Physics::World(), this);
  registered_ = false;
}

float BoxCollider::Intersect(const Ray& ray, glm::vec3* normal) const {
  // Slab test in the box's own space; the world distance comes back through the world point, so
  // a scaled box measures distance in world units.
  const glm::mat4 to_local = transform().worldToLocalMatrix();
  const glm::vec3 o = glm::vec3(to_local * glm::vec4(ray.origin, 1.0f)) - center;
  const glm::vec3 d = glm::vec3(to_local * glm::vec4(ray.direction, 0.0f));
  const glm::vec3 half = glm::abs(size) * 0.5f;
  float t_near = -Physics::kInfinity, t_far = Physics::kInfinity;
  int axis = 0;
  float sign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, so it misses unless it starts
    // between them. Dividing by a zero d[i] below would give infinities or NaN.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return -1.0f;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    float s = -1.0f;
    // A ray going towards the negative side enters by the positive face, so the normal's sign
    // flips with the swap. From z = -5 along +z, a unit box gives t1 = 4.5, t2 = 5.5 and sign -1.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > t_near) {
      t_near = t1;
      axis = i;
      sign = s;
    }
    t_far = std::min(t_far, t2);
    if (t_near > t_far) return -1.0f;
  }
  if (t_far < 0.0f) return -1.0f;
  const float t = t_near >= 0.0f ? t_near : 0.0f;  // a ray starting inside hits at its origin
  const glm::vec3 local_hit = o + d * t + center;
  const glm::vec3 world_hit = transform().TransformPoint(local_hit);
  if (normal) {
    glm::vec3 n(0.0f);
    n[axis] = sign;
    *normal = glm::normalize(transform().TransformDirection(n));
  }
  return glm::dot(world_hit - ray.origin, ray.direction);
}

bool BoxCollider::OverlapsSphere(glm::vec3 world_center, float r) const {
  const glm::vec3 local = transform().InverseTransformPoint(world_center) - center;
  const glm::vec3 half = glm::abs(size) * 0.5f;
  // Clamping finds the box's nearest point in local space; it goes back to the world because r is
  // in world units.
  const glm::vec3 nearest_local = glm::clamp(local, -half, half) + center;
  const glm::vec3 nearest = transform().TransformPoint(nearest_local);
  return glm::length(nearest - world_center) <= r;
}

glm::vec3 SphereCollider::worldCenter() const {
  return transform().TransformPoint(center);
}

float SphereCollider::worldRadius() const {
  const glm::vec3 s = glm::abs(transform().lossyScale());
  // A radius of 0.5 under a scale of (1, 2, -3) gives 1.5.
  return radius * std::max({s.x, s.y, s.z});
}

float SphereCollider::Intersect(const Ray& ray, glm::vec3* normal) const {
  const glm::vec3 c = worldCenter();
  const float r = worldRadius();
  const glm::vec3 oc = ray.origin - c;
  // Solves t*t + 2*b*t + cc = 0. From 3 units away, aimed at the centre of a sphere of radius 1: b
  // = -3, cc = 8, disc = 1, so t = 2.
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  const float disc = b * b - cc;
  if (disc < 0.0f) return -1.0f;
  const float root = std::sqrt(disc);
  float t = -b - root;
  if (t < 0.0f) t = cc <= 0.0f ? 0.0f : -1.0f;  // inside: hit at the origin; behind: miss
  if (t < 0.0f) return -1.0f;
  if (normal) {
    const glm::vec3 p = ray.GetPoint(t) - c;
    *normal = glm::length(p) > 1e-6f ? glm::normalize(p) : -ray.direction;
  }
  return t;
}

bool SphereCollider::OverlapsSphere(glm::vec3 world_center, float r) const {
  return glm::length(worldCenter() - world_center) <= worldRadius() + r;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float max_distance, int layer_mask) {
  bool found = false;
  float best = max_distance;
  for (Collider* c : World()) {
    if (!(layer_mask & LayerBit(c->gameObject().layer()))) continue;
    glm::vec3 n;
    const float t = c->Intersect(ray, &n);
    // A hit exactly at max_distance still counts. After a hit, best shrinks to its distance, and
    // on a miss the caller's hit is left untouched.
    if (t < 0.0f || t > best) continue;
    if (found && t == best) continue;  // ties go to the earlier-enabled collider
    best = t;
    found = true;
    hit.collider = c;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = n;
  }
  return found;
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, int layer_mask) {
  std::vector<Collider*> out;
  for (Collider* c : World())
    if ((layer_mask & LayerBit(c->gameObject().layer())) && c->OverlapsSphere(center, radius))
      out.push_back(c);
  return out;
}

}  // namespace leaf
