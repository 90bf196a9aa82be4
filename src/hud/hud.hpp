#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/app_event.hpp"
#include "platform/function.hpp"
#include "platform/routine.hpp"
#include "platform/singleton.hpp"
#include "platform/ui.hpp"

class LocalizedLabel;

class GoldReward;
class LikeReward;
class HeartTimer;

// Raised after every redraw of the currency counters: shop items redraw what they can afford.
class Actions {
 public:
  static constexpr leaf::AppEvent<struct GemsRedraw> OnGemsRedraw{};
};

// A small notice under the counters while saving keeps failing; it says whether the storage is
// full or cannot be written at all (a read-only disk, storage switched off), goes with the next
// save that succeeds, and never takes a touch.
class SaveNotice : public leaf::Component {
 public:
  leaf::Ref<leaf::GameObject> _content;
  leaf::Ref<LocalizedLabel> _label;

 protected:
  void OnUpdate() override;
};

// Over everything while the game plays in another tab of the browser (leaf::Tabs): this tab's
// room stays still under it and saves nothing, and its button takes the game over here. Built
// the first time it shows (`build`), so that a tab that plays never makes it.
class TabNotice : public leaf::Component {
 public:
  leaf::Ref<leaf::GameObject> _content;
  leaf::Function<leaf::GameObject*(TabNotice&)> build;
  void PlayHere();

 protected:
  void OnUpdate() override;
};

// The layer over the room: bubbles and heart timers live under its reward root.
class GameWindow : public leaf::Singleton<GameWindow> {
 public:
  leaf::Ref<leaf::GameObject> _rewardRoot;
  leaf::Ref<leaf::GameObject> _getChestButton;
  leaf::GameObject* GetChestButton() const { return _getChestButton.Get(); }

  GoldReward* SpawnGoldReward(glm::vec3 worldPoint, int32_t reward);
  LikeReward* SpawnLikesReward(glm::vec3 worldPoint, int32_t reward);
  HeartTimer* SpawnLikeTimer(glm::vec3 worldPoint, float timer);
  GoldReward* GetGoldReward() const;
  LikeReward* GetLikeReward() const;
  void ShowRewardIcons(bool active);
};

// A likes producer's period: a heart timer over `at` counts `seconds` of game time down, frame by
// frame, and is removed at the end.
leaf::Routine HeartCountdown(glm::vec3 at, float seconds);

// The layer rewards fly on to their counters: above every window and its dim, taking no taps.
leaf::RectTransform* FlyingLayer();
// Moves a widget onto the flying layer where it stands on the screen.
void LiftToFlyingLayer(leaf::RectTransform& widget);
// Where a point of the screen lies on the flying layer (for a widget anchored at its middle).
glm::vec2 OnFlyingLayer(glm::vec2 screen);

// Puts a screen-canvas widget over a world point, as the main camera sees it.
void PlaceOverWorldPoint(leaf::RectTransform& rect, glm::vec3 world);

// A bubble that pays its reward when tapped: the icon flies to its counter and the currency is
// added as it lands, 0.7 s after the tap; the bubble goes 1 s after the tap. A second tap during
// that second does nothing.
class RewardBubble : public leaf::Component {
 public:
  leaf::Ref<leaf::RectTransform> _iconObject;
  leaf::Ref<leaf::GameObject> _counterRoot;
  leaf::Ref<leaf::GameObject> _countTextRoot;
  leaf::Ref<leaf::TextLabel> _counterLabel;
  leaf::Ref<leaf::TextLabel> _countText;
  int32_t _reward = 0;
  glm::vec3 _worldTarget{0.0f};
  // Where the reward layout put it last: the point over its world target, and how far it
  // stepped aside from there (canvas units).
  glm::vec2 laidOver{NAN, NAN}, laidAside{0.0f};
  int32_t _counter = 1;
  bool _collected = false;
  leaf::Ref<leaf::GameObject> _follow;

  // The dots of its tail, from the rim out, that point at what paid it.
  std::vector<leaf::Ref<leaf::RectTransform>> _tail;
  leaf::Ref<leaf::GameObject> _pointAnchor;
  glm::vec3 _pointOffset{0.0f};
  glm::vec3 _tapOffset{0.0f};

