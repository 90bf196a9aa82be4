#pragma once
#include <glm/glm.hpp>

#include "platform/function.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

// The tutorial's pointing hand: its fingertip rests on a screen point, or follows a world point
// as the camera moves, with a gentle tap. It takes no touches itself.
class TutorialHand : public leaf::Component {
 public:
  bool world = false;
  glm::vec3 worldPoint{0.0f};
  glm::vec2 screenPoint{0.0f};  // pixels from the top left
  bool flipped = false;         // the hand comes from the other side
  // A control to rest just under, followed every frame: a window's sheet is still sliding in,
  // or its list still settling, when the hand is put on one of its buttons.
  leaf::Ref<leaf::RectTransform> under;
  // Where on `under` the fingertip rests, and whether the hand comes mirrored, asked every frame
  // (a turned phone moves the control elsewhere); empty: just under its lower edge.
  leaf::Function<glm::vec2(const leaf::RectTransform& control, bool& flipped)> onControl;

  // Where a hand touches a control without covering it: just under its lower edge.
  static glm::vec2 Under(const leaf::RectTransform& control);
  void Place();

 protected:
  void OnStart() override { Place(); }
  void OnLateUpdate() override;
};

// The finger cursor for recording videos: follows the pointer and presses with it.
namespace Velmo::Creative {
class CreativeHand : public leaf::Component {
 public:
  leaf::Ref<leaf::RectTransform> _myTranform;
  static void Launch();

 protected:
  void OnStart() override;
  void OnUpdate() override;
};
}  // namespace Velmo::Creative
