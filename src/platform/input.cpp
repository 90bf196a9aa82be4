/*
 * Turns the pointer, key and wheel reports that arrive between frames into one fixed picture of
 * input per frame. The queueing functions only add to the shared state; BeginFrame ages the
 * touches of the last frame and applies what was queued, and the getters read the result without
 * changing it. Down, up, keys and scroll last until the next BeginFrame, so it has to run once a
 * frame before anything reads input. What it cannot show yet goes back into a queue for the
 * following frame.
 */
#include "platform/input.hpp"

#include "platform/app.hpp"

#include <algorithm>

namespace leaf {
namespace {

struct State {
  static constexpr std::string_view kRunState = "input";
  std::vector<PointerEvent> queue;
  std::vector<Touch> touches;  // pointers down now, or released this frame, in order of going down
  int primary = -1;            // fingerId of the primary pointer, -1 when none is down
  bool down = false, held = false, up = false;
  glm::vec2 position{0.0f};
  struct KeyPress {
    KeyCode key;
    bool shift;
  };
  std::vector<KeyPress> key_queue, keys;  // queued, and gone down this frame
  float scroll_queue = 0.0f, scroll = 0.0f;
  bool any = false;  // a report was applied this frame
  glm::vec2 scroll_queue_at{0.0f}, scroll_at{0.0f};
};

State& S() {
  return Context<State>();
}

// The result points into the touches vector, so it is good only until a touch is added or erased.
Touch* Find(int id) {
  for (Touch& t : S().touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

void Input::Queue(const PointerEvent& event) {
  S().queue.push_back(event);
}

void Input::BeginFrame() {
  State& s = S();
  // Ended touches stayed listed for one frame so that readers could see the release. They go
  // before the new reports, so a Down with the same id starts a new touch.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  s.down = s.up = false;
  // A key pressed twice between two frames goes down once in each of two frames: both presses
  // count (a second Escape closes what the first one uncovered).
  s.keys.clear();
  std::vector<State::KeyPress> later;
  // Keys are matched by code alone: a press with Shift and one without count as the same key here.
  for (const State::KeyPress& k : s.key_queue) {
    const bool seen = std::any_of(s.keys.begin(), s.keys.end(),
                                  [&](const State::KeyPress& o) { return o.key == k.key; });
    (seen ? later : s.keys).push_back(k);
  }
  s.key_queue.swap(later);
  s.scroll = s.scroll_queue;
  s.scroll_at = s.scroll_queue_at;
  s.scroll_queue = 0.0f;

  std::vector<PointerEvent> events;
  // The swap empties s.queue, so a report pushed back below waits for the next call.
  events.swap(s.queue);
  s.any = !events.empty() || !s.keys.empty() || s.scroll != 0.0f;
  std::vector<int> went_down, held_over;
  for (const PointerEvent& e : events) {
    const bool blocked = std::find(held_over.begin(), held_over.end(), e.id) != held_over.end();
    const bool fresh = std::find(went_down.begin(), went_down.end(), e.id) != went_down.end();
    const bool ending = e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel;
    // Once one report of a pointer is held, its later ones are too, which keeps their order: Down,
    // Move, Up, Move of one id applies the first two and holds the last two.
    if (blocked || (fresh && ending)) {
      s.queue.push_back(e);
      if (!blocked) held_over.push_back(e.id);
      continue;
    }
    Touch* t = Find(e.id);
    switch (e.phase) {
      case PointerPhase::Down:
        if (t) break;  // a repeated down for a pointer already down changes nothing
        s.touches.push_back({e.id, e.position, {0, 0}, TouchPhase::Began});
        went_down.push_back(e.id);
        if (s.primary < 0) {
          s.primary = e.id;
          s.down = true;
          s.position = e.position;
        }
        break;
      case PointerPhase::Move:
        if (!t) {
          if (s.primary < 0) s.position = e.position;  // hover
          break;
        }
        // Several moves in one frame add up: x from 10 to 14, then to 20, gives 10.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // A touch that began this frame stays Began even when it moves.
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        if (e.id == s.primary) s.position = e.position;
        break;
      case PointerPhase::Up:
      case PointerPhase::Cancel:
        if (!t) break;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = e.phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        if (e.id == s.primary) {
          s.up = true;
          s.position = e.position;
          // Another finger still down is not promoted; the next Down becomes primary.
          s.primary = -1;
        }
        break;
    }
  }
  s.held = s.primary >= 0;
}

void Input::QueueKey(KeyCode key, bool shift) {
  S().key_queue.push_back({key, shift});
}

void Input::QueueScroll(glm::vec2 position, float dy) {
  S().scroll_queue += dy;  // turns between two frames add up, at the last place
  S().scroll_queue_at = position;
}

bool Input::GetKeyDown(KeyCode key) {
  for (const auto& k : S().keys)
    if (k.key == key) return true;
  return false;
}

bool Input::shiftHeld() {
  // Shift is known only through the keys that went down with it this frame.
  for (const auto& k : S().keys)
    if (k.shift) return true;
  return false;
}

float Input::scrollDelta() {
  return S().scroll;
}

glm::vec2 Input::scrollPosition() {
  return S().scroll_at;
}

bool Input::GetMouseButtonDown(int button) {
  return button == 0 && S().down;
}
bool Input::GetMouseButton(int button) {
  return button == 0 && S().held;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && S().up;
}
glm::vec2 Input::mousePosition() {
  return S().position;
}
bool Input::anyThisFrame() {
  return S().any;
}

int Input::touchCount() {
  return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  // An index out of range gives a default Touch, whose phase is Began.
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() {
  return S().touches;
}

}  // namespace leaf
