#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/effects.hpp"
#include "platform/routine.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"
#include "platform/vector_art.hpp"
#include "tasks/daily_tasks.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"

// Sends a cat through the room every spawnInterval seconds of game time, whether or not others
// are still walking.
class CatSpawner : public leaf::Component {
 public:
  std::string catPrefab;  // the cat's template
  float spawnInterval = 5.0f;
  float spawnAngleY = 85.0f;
  glm::vec3 spawnPosition{-4.0f, 0.0f, -3.0f};

  void SpawnCat();
  // Where the cats live while they walk (scripts name them Cats/<k>).
  static leaf::GameObject* CatsRoot();

 protected:
  void OnUpdate() override;

 private:
  float timer = 0.0f;
};

// A cat that walks to x = 1.5 over 15 s, sits down on the way (7 s to 9 s), stands up, walks on
// at 10 s and is gone at the end of its walk; its gift button opens the cat reward window.
class NewCatMovement : public leaf::Component {
 public:
  leaf::Ref<leaf::Animator> animator;
  leaf::Tween sequence;  // the walk, a sequence

  leaf::Routine StartSitting();
  void GetGiftButton();
  void DestroyCat();
  float age() const;  // game seconds since its first frame

 protected:
  void OnStart() override;

 private:
  float started_ = 0.0f;
};

// Shows the child named after the animator's state ("Walk", "Sit", "Stand") and hides the
// others: the cat's poses. While walking, the walk's picture steps through its frames.
class CatPoses : public leaf::Component {
 public:
  leaf::Ref<leaf::Animator> animator;
  leaf::Ref<leaf::VectorArt> walk;                          // the walking pose's picture
  std::vector<std::shared_ptr<const leaf::Drawing>> steps;  // its frames, in order
  float stepsPerSecond = 8.0f;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Show(const std::string& state);
  std::string shown_;
};

// Keeps the cat's gift readable from the camera whichever way the cat walks.
class GiftFacesCamera : public leaf::Component {
 protected:
  void OnLateUpdate() override;
};

// Keeps the cat's gift clear of the controls drawn over the room (the HUD's round buttons, the
// gear, a mode's cancel control), whatever the cat does and wherever the camera looks: a gift
// under one could not be tapped, and the tap meant for it would open a shop. Where a control
// would cover it, the gift floats up just clear of it, rising ahead of a control it walks towards.
class GiftKeepsClear : public leaf::Component {
 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  std::vector<leaf::Ref<leaf::RectTransform>> controls_;
  glm::vec3 rest_{0.0f};  // its own place above the cat
  float lift_ = 0.0f;     // screen pixels above it, now
};

// A cat that only walks.
class CatMovement : public leaf::Component {
 public:
  leaf::Tween sequence;  // the walk, a sequence
  void DestroyCat();

 protected:
  void OnStart() override;
};

// The cat's offer: likes for watching a rewarded video. The likes come as a bubble to tap, and
// petting the cat counts for the daily task.
class CatRewardWindow : public WindowCore, public IDailyTaskObservable {
 public:
  leaf::Ref<leaf::GameObject> _adButton;
  leaf::Ref<leaf::TextLabel> _rewardTitleLabel;
  leaf::Ref<leaf::Image> _rewardIcon;
  leaf::Ref<leaf::GameObject> _rewardHolder;
  leaf::Ref<leaf::GameObject> _rewardRoot;
  leaf::Ref<leaf::GameObject> _likesPoint;
  int32_t reward = 25;

  void Show() override;
  void Hide() override;
  void GetLikesNow();
  void Callback_GetLikesNow();
  void SpawnLikesReward();
  void Back();
  static CatRewardWindow* Current();
  static const ControlTable& Controls();
};
