#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace leaf {

// An instant on the wall clock and the local zone's offset from UTC at that instant.
struct WallTime {
  int64_t unix_ms = 0;
  int offset_minutes = 0;
  bool operator==(const WallTime&) const = default;
};

// Where the wall clock comes from. The app advances it by each frame's real delta; a manual clock
// moves only then (and when told to jump), so scripts and tests are exact.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime Now() const = 0;
  virtual void Advance(double /*seconds*/) {}
};

class SystemClock final : public Clock {
 public:
  WallTime Now() const override;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(WallTime start) : base_(start) {}
  WallTime Now() const override;
  void Advance(double seconds) override { elapsed_ += seconds; }
  void Set(WallTime t) {
    base_ = t;
    elapsed_ = 0.0;
  }

 private:
  // Seconds are summed apart from the epoch-sized base, so sixty frames of 1/60 s make exactly
  // one second on the clock.
  WallTime base_;
  double elapsed_ = 0.0;
};

// The frame's view of time. Game time is scaled and drives waits and countdowns; real time since
// start-up is unscaled; the wall clock is for dates and persistent timers.
class Time {
 public:
  static float deltaTime();  // scaled; the fixed step inside physics steps
  static float unscaledDeltaTime();
  static float time();  // game seconds since start-up
  static double timeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
  static float fixedDeltaTime() { return 0.02f; }
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static WallTime Now();  // wall clock: UTC instant plus local offset

  // The app's side.
  static void SetClock(Clock* clock);  // the App's, at its start
  static void BeginFrame(double real_dt);
  static void SetInFixedStep(bool in_step);
};

// ISO-8601 instants: "2026-12-22T10:30:00Z", "...T10:30:00.250+03:00", "...T10:30:00-0500";
// a date alone means midnight UTC; no zone means UTC.
std::optional<WallTime> ParseIso8601(std::string_view text);
// Always with milliseconds and an explicit offset: "2026-12-22T13:30:00.000+03:00".
std::string FormatIso8601(WallTime t);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);
void CivilFromDays(int64_t days, int64_t& y, unsigned& m, unsigned& d);

}  // namespace leaf
