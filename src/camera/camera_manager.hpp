#pragma once
#include <glm/glm.hpp>

#include "platform/physics.hpp"
#include "platform/singleton.hpp"
#include "platform/touch_camera.hpp"
#include "state/configuration.hpp"

// Sits on the camera rig beside the touch controller: preset points, focus and zoom, and what a
// tap on the room opens. Until the tutorial is over only the tutorial moves the camera.
class CameraManager : public leaf::Singleton<CameraManager> {
 public:
  static constexpr int kPlantZoneLayer = 6;

  leaf::Ref<leaf::GameObject> _startPoint;
  leaf::Ref<leaf::GameObject> LastZoomPoint;
  bool TouchesActive = true;
  leaf::Ref<leaf::TouchCameraController> _touchController;
  leaf::Ref<leaf::FocusController> _focusController;

  bool CanMove() const;
  void Focus(Configuration::CameraPointType focusPoint);
  void Focus(glm::vec3 point, float zoom, float focusTime);
  void ChangeZoom(float zoom);
  void MoveToPoint(const leaf::GameObject* point, float speed);
  void OnPickItem(const leaf::RaycastHit& hit);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};
