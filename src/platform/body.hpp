#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/game_object.hpp"

namespace leaf {

// A body that falls and flies: its velocity moves its object each physics step.
class Rigidbody : public Component {
 public:
  glm::vec3 velocity{0.0f};
  bool useGravity = true;
  bool isKinematic = false;
  static glm::vec3 gravity() { return {0.0f, -9.81f, 0.0f}; }
  // A change of velocity at once, whatever the mass.
  void AddVelocityChange(glm::vec3 dv) { velocity += dv; }

 protected:
  void OnFixedUpdate() override;
};

// Where things may walk: named areas made of flat boxes (a centre and a size in the world).
class NavMesh {
 public:
  static int AreaFromName(const std::string& name);  // -1 for an unknown area
  static int AddArea(const std::string& name);
  static void AddSurface(int area, glm::vec3 center, glm::vec3 size);
  // The point of the areas in area_mask nearest to `point` within max_distance, if any.
  static bool SamplePosition(glm::vec3 point, glm::vec3& hit, float max_distance, int area_mask);
};

// Opens an address outside the game: a new tab on the web, a log line headless.
void OpenURL(const std::string& url);

}  // namespace leaf
