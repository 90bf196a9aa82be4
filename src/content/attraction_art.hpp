#pragma once
// The side attractions' pictures, made the first time they are shown (leaf::Drawings families):
//   "Cat/Walk0".."Cat/Walk3"  the cat's walk, a step a frame, facing right, from its paws
//   "Cat/Sit", "Cat/Stand"    its other two poses
//   "Chest/Body", "Chest/Lid", "Chest/LidOpen", "Chest/Burst"
//                             the sunbeam chest from the front; the body and both lids share one
//                             frame, so that images of one rectangle lay them over each other
// and ChestLook, which plays the chest's opening in its window.
#include <vector>

#include "platform/effects.hpp"
#include "platform/ui.hpp"

namespace content {

inline constexpr int kCatWalkFrames = 4;

void RegisterAttractionDrawings();

// The chest's pictures and its ChestLook, filling `chest` (which carries the chest's animator).
void BuildChestLook(leaf::GameObject* chest);

// Plays the chest by its animator's state: "Idle" rests closed and breathes; "Open" shakes, then
// throws the lid open with a glow, a burst of rays and sparkles, and stays open and glowing.
class ChestLook : public leaf::Component {
 public:
  leaf::Ref<leaf::Animator> animator;
  leaf::Ref<leaf::RectTransform> chest;  // body and lid, shaken together
  leaf::Ref<leaf::Image> lid;
  leaf::Ref<leaf::Image> glow;
  leaf::Ref<leaf::Image> burst;
  std::vector<leaf::Ref<leaf::Image>> sparkles;

 protected:
  void OnEnable() override;
  void OnUpdate() override;
};

}  // namespace content
