/*
 * Keeps a run's time and turns wall-clock instants into ISO-8601 text and back. BeginFrame moves
 * the state on by one frame's real delta, and the getters read what it left. Now answers from the
 * clock given to SetClock, or from the system without one. Parser and formatter rest on a pair of
 * day-count functions that undo each other, and both work in local time, the offset taken off or
 * added at the edge.
 */
#include "platform/time.hpp"

#include "platform/app.hpp"
#include "platform/format.hpp"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace leaf {
namespace {

#ifdef __EMSCRIPTEN__
// The browser knows the player's time zone; the C library's would be a copy of it, fetched
// through a page of time-zone glue that every player downloads.
EM_JS(int, leaf_js_zone_minutes, (double unix_ms),
      { return -new Date(unix_ms).getTimezoneOffset(); });
#endif

struct State {
  static constexpr std::string_view kRunState = "time";
  Clock* clock = nullptr;
  double delta = 0.0;
  double unscaled_delta = 0.0;
  double time = 0.0;
  double realtime = 0.0;
  double scale = 1.0;
  int frame = 0;
  int target_fps = -1;
  bool in_fixed = false;
};

State& S() {
  return Context<State>();
}

}  // namespace

WallTime SystemClock::Now() const {
  using namespace std::chrono;
  int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
#ifdef __EMSCRIPTEN__
  return {ms, leaf_js_zone_minutes(static_cast<double>(ms))};
#else
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  return {ms, static_cast<int>(local.tm_gmtoff / 60)};
#endif
}

WallTime ManualClock::Now() const {
  // Rounded, because a sum of frame deltas can land just under the whole: 0.9999999 s must read as
  // 1000 ms, not 999.
  return {base_.unix_ms + std::llround(elapsed_ * 1000.0), base_.offset_minutes};
}

float Time::deltaTime() {
  // Inside a fixed step this is 0.02 whatever the scale; the frame's own delta stays stored and is
  // returned again once the flag is cleared.
  return static_cast<float>(S().in_fixed ? fixedDeltaTime() : S().delta);
}
float Time::unscaledDeltaTime() {
  return static_cast<float>(S().unscaled_delta);
}
float Time::time() {
  return static_cast<float>(S().time);
}
double Time::timeAsDouble() {
  return S().time;
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(S().realtime);
}
double Time::realtimeAsDouble() {
  return S().realtime;
}
float Time::timeScale() {
  return static_cast<float>(S().scale);
}
void Time::SetTimeScale(float scale) {
  // A negative scale becomes 0, so game time can stop but not run back. The new scale counts from
  // the next BeginFrame, as this frame's delta is already made.
  S().scale = scale < 0.0f ? 0.0 : scale;
}
int Time::frameCount() {
  return S().frame;
}
int Time::targetFrameRate() {
  return S().target_fps;
}
void Time::SetTargetFrameRate(int fps) {
  S().target_fps = fps;
}

WallTime Time::Now() {
  // Outside a run (a tool, a test of the date rules) the wall clock is the system's.
  if (!App::HasCurrent() || !S().clock) return SystemClock().Now();
  return S().clock->Now();
}

// The pointer is kept, not owned: the clock must live until it is replaced or cleared. Null sends
// Now back to the system clock.
void Time::SetClock(Clock* clock) {
  S().clock = clock;
}

void Time::BeginFrame(double real_dt) {
  if (real_dt < 0.0) real_dt = 0.0;
  ++S().frame;
  S().unscaled_delta = real_dt;
  S().delta = real_dt * S().scale;
  S().time += S().delta;
  S().realtime += real_dt;
  // The clock gets the real delta, not the scaled one: at scale 0 game time stands still while a
  // manual clock goes on.
  if (S().clock) S().clock->Advance(real_dt);
}

void Time::SetInFixedStep(bool in_step) {
  S().in_fixed = in_step;
}

// Years are counted from March, so a leap day comes last and shifts no month after it. 1970-01-01
// becomes year 1969: era 4, year 369 of it, day 306, and 584388 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing: day 1460, a 29 February, gives 1459 / 365 = 3, where
  // 1460 / 365 would already be year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

namespace {

// Digits may have moved on when it fails, so the caller must give up then; Eat moves only on a
// match, so it can probe for optional parts.
struct Reader {
  std::string_view s;
  size_t i = 0;
  bool Digits(int count, int& out) {
    out = 0;
    for (int k = 0; k < count; ++k) {
      if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
      out = out * 10 + (s[i++] - '0');
    }
    return true;
  }
  bool Eat(char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  bool AtEnd() const { return i == s.size(); }
};

unsigned DaysInMonth(int y, int m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

std::optional<WallTime> ParseIso8601(std::string_view text) {
  Reader r{text};
  int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0, offset = 0;
  if (!r.Digits(4, y) || !r.Eat('-') || !r.Digits(2, mo) || !r.Eat('-') || !r.Digits(2, d))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || static_cast<unsigned>(d) > DaysInMonth(y, mo))
    return std::nullopt;
  if (!r.AtEnd()) {
    if (!r.Eat('T') && !r.Eat(' ')) return std::nullopt;
    if (!r.Digits(2, h) || !r.Eat(':') || !r.Digits(2, mi)) return std::nullopt;
    if (r.Eat(':') && !r.Digits(2, sec)) return std::nullopt;
    if (r.Eat('.') || r.Eat(',')) {
      // Digits weigh 100, 10, 1, then 0: .25 gives 250 ms and .2509 the same, cut rather than
      // rounded.
      int scale = 100, digits = 0;
      while (!r.AtEnd() && std::isdigit(static_cast<unsigned char>(r.s[r.i]))) {
        ms += (r.s[r.i++] - '0') * scale;
        scale /= 10;
        ++digits;
      }
      if (digits == 0) return std::nullopt;
    }
    if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
    if (r.Eat('Z')) {
    } else if (!r.AtEnd()) {
      int sign = r.Eat('+') ? 1 : (r.Eat('-') ? -1 : 0);
      int oh, om = 0;
      if (sign == 0 || !r.Digits(2, oh)) return std::nullopt;
      // The minutes are optional, and so is their colon: +03, +0300 and +03:00 each give 180.
      if (!r.AtEnd()) {
        r.Eat(':');
        if (!r.Digits(2, om)) return std::nullopt;
      }
      if (oh > 18 || om > 59) return std::nullopt;
      offset = sign * (oh * 60 + om);
    }
    if (!r.AtEnd()) return std::nullopt;
  }
  int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  int64_t local_ms = ((days * 24 + h) * 60 + mi) * 60000LL + sec * 1000LL + ms;
  return WallTime{local_ms - offset * 60000LL, offset};
}

std::string FormatIso8601(WallTime t) {
  int64_t local = t.unix_ms + t.offset_minutes * 60000LL;
  // Floors, so that instants before 1970 keep a positive time of day: -1 ms gives day -1 and
  // 86399999 ms into it, 23:59:59.999 on 1969-12-31.
  int64_t days = local >= 0 ? local / 86400000 : (local - 86399999) / 86400000;
  int64_t in_day = local - days * 86400000;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  // The sign is printed apart from the size, so -210 gives -03:30 and not a minus on both parts.
  int off = t.offset_minutes < 0 ? -t.offset_minutes : t.offset_minutes;
  return leaf::Format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}", y, m, d,
                      in_day / 3600000, in_day / 60000 % 60, in_day / 1000 % 60, in_day % 1000,
                      t.offset_minutes < 0 ? '-' : '+', off / 60, off % 60);
}

}  // namespace leaf
