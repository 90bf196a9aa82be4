#include "platform/touch_camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "platform/screen.hpp"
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

glm::vec4 TouchCameraController::EmptyMargins() const {
  Camera* cam = camera();
  if (!cam || contentMax.x <= contentMin.x) return glm::vec4(0.0f);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  glm::vec4 r{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner{i & 1 ? contentMax.x : contentMin.x, i & 2 ? contentMax.y : contentMin.y,
                           i & 4 ? contentMax.z : contentMin.z};
    const glm::vec3 s = cam->WorldToScreenPoint(corner);
    if (s.z <= 0.0f) return glm::vec4(0.0f);  // the camera stands inside it
    r = {std::min(r.x, s.x), std::min(r.y, s.y), std::max(r.z, s.x), std::max(r.w, s.y)};
  }
  return glm::max(glm::vec4(r.x / w, r.y / h, (w - r.z) / w, (h - r.w) / h), glm::vec4(0.0f));
}

bool TouchCameraController::Acceptable(const glm::vec4& before) const {
  if (!ShowsOnlyRoom()) return false;
  const glm::vec4 now = EmptyMargins();
  const glm::vec4 allowed = EmptyAllowance();
  for (int i = 0; i < 4; ++i)
    if (now[i] > std::max(allowed[i], before[i]) + 1e-4f) return false;
  return true;
}

void TouchCameraController::ZoomWithinRoom(Camera& cam, float fov) {
  const float before = cam.fieldOfView();
  const glm::vec4 empty = EmptyMargins();
  cam.SetFieldOfView(std::clamp(fov, minZoom, maxZoom));
  // Zooming out towards an edge of the room, or past what it is furnished with, stops there.
  if (!Acceptable(empty)) {
    float ok = before, bad = cam.fieldOfView();
    for (int i = 0; i < 10; ++i) {
      cam.SetFieldOfView((ok + bad) * 0.5f);
      (Acceptable(empty) ? ok : bad) = cam.fieldOfView();
    }
    cam.SetFieldOfView(ok);
  }
}

glm::vec3 TouchCameraController::OnPanPlane(const Camera& cam, glm::vec2 screen) const {
  const glm::vec3 forward = cam.transform().forward();
  const glm::vec3 origin = cam.transform().position() + forward * panDistance;
  const Ray r = cam.ScreenPointToRay(screen);
  const float denom = glm::dot(r.direction, forward);
  const float t = std::abs(denom) > 1e-6f ? glm::dot(origin - r.origin, forward) / denom : 0;
  return r.GetPoint(t);
}

void TouchCameraController::ZoomAbout(Camera& cam, float fov, glm::vec2 from, glm::vec2 to) {
  const glm::vec3 held = OnPanPlane(cam, from);
  ZoomWithinRoom(cam, fov);
  MoveRig(held - OnPanPlane(cam, to));
}

void TouchCameraController::MoveRig(glm::vec3 move) {
  const glm::vec3 from = transform().position();
  const glm::vec4 empty = EmptyMargins();
  transform().SetPosition(from + move);
  ClampToBounds();
  if (!Acceptable(empty)) {
    // Along the edge that would show: keep the part of the move that slides along it.
    const glm::vec3 to = transform().position();
    transform().SetPosition({to.x, from.y, from.z});
    if (!Acceptable(empty)) transform().SetPosition({from.x, to.y, to.z});
    if (!Acceptable(empty)) transform().SetPosition(from);
  }
}

bool TouchCameraController::ShowsOnlyRoom() const {
  if (roomMax.x <= roomMin.x) return true;
  Camera* cam = camera();
  if (!cam) return true;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The corners and the middles of the edges: the floor and the wall are planes, so what lies
  // between these points on the screen lies between their hits in the room.
  const glm::vec2 points[8] = {{0, 0}, {w * 0.5f, 0}, {w, 0}, {w, h * 0.5f},
                               {w, h}, {w * 0.5f, h}, {0, h}, {0, h * 0.5f}};
  constexpr float kSlack = 1e-3f;
  for (glm::vec2 p : points) {
    const Ray r = cam->ScreenPointToRay(p);
    float t = INFINITY;
    bool floor = false;
    if (r.direction.z > 1e-6f) t = (roomMax.z - r.origin.z) / r.direction.z;
    if (r.direction.y < -1e-6f) {
      const float tf = (roomMin.y - r.origin.y) / r.direction.y;
      if (tf < t) {
        t = tf;
        floor = true;
      }
    }
    if (!(t > 0.0f) || t == INFINITY) return false;
    const glm::vec3 at = r.GetPoint(t);
    if (at.x < roomMin.x - kSlack || at.x > roomMax.x + kSlack) return false;
    if (floor ? at.z < roomMin.z - kSlack : at.y > roomMax.y + kSlack) return false;
  }
  return true;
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

  // The mouse wheel zooms as a pinch does, about the pointer, unless it turns over a window.
  if (const float dy = Input::scrollDelta();
      dy != 0.0f && !UiSystem::IsOverUI(Input::scrollPosition())) {
    const glm::vec2 at = Input::scrollPosition();
    ZoomAbout(*cam, cam->fieldOfView() * std::exp(dy / Screen::pixelRatio() * 0.0015f), at, at);
  }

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
    const glm::vec2 middle = (a + b) * 0.5f;
    if (pinching_ && pinch_distance_ > 1.0f && d > 1.0f) {
      // The picture grows as the fingers' distance does: the tangent of half the view's angle
      // shrinks by that ratio.
      const float t = std::tan(glm::radians(cam->fieldOfView()) * 0.5f) * pinch_distance_ / d;
      ZoomAbout(*cam, glm::degrees(2.0f * std::atan(t)), pinch_middle_, middle);
    }
    pinching_ = true;
    moved_ = true;
    panning_ = false;
    pinch_distance_ = d;
    pinch_middle_ = middle;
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
      MoveRig(OnPanPlane(*cam, last_pos_) - OnPanPlane(*cam, pos));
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
