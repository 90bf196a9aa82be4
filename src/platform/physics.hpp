#pragma once
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/camera.hpp"
#include "platform/game_object.hpp"

namespace leaf {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  GameObject& gameObject() const;
  Transform& transform() const;
};

// A shape on its object's layer that ray casts and overlaps find. Only enabled colliders on
// active objects take part: a collider joins the world when enabled and leaves it when disabled.
class Collider : public Component {
 public:
  ~Collider() override;
  // Distance along the ray to this shape, or a negative number when the ray misses it.
  virtual float Intersect(const Ray& ray, glm::vec3* normal) const = 0;
  virtual bool OverlapsSphere(glm::vec3 center, float radius) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool registered_ = false;
};

// An oriented box: center and size in the object's local space (scaled with it).
class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  float Intersect(const Ray& ray, glm::vec3* normal) const override;
  bool OverlapsSphere(glm::vec3 center, float radius) const override;
};

// A sphere: center in local space; the radius grows with the largest axis of the world scale.
class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float Intersect(const Ray& ray, glm::vec3* normal) const override;
  bool OverlapsSphere(glm::vec3 center, float radius) const override;
  glm::vec3 worldCenter() const;
  float worldRadius() const;
};

class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The closest collider the ray hits within max_distance on a layer in layer_mask.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float max_distance = kInfinity,
                      int layer_mask = kAllLayers);
  static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                              int layer_mask = kAllLayers);
  static int LayerBit(int layer) { return 1 << layer; }

 private:
  friend class Collider;
  static std::vector<Collider*>& World();
};

}  // namespace leaf
