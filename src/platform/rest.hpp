#pragma once

namespace leaf {

// A room left alone comes to rest: once nothing has been touched and nothing has happened for a
// while, what moves on its own (a plant's sway, a bubble's bob, the guide's pulsing hand) eases
// to a stop, and the host may run the frames further apart, so that a game left open on a table
// costs next to nothing. Whatever wakes it (a touch, a key, the wheel, a tween playing, a window
// opening, a bubble or a timer ring coming up, the player coming back to the page) brings full
// motion back at once.
//
// Measured in real time (the frames' unscaled seconds), since the player's attention is.
class Rest {
 public:
  // Quiet seconds before the room rests.
  static constexpr double kAfter = 20.0;
  // Seconds the motion takes to ease to a stop, and to come back.
  static constexpr double kEaseOut = 1.5, kEaseIn = 0.4;
  // The frames' interval once at rest: timers, countdown rings and new bubbles still show within
  // it.
  static constexpr double kRestingFrame = 0.1;

  // Something happened that a player would watch: full motion from now on, for kAfter at least.
  static void Wake();
  // Once a frame, after the input is applied (App::Tick): input or a playing tween wakes it.
  static void Update(double real_dt);

  // How much of the ambient motion shows, 0 (at rest) to 1, eased.
  static float motion();
  // The motion has stopped: nothing moves on its own.
  static bool resting();
  // How long the host may wait before the next frame: 0 (the next display frame) while
  // anything may move, kRestingFrame at rest.
  static double frameInterval();
  // Seconds since the last wake.
  static double quiet();
};

}  // namespace leaf
