#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace leaf {

// The page passes these as their ints (apps/web/tools/constants.mjs makes its module of them).
enum class PointerPhase { Down, Move, Up, Cancel };

// One raw pointer report from the page (Pointer Events) or the automation script, in screen
// pixels with the origin at the top left.
struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0.0f};
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys the game answers: a keyboard player's way back, press and focus moves. The page
// passes them as their ints, read from a module made from this header as it is built
// (apps/web/tools/constants.mjs).
enum class KeyCode { Escape, Return, Space, Tab };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// The pointer state of the current frame. Reports queue up between frames and are applied at the
// start of the next one, so every component in a frame sees the same state. A press released
// before the frame that saw it go down is held over: its release shows on the following frame,
// so "down" and "up" are never both true for one pointer in one frame.
//
// The primary pointer is the first touch (or the left mouse button): the first pointer to go down
// while none was, until it is released.
class Input {
 public:
  static void Queue(const PointerEvent& event);
  static void BeginFrame();

  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static glm::vec2 mousePosition();

  // A key went down (shift: with Shift held), as the page or a script reports it.
  static void QueueKey(KeyCode key, bool shift = false);
  // A turn of the mouse wheel at a point (screen pixels): dy > 0 scrolls down (pulls the room
  // away), in the pixels the browser reports.
  static void QueueScroll(glm::vec2 position, float dy);
  static bool GetKeyDown(KeyCode key);
  static bool shiftHeld();     // with the keys that went down this frame
  static float scrollDelta();  // the wheel's dy this frame, 0 when it did not turn
  static glm::vec2 scrollPosition();

  // Any report (a pointer, a key, the wheel) was applied this frame.
  static bool anyThisFrame();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
};

}  // namespace leaf
