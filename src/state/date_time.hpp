#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time.hpp"

// A calendar date-time as the save file keeps it: 100 ns ticks since 0001-01-01T00:00:00 of its
// own clock, and what that clock is. Local values remember their offset from UTC so they can be
// written with it.
struct DateTime {
  enum class Kind { Unspecified, Utc, Local };

  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

  int64_t ticks = 0;
  Kind kind = Kind::Unspecified;
  int offset_minutes = 0;  // Local only

  static DateTime MinValue() { return {}; }
  // The wall-clock instant on the local clock.
  static DateTime FromWall(leaf::WallTime t);
  static DateTime Now() { return FromWall(leaf::Time::Now()); }
  // Midnight at the start of the local day of Now().
  static DateTime Today();
  DateTime Date() const { return {ticks - ticks % kTicksPerDay, kind, offset_minutes}; }

  // "2026-12-22T00:00:00+03:00", "2026-12-22T10:15:30.5Z", "0001-01-01T00:00:00": seconds always,
  // a fraction of up to seven digits only when there are sub-second ticks, then the kind's suffix.
  std::string ToIso() const;
  // Reads the three forms back; nullopt for anything else.
  static std::optional<DateTime> ParseIso(std::string_view text);

  // Tick comparison: the kind is not considered.
  bool operator==(const DateTime& o) const { return ticks == o.ticks && kind == o.kind; }
};
