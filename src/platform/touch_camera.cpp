#include "platform/touch_camera.hpp"

#include <algorithm>

#include "platform/input.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

namespace leaf {

Camera* TouchCameraController::camera() const {
  if (Camera* c = camera_.Get(); c && c->isActiveAndEnabled()) return c;
  Camera* c = gameObject().GetComponentInChildren<Camera>();
  camera_ = c ? c : Camera::main();
  return camera_.Get();
}

void TouchCameraController::ClampToBounds() {
  transform().SetPosition(glm::clamp(transform().position(), boundsMin, boundsMax));
}

void TouchCameraController::EndGesture() {
  pressed_ = panning_ = pinching_ = moved_ = false;
}

void TouchCameraController::OnDisable() {
  EndGesture();
}

void TouchCameraController::OnUpdate() {
  Camera* cam = camera();
  if (!cam) return;
  const glm::vec2 pos = Input::mousePosition();

  if (Input::GetMouseButtonDown(0)) {
    EndGesture();
    if (!UiSystem::IsOverUI(pos)) {
      pressed_ = true;
      down_at_ = Time::realtimeAsDouble();
      down_pos_ = last_pos_ = pos;
    }
  }
  if (!pressed_) return;

  // Pinch: the first two fingers that are down.
  const auto& touches = Input::touches();
  int live = 0;
  glm::vec2 a{0.0f}, b{0.0f};
  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    (live == 0 ? a : b) = t.position;
    if (++live == 2) break;
  }
  if (live >= 2) {
    const float d = glm::length(a - b);
    if (pinching_ && pinch_distance_ > 1.0f && d > 1.0f) {
      const float fov = cam->fieldOfView() * pinch_distance_ / d;
      cam->SetFieldOfView(std::clamp(fov, minZoom, maxZoom));
    }
    pinching_ = true;
    moved_ = true;
    panning_ = false;
    pinch_distance_ = d;
    last_pos_ = pos;
    return;
  }
  if (pinching_) {  // back to one finger: continue from here without a jump
    pinching_ = false;
    last_pos_ = pos;
  }

  if (Input::GetMouseButton(0)) {
    if (!panning_ && glm::length(pos - down_pos_) > UiSystem::DragThreshold()) {
      panning_ = true;
      moved_ = true;
    }
    if (panning_ && pos != last_pos_) {
      // Move the rig by how far the point under the finger moved on the plane in front.
      const glm::vec3 forward = cam->transform().forward();
      const glm::vec3 origin = cam->transform().position() + forward * panDistance;
      auto on_plane = [&](glm::vec2 screen) {
        const Ray r = cam->ScreenPointToRay(screen);
        const float denom = glm::dot(r.direction, forward);
        const float t = std::abs(denom) > 1e-6f ? glm::dot(origin - r.origin, forward) / denom : 0;
        return r.GetPoint(t);
      };
      const glm::vec3 delta = on_plane(pos) - on_plane(last_pos_);
      transform().SetPosition(transform().position() - delta);
      ClampToBounds();
      last_pos_ = pos;
    }
  }

  if (Input::GetMouseButtonUp(0)) {
    const bool tap =
        !moved_ && Time::realtimeAsDouble() - down_at_ <
                       tapTime - 1e-6;  // 9 frames of 1/60 s are 0.15 s, not a hair less
    EndGesture();
    if (!tap) return;
    RaycastHit hit;
    if (Physics::Raycast(cam->ScreenPointToRay(pos), hit, Physics::kInfinity, pickLayerMask))
      OnPick.Raise(hit);
  }
}

void FocusController::FocusOn(glm::vec3 point, glm::quat rotation, float zoom) {
  move_.Kill();
  turn_.Kill();
  zoom_.Kill();
  Transform& rig = transform();
  const glm::vec3 target = point - rotation * glm::vec3(0, 0, 1) * focusDistance;
  Camera* cam = nullptr;
  if (auto cams = GetComponentsInChildren<Camera>(); !cams.empty()) cam = cams.front();
  if (transitionTime <= 0.0f) {
    rig.SetPositionAndRotation(target, rotation);
    if (cam) cam->SetFieldOfView(zoom);
    return;
  }
  move_ = DOMove(rig, target, transitionTime);
  turn_ = DORotateQuaternion(rig, rotation, transitionTime);
  if (cam) zoom_ = DOFieldOfView(*cam, zoom, transitionTime);
}

}  // namespace leaf
