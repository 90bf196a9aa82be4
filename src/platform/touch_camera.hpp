#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/event.hpp"
#include "platform/function.hpp"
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
//  - Two fingers pinch: the picture grows by the ratio of their distance, within the zoom limits,
//    and the point under their middle stays under it as they move; the mouse wheel turned over
//    the room zooms the same way about the pointer (down: out).
//  - With a room set, neither a pan nor a pinch ever shows past its inside: a step that would is
//    cut back to the part of it that does not. With content set (what the room is furnished
//    with), neither shows more of the screen empty of it at any side than emptyAllowance lets.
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
  // The box the furnished part of the room fills; unset while contentMax.x <= contentMin.x.
  glm::vec3 contentMin{0.0f}, contentMax{0.0f};
  // How much of the screen's width or height may lie beside the content at each side (left,
  // top, right, bottom), as a share of it. A step that leaves a side emptier than this, and
  // emptier than before it, is cut back.
  glm::vec4 emptyAllowance{0.25f};
  // When set, asked instead of emptyAllowance (the allowance can depend on the screen's home
  // view, worked out only once a gesture needs it).
  Function<glm::vec4()> allowEmpty;
  glm::vec4 EmptyAllowance() const { return allowEmpty ? allowEmpty() : emptyAllowance; }

  Event<const RaycastHit&> OnPick;

  Camera* camera() const;
  bool panning() const { return panning_; }
  bool pinching() const { return pinching_; }
  void ClampToBounds();
  // Every edge of the screen sees the room's floor or back wall, with the rig and zoom as they
  // are (true without a room).
  bool ShowsOnlyRoom() const;
  // The share of the screen's width or height beside the content at each side (left, top,
  // right, bottom), with the rig and zoom as they are; zeros without content.
  glm::vec4 EmptyMargins() const;

 protected:
  void OnUpdate() override;
  void OnDisable() override;

 private:
  void EndGesture();
  // Whether the view is inside the room and no emptier at any side than allowed or than `before`.
  bool Acceptable(const glm::vec4& before) const;
  void ZoomWithinRoom(Camera& cam, float fov);
  // Zooms and keeps the point of the pan plane under `from` under `to`.
  void ZoomAbout(Camera& cam, float fov, glm::vec2 from, glm::vec2 to);
  // Moves the rig by `move` within its bounds, cut back as the room and content rules ask.
  void MoveRig(glm::vec3 move);
  glm::vec3 OnPanPlane(const Camera& cam, glm::vec2 screen) const;

  mutable Ref<Camera> camera_;  // looked up once: the controller asks every frame
  bool pressed_ = false;        // the primary pointer went down on the room, not on UI
  bool panning_ = false;
  bool pinching_ = false;
  bool moved_ = false;  // a pinch or pan happened during this press
  double down_at_ = 0.0;
  glm::vec2 down_pos_{0.0f}, last_pos_{0.0f};
  float pinch_distance_ = 0.0f;
  glm::vec2 pinch_middle_{0.0f};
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
