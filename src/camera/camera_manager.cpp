#include "camera/camera_manager.hpp"

#include <algorithm>
#include <cmath>

#include "platform/camera.hpp"
#include "platform/screen.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"
#include "state/saves.hpp"
#include "tools/ui_tools.hpp"
#include "world/furniture.hpp"
#include "world/layers.hpp"
#include "world/room_hooks.hpp"

using Velmo::Saves::Saves;

namespace {
constexpr float kPlantFocusZoom = 9.0f;
constexpr float kZoomTime = 0.5f;
}  // namespace

void CameraManager::OnCreate() {
  Singleton<CameraManager>::OnCreate();
  _touchController = GetComponent<leaf::TouchCameraController>();
  _focusController = GetComponent<leaf::FocusController>();
  TouchesActive = true;
  if (leaf::TouchCameraController* c = _touchController.Get())
    c->OnPick.Add(this, &CameraManager::OnPickItem);
  // The plants ask these while they live; the room outlives no camera.
  RoomHooks::Current().FocusStart = [] {
    if (CameraManager* m = CameraManager::Instance())
      m->Focus(Configuration::CameraPointType::Start);
  };
}

void CameraManager::OnDestroy() {
  if (leaf::TouchCameraController* c = _touchController.Get())
    c->OnPick.Remove(this, &CameraManager::OnPickItem);
}

bool CameraManager::CanMove() const {
  return Saves::TutorialStep() < 0;
}

void CameraManager::Focus(Configuration::CameraPointType focusPoint) {
  const Configuration::CameraPointPreset preset = Configuration::Data().GetCameraPoint(focusPoint);
  if (focusPoint == Configuration::CameraPointType::Start) {
    if (!CanMove()) return;
    if (leaf::Camera* cam = leaf::Camera::main()) leaf::DOFieldOfView(*cam, preset.Zoom, kZoomTime);
    MoveToPoint(_startPoint.Get(), 0.5f);
    return;
  }
  Focus(preset.Point, preset.Zoom, 0.5f);
}

void CameraManager::Focus(glm::vec3 point, float zoom, float /*focusTime: the controller's own*/) {
  if (!CanMove()) return;
  if (leaf::FocusController* f = _focusController.Get())
    f->FocusOn(point, transform().rotation(), zoom);
}

void CameraManager::ChangeZoom(float zoom) {
  if (leaf::Camera* cam = leaf::Camera::main()) leaf::DOFieldOfView(*cam, zoom, kZoomTime);
}

void CameraManager::MoveToPoint(const leaf::GameObject* point, float speed) {
  if (!point) return;
  const glm::vec3 at = point->transform().position();
  const glm::quat turn = point->transform().rotation();
  if (speed <= 0) {
    transform().SetPositionAndRotation(at, turn);
    return;
  }
  leaf::DOMove(transform(), at, speed);
  leaf::DORotateQuaternion(transform(), turn, speed);
}

void CameraManager::OnPickItem(const leaf::RaycastHit& hit) {
  if (!TouchesActive || Velmo::UI::Tools::UITools::IsPointerOverUI() || !hit.collider) return;
  if (hit.gameObject().layer() != Layers::kPlantZones) return;
  if (PlantZone* zone = hit.gameObject().GetComponentInParent<PlantZone>())
    OnZonePicked.Raise(*zone);
}

void CameraManager::FocusOnPlant(glm::vec3 point) {
  if (!CanMove() && Saves::TutorialStep() < 2) return;
  leaf::FocusController* f = _focusController.Get();
  if (!f) return;
  const glm::quat rotation = transform().rotation();
  float zoom = kPlantFocusZoom;
  // On a screen lying on its side the plant view's sheet stands at the right and the counters
  // take a larger share of the height: the plant is shown as tall as on an upright phone (a wide
  // screen otherwise narrows the view to keep the wall's width) and brought into the middle of
  // what is left, its pot low, so that neither covers it.
  const float w = static_cast<float>(leaf::Screen::width());
  const float h = static_cast<float>(leaf::Screen::height());
  if (w > h * 1.2f) {
    const float t = std::tan(glm::radians(kPlantFocusZoom) * 0.5f);
    if (leaf::Camera* cam = leaf::Camera::main();
        cam && cam->widestAspect > 0.0f && w / h > cam->widestAspect)
      zoom = glm::degrees(2.0f * std::atan(t * (w / h) / cam->widestAspect));
    const float units = leaf::Canvas::ScreenScale();
    const float sheet = (std::min(1040.0f, w / units * 0.5f) + 24.0f) * units;  // as the kit's
    const float counters = 200.0f * units;
    const float per_pixel = f->focusDistance * 2.0f * t / h;
    const float down = counters * 0.5f + h * 0.2f;
    point += rotation * glm::vec3(sheet * 0.5f * per_pixel, down * per_pixel, 0.0f);
  }
  f->FocusOn(point, rotation, zoom);
}
