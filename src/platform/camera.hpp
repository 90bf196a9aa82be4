#pragma once
#include <glm/glm.hpp>

#include "platform/game_object.hpp"

namespace leaf {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's forward (+Z), up along +Y.
//
// Screen points are in screen pixels with the origin at the top left and y growing downwards;
// the z of a projected point is its distance in front of the camera along the view axis
// (negative behind it). WorldToScreenPoint and ScreenPointToRay are exact inverses: a point
// projected to the screen lies on the ray cast back through that screen point.
class Camera : public Component {
 public:
  // The camera the game sees the room through: the first enabled one marked main, else the first
  // enabled camera at all.
  static Camera* main();

  float fieldOfView() const { return field_of_view_; }  // vertical, degrees
  void SetFieldOfView(float degrees);
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000.0f;
  bool isMain = true;
  // When set, the zoom is the vertical field of view of a frame of this aspect (width / height)
  // fitted to the screen: a narrower screen shows the frame's whole width and more above and
  // below it, so every phone held upright sees the same width of the room.
  float referenceAspect = 0.0f;
  // When set, a screen wider than this aspect sees no more at the sides than this aspect would:
  // the view narrows from above and below instead, and a landscape window stays inside the room.
  float widestAspect = 0.0f;

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  Ray ScreenPointToRay(glm::vec2 screen) const;
  // Pixels per world unit at one unit of depth.
  float FocalLength() const;

 private:
  float field_of_view_ = 60.0f;
};

}  // namespace leaf
