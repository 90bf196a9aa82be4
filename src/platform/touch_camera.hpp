#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/event.hpp"
#include "platform/game_object.hpp"
#include "platform/physics.hpp"
#include "platform/tween.hpp"

namespace leaf {

// Pan, pinch zoom and tap picking on the camera rig (the object carrying the main camera, or its
// parent). A finger that went down over a UI widget is not down for the controller, so gestures
// on windows never move the camera.
//
//  - One finger dragged past the UI drag threshold pans: the point under the finger stays under
//    it, on the plane panDistance in front of the camera; the rig stays within the bounds.
//  - Two fingers pinch: the field of view (the zoom) shrinks as they spread, within the limits;
//    the mouse wheel turned over the room zooms the same way (down: out).
//  - With a room set, neither a pan nor a pinch ever shows past its inside: a step that would is
//    cut back to the part of it that does not.
//  - A press released less than tapTime seconds after it went down, without panning, casts a ray
//    through the release point; a hit is reported by OnPick.
class TouchCameraController : public Component {
 public:
  glm::vec3 boundsMin{-10.0f, -10.0f, -40.0f};
  glm::vec3 boundsMax{10.0f, 10.0f, 10.0f};
  float minZoom = 8.0f;  // degrees of field of view
  float maxZoom = 45.0f;
  float panDistance = 30.0f;
  float tapTime = 0.15f;
  int pickLayerMask = Physics::kAllLayers;
  // The inside of the room the camera looks into: its floor at roomMin.y, its back wall at
  // roomMax.z, its sides at the x limits, the top of the wall at roomMax.y and the floor's front
  // edge at roomMin.z. Unset while roomMax.x <= roomMin.x.
  glm::vec3 roomMin{0.0f}, roomMax{0.0f};

  Event<const RaycastHit&> OnPick;

  Camera* camera() const;
  bool panning() const { return panning_; }
  bool pinching() const { return pinching_; }
  void ClampToBounds();
  // Every edge of the screen sees the room's floor or back wall, with the rig and zoom as they
  // are (true without a room).
  bool ShowsOnlyRoom() const;

 protected:
  void OnUpdate() override;
  void OnDisable() override;

 private:
  void EndGesture();
  void ZoomWithinRoom(Camera& cam, float fov);

  mutable Ref<Camera> camera_;  // looked up once: the controller asks every frame
  bool pressed_ = false;        // the primary pointer went down on the room, not on UI
  bool panning_ = false;
  bool pinching_ = false;
  bool moved_ = false;  // a pinch or pan happened during this press
  double down_at_ = 0.0;
  glm::vec2 down_pos_{0.0f}, last_pos_{0.0f};
  float pinch_distance_ = 0.0f;
};

// Brings a point into view: the rig turns to the rotation and moves so that the point lies
// focusDistance in front of the camera, while the zoom tweens, all over transitionTime.
class FocusController : public Component {
 public:
  float transitionTime = 0.5f;
  float focusDistance = 30.0f;
  void FocusOn(glm::vec3 point, glm::quat rotation, float zoom);
  bool busy() const { return move_.IsActive(); }

 private:
  Tween move_, turn_, zoom_;
};

}  // namespace leaf
