#pragma once
#include <glm/glm.hpp>

#include "platform/app_event.hpp"
#include "platform/physics.hpp"
#include "platform/singleton.hpp"
#include "platform/touch_camera.hpp"
#include "state/configuration.hpp"

class PlantZone;

// Sits on the camera rig beside the touch controller: preset points, focus and zoom, and taps on
// the room. Until the tutorial is over only the tutorial moves the camera.
class CameraManager : public leaf::Singleton<CameraManager> {
 public:
  // A tap on a plant zone that the camera lets through (touches on, not over the interface). The
  // windows decide what it opens.
  static constexpr leaf::AppEvent<struct ZonePicked, PlantZone&> OnZonePicked{};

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
  // Closes in on a plant whose view just opened, once the tutorial lets the camera move there.
  void FocusOnPlant(glm::vec3 point);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};
