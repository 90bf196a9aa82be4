#include "camera/camera_manager.hpp"

#include "platform/camera.hpp"
#include "platform/tween.hpp"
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
  if (leaf::FocusController* f = _focusController.Get())
    f->FocusOn(point, transform().rotation(), kPlantFocusZoom);
}
