/*
 * Converts between wall-clock time, tick counts and the ISO text form. Ticks count on the value's
 * own clock, so an offset is carried beside them and is never subtracted when writing or parsing.
 * The platform's calendar functions count days from 1970, so both directions shift by kEpochDays.
 */
#include "state/date_time.hpp"

#include "platform/format.hpp"

namespace {
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719162;

// Reads exactly n ASCII digits, with no sign or space allowed; out may hold a partial number after
// a failure.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

DateTime DateTime::FromWall(leaf::WallTime t) {
  // An offset of +180 minutes moves the clock 10,800,000 ms ahead of UTC.
  const int64_t local_ms = t.unix_ms + int64_t{t.offset_minutes} * 60'000;
  return {(kEpochDays * 86'400'000 + local_ms) * 10'000, Kind::Local, t.offset_minutes};
}

DateTime DateTime::Today() {
  return Now().Date();
}

std::string DateTime::ToIso() const {
  const int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  int64_t y;
  unsigned m, d;
  leaf::CivilFromDays(days - kEpochDays, y, m, d);
  const int hh = static_cast<int>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  const int mm = static_cast<int>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  const int ss = static_cast<int>(rest / kTicksPerSecond);
  const int64_t fraction = rest % kTicksPerSecond;
  std::string out = leaf::Format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, hh, mm, ss);
  if (fraction) {
    // Padding to seven digits keeps the leading zeros: 50 ticks become ".0000050", then ".000005".
    // The loop stops because fraction is not zero.
    std::string f = leaf::Format(".{:07}", fraction);
    while (f.back() == '0')
      f.pop_back();
    out += f;
  }
  if (kind == Kind::Utc) {
    out += 'Z';
  } else if (kind == Kind::Local) {
    // The sign is written apart, since dividing -90 directly would put a minus on both parts; this
    // way it gives "-01:30".
    const int off = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    out += leaf::Format("{}{:02}:{:02}", offset_minutes < 0 ? '-' : '+', off / 60, off % 60);
  }
  return out;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view s) {
  int y, mo, d, hh, mm, ss;
  // The length test comes before the separators are indexed, so short text is refused without
  // reading past its end.
  if (!Digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, hh) || s[13] != ':' ||
      !Digits(s, 14, 2, mm) || s[16] != ':' || !Digits(s, 17, 2, ss))
    return std::nullopt;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || hh > 23 || mm > 59 || ss > 59)
    return std::nullopt;
  size_t at = 19;
  int64_t fraction = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    int digits = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      if (++digits > 7) return std::nullopt;
      fraction = fraction * 10 + (s[at++] - '0');
    }
    if (digits == 0) return std::nullopt;
    // Scales the digits to ticks: ".5" is read as 5 and multiplied by ten six times, giving
    // 5,000,000.
    for (; digits < 7; ++digits)
      fraction *= 10;
  }
  DateTime out;
  const int64_t days = leaf::DaysFromCivil(y, mo, d) + kEpochDays;
  out.ticks = days * kTicksPerDay + ((hh * 60 + mm) * 60 + ss) * kTicksPerSecond + fraction;
  if (at == s.size()) return out;
  if (s[at] == 'Z' && at + 1 == s.size()) {
    out.kind = Kind::Utc;
    return out;
  }
  int oh, om;
  // The suffix must end the text exactly; "+03:00" stores 180 and leaves the ticks as they are.
  if ((s[at] == '+' || s[at] == '-') && at + 6 == s.size() && Digits(s, at + 1, 2, oh) &&
      s[at + 3] == ':' && Digits(s, at + 4, 2, om) && oh <= 14 && om <= 59) {
    out.kind = Kind::Local;
    out.offset_minutes = (s[at] == '-' ? -1 : 1) * (oh * 60 + om);
    return out;
  }
  return std::nullopt;
}
