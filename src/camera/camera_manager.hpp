#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

  struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float zoom = 27.0f;
    // The same resting place, within what a tween leaves.
    bool Near(const Pose& o) const;
  };
  // Where the camera rests on this screen: the authored start wherever it shows the whole
  // furnished wall between the counters and the buttons; elsewhere (a phone on its side, a
  // desktop window, a small phone) a view from about the same place, as wide as it takes to show
  // all of it, centred in what the counters and the buttons leave.
  Pose Home() const;
  // Goes home over the given time (at once for 0).
  void GoHome(float seconds);
  static constexpr float kGuideZoom = 27.0f;
  static constexpr float kBannerBottom = 470.0f;  // units under the safe top: banner and its bar

  // While a plant is placed or moved: the camera comes close enough that every spot the plant
  // may take is a finger's size to touch, showing all of them if they fit and otherwise as many
  // as fit whole, never one cut by the screen's edge. Back to where it was at the end.
  // From the plant's view the way back is home, not the view's close-up.
  void FrameSpots(const std::vector<PlantZone*>& spots, bool back_home = false);
  void EndFramingSpots();
  bool FramingSpots() const { return framing_; }

  // A spot's touch area in the room: the middle of its collider's front and half its width and
  // height.
  struct Target {
    glm::vec3 centre{0.0f};
    glm::vec2 half{0.0f};
  };
  static Target TouchTarget(const PlantZone& zone);
  // The furnished wall as home shows it whole.
  static const std::vector<Target>& FurnishedWall();
  // A guide's view: the point's pose, unless on this screen `region` would not lie whole under
  // the counters and the banner; then a view from the same place, as wide as it takes, with the
  // region centred in what is left.
  void MoveToShow(const leaf::GameObject* point, const std::vector<Target>& region, float seconds,
                  bool under_banner = true);
  // The same with the region last given (the plant view's way back to the guide's view).
  void MoveToShow(const leaf::GameObject* point, float seconds);

  // The part of the screen the room shows through, in pointer pixels (top left origin): under
  // the counters, beside or above the buttons or prompts that stand over it.
  static glm::vec4 ClearArea(bool prompts);

  static constexpr float kTouchCss = 46.0f;     // a finger's 44 CSS px and a little to spare
  static constexpr float kWidestPinch = 30.0f;  // degrees, on a screen whose home is narrower
  static constexpr float kMostEmpty = 0.25f;    // of the screen beside the furnished wall, a side

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

 private:
  Pose Current() const;
  // The start point's own pose and zoom, as the room was made.
  Pose Authored() const;
  void MoveTo(const Pose& pose, float seconds);
  // `authored` where `box` lies inside `area` (screen pixels); else from the same place, the
  // narrowest zoom that shows it there, centred.
  Pose Fitted(const Pose& authored, const std::vector<Target>& box, glm::vec4 area) const;
  void WidenPinch(const Pose& home);
  // The pose that brings the framed spots within a finger's reach from before_; none when the
  // camera may stay there.
  std::optional<Pose> Framed() const;
  bool framing_ = false;
  std::vector<Target> guide_region_;
  bool guide_under_banner_ = true;
  Pose before_;
  bool before_home_ = false;   // before_ is this screen's home
  std::vector<Target> spots_;  // framed now
  glm::ivec2 screen_{0};
  Pose home_;  // the last home given to this screen: a camera still there follows a new screen
};
