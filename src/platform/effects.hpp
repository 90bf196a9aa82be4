#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.hpp"
#include "platform/game_object.hpp"
#include "platform/render_types.hpp"

#include <glm/glm.hpp>

namespace leaf {

// Named states; playing one makes it current. The look of each state is the drawing's business.
class Animator : public Component {
 public:
  std::vector<std::string> states;
  Event<const std::string&> onStateChanged;

  // Unknown names log a warning and change nothing.
  void Play(std::string_view state);
  const std::string& currentState() const { return current_; }
  bool IsInState(std::string_view state) const { return current_ == state; }
  float stateTime() const;  // game seconds since the current state was played

 protected:
  void OnCreate() override;

 private:
  std::string current_;
  double since_ = 0.0;
};

// A burst of sparkles around the object while playing.
class ParticleEffect : public Component {
 public:
  Color color{1.0f, 0.9f, 0.4f, 1.0f};
  float radius = 0.5f;
  bool playOnEnable = false;
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float playingTime() const;

 protected:
  void OnEnable() override;

 private:
  bool playing_ = false;
  double started_ = 0.0;
};

// Draws an outline around its object's shapes while enabled.
class Outline : public Component {
 public:
  Color color{1.0f, 0.85f, 0.2f, 1.0f};
  float width = 6.0f;  // screen pixels at the reference size
};

// A piece that has just been built grows up out of its base with a flash; with reduced motion
// it only fades in. It draws through a Look on its object, and leaves it plain when done.
class Appear : public Component {
 public:
  float duration = 0.45f;
  // Starts it on o (adding it the first time).
  static void Play(GameObject& o);
  bool playing() const { return playing_; }

 protected:
  void OnUpdate() override;

 private:
  bool playing_ = false;
  float time_ = 0.0f;
};

// A widget that swells and settles back once, as a counter does when what it counts arrives.
// Nothing with reduced motion.
class Punch : public Component {
 public:
  float amount = 0.3f;
  float duration = 0.3f;
  void Play();

 protected:
  void OnUpdate() override;

 private:
  bool playing_ = false;
  float time_ = 0.0f;
  glm::vec3 base_{1.0f};
};

// A moving highlight across a control while on.
class ShineEffect : public Component {
 public:
  bool on = false;
};

}  // namespace leaf