  void Set(glm::vec3 worldTarget, int32_t reward);
  // Keeps the bubble over `anchor` while it waits, as its plant moves to another spot; once
  // collected (or with the anchor gone) it stays where it was.
  void Follow(leaf::GameObject* anchor) { _follow = anchor; }
  // Its tail ends on `anchor`'s place raised by `offset` (world units), wherever the bubble is
  // laid: the player sees which plant paid it. Stepping aside, it keeps off `anchor`'s place
  // raised by `tap`, where a finger opens the plant.
  void PointAt(leaf::GameObject* anchor, glm::vec3 offset, glm::vec3 tap) {
    _pointAnchor = anchor;
    _pointOffset = offset;
    _tapOffset = tap;
  }
  // Where its tail ends on the screen (pixels, origin top left), as last laid out: under the
  // bubble itself when the bubble stands on what it points at (no tail then); its middle when it
  // points at nothing.
  glm::vec2 PointerEnd() const { return pointer_end_; }
  void UpdateReward(int32_t addRewardCount);
  void Collect();
  int32_t reward() const { return _reward; }

 protected:
  void OnLateUpdate() override;
  virtual bool IsGold() const = 0;

 private:
  friend void LayOutRewards(leaf::GameObject& root);
  float collected_for_ = 0.0f;  // seconds since the tap
  glm::vec2 pointer_end_{0.0f};
};

// Something of the room the bubbles never cover, such as the price tag of a spot for sale: its
// rectangle, on a world or screen canvas, while it is shown.
class KeepClearOfBubbles : public leaf::Component {
 public:
  static const std::vector<const KeepClearOfBubbles*>& All();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Places the bubbles and rings of a reward root over their points, once a frame: each at least
// a finger's size (44 CSS pixels), clear of those before it in child order and of whatever keeps
// clear of bubbles, pushed aside as little as it takes; then points each bubble's tail.
void LayOutRewards(leaf::GameObject& root);

class GoldReward : public RewardBubble {
 protected:
  bool IsGold() const override { return true; }
};

class LikeReward : public RewardBubble {
 protected:
  bool IsGold() const override { return false; }
};

// The countdown ring over a likes producer.
class HeartTimer : public leaf::Component {
 public:
  leaf::Ref<leaf::Image> fillImage;
  float _maxValue = 0.0f;
  float _currentValue = 0.0f;
  glm::vec3 _worldTarget{0.0f};
  // Where the reward layout put it last: the point over its world target, and how far it
  // stepped aside from there (canvas units).
  glm::vec2 laidOver{NAN, NAN}, laidAside{0.0f};

  void Set(glm::vec3 worldTarget, float maxValue);
  void UpdateValue(float currentValue);
  void Redraw();
  bool IsComleted() const { return _maxValue <= _currentValue; }
  void SetProgress(float progress);
  void DeleteTimer();

 protected:
  void OnEnable() override { Redraw(); }
  void OnLateUpdate() override;
};

class StatusBar : public leaf::Component {
 public:
  leaf::Ref<leaf::TextLabel> _curentCountLabel;
  leaf::Ref<leaf::TextLabel> _maxCountLabel;
  leaf::Ref<leaf::Image> fillImage;
  int32_t _maxValue = 0;
  int32_t _currentValue = 0;

  void Set(int32_t maxValue);
  void UpdateValue(int32_t currentValue);
  bool IsComleted() const { return _currentValue >= _maxValue; }
  void Redraw();
  void SetProgress(float progress);

 protected:
  void OnEnable() override { Redraw(); }
};

// The gold and likes counters.
class GemsHolder : public leaf::Singleton<GemsHolder> {
 public:
  leaf::Ref<leaf::TextLabel> _goldLabel;
  leaf::Ref<leaf::TextLabel> _likesLabel;
  leaf::Ref<leaf::RectTransform> _likesIconRoot;
  leaf::Ref<leaf::RectTransform> _goldIconRoot;
  leaf::RectTransform* LikesIconRoot() const { return _likesIconRoot.Get(); }
  leaf::RectTransform* GoldIconRoot() const { return _goldIconRoot.Get(); }

  void Redraw();
};
