#pragma once
// The price tag of a spot for sale: "500" with a coin, standing on the spot, as big on every
// screen as a price needs to read (14 CSS px), and never under a bubble.
#include "platform/game_object.hpp"

namespace content {

// Keeps a tag of the room the same size on the screen however near the camera is, its foot on
// its spot; where it would be wider than the spot, every other one stands a tag higher.
class SpotTag : public leaf::Component {
 public:
  float width = 0.6f;   // the spot's width in the room, metres
  bool raised = false;  // the one of neighbours that steps up when they are too wide
  float cssPerUnit = 0.26f;

 protected:
  void OnUpdate() override;
};

// The tag under `mark` (the spot's mark object), hidden; the spot shows it with its mark.
leaf::GameObject* SaleTag(leaf::GameObject* mark, float width, bool raised);

}  // namespace content
