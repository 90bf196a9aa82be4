#pragma once
// General static tools, one class a topic.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/body.hpp"
#include "platform/game_object.hpp"
#include "platform/physics.hpp"
#include "platform/random.hpp"

namespace Corvane::Tools::SceneObjects {
class SceneObjectsTools {
 public:
  // Destroys every child of `from` (at the end of the frame); returns how many there were.
  static int DestroyChilds(leaf::Transform& from);
};
}  // namespace Corvane::Tools::SceneObjects

namespace Corvane::Tools::Physics {
class PhysicsTools {
 public:
  static std::vector<leaf::Collider*> CheckTrigger(glm::vec3 point, float radius);
  // Only colliders whose object carries `tag`, unless the tag is empty.
  static std::vector<leaf::Collider*> CheckTrigger(glm::vec3 point, float radius, int mask,
                                                   const std::string& tag);
  // Sets the body off on an arc that reaches target from origin in timeToTarget seconds.
  static void ThrowToPoint(leaf::Rigidbody& projectile, glm::vec3 origin, glm::vec3 target,
                           float timeToTarget);
  static float AngleBetweenAboutAxis(glm::vec3 v1, glm::vec3 v2, glm::vec3 n);
  static float FiringElevationAngle(float gravity, float distance, float initialVelocity);
};
}  // namespace Corvane::Tools::Physics

namespace Corvane::Tools::NavMesh {
class NavMeshTools {
 public:
  // A random walkable point of the area within radius of point; point itself when none is found.
  static glm::vec3 RandomPoint(glm::vec3 point, float radius, const std::string& area);
};
}  // namespace Corvane::Tools::NavMesh

namespace Corvane::Tools::Mobile {
class MobileTools {
 public:
  // Opens the store page: the "store_url" setting followed by the application id.
  static void RateApp();
  static constexpr const char* kApplicationId = "com.velmo.leafnook";
};
}  // namespace Corvane::Tools::Mobile

namespace Corvane::Tools::Math {
class MathTools {
 public:
  static bool RandomChance(int truePercent) { return leaf::Random::Range(0, 100) < truePercent; }
};
}  // namespace Corvane::Tools::Math

namespace Corvane::Tools::Arrays {
class ArrayTools {
 public:
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      const size_t j = static_cast<size_t>(
          leaf::Random::Range(static_cast<int>(i), static_cast<int>(list.size())));
      std::swap(list[i], list[j]);
    }
  }
  // Moves the value under fromKey to toKey; false (and nothing changed) when fromKey is absent.
  template <class K, class V, class C>
  static bool RenameKey(std::map<K, V, C>& dictionary, const K& fromKey, const K& toKey) {
    auto it = dictionary.find(fromKey);
    if (it == dictionary.end()) return false;
    V value = std::move(it->second);
    dictionary.erase(it);
    dictionary[toKey] = std::move(value);
    return true;
  }
};
}  // namespace Corvane::Tools::Arrays
