/*
 * Turns amounts, rates and durations into the short texts of the interface. An amount is matched
 * against a table of thresholds: from a thousand up it is scaled and given a suffix, and below
 * that, or when negative, it is written out with grouped digits. The decimal and group signs come
 * from Culture, which is read from the selected locale at each call unless the caller passes one.
 * Times use fixed two-digit fields and no Culture.
 */
#include "tools/ui_tools.hpp"

#include "platform/format.hpp"
#include "platform/localization.hpp"
#include "platform/ui.hpp"

Culture Culture::Current() {
  if (leaf::Localization::SelectedLocale().code == "ru") return {",", "\u00A0", "-"};
  return {};
}

namespace Velmo::UI::Tools {
namespace {

struct Row {
  int64_t from;
  int64_t divisor;
  int decimals;
  const char* suffix;
};

constexpr int64_t E3 = 1000, E6 = E3 * E3, E9 = E6 * E3, E12 = E9 * E3, E15 = E12 * E3,
                  E18 = E15 * E3;
// Searched from the top and the first match wins, so the thresholds must keep falling. The upper
// row of a pair drops a decimal: 12,350,000 gives "12.35M", but 123,450,000 gives "123.5M".
constexpr Row kRows[] = {
    {E18, E18, 2, "Qi"}, {E15 * 10, E15, 1, "Qa"}, {E15, E15, 2, "Qa"}, {E12 * 10, E12, 1, "T"},
    {E12, E12, 2, "T"},  {E9 * 10, E9, 1, "B"},    {E9, E9, 2, "B"},    {E6 * 100, E6, 1, "M"},
    {E6, E6, 2, "M"},    {E3 * 100, E3, 1, "K"},   {E3, E3, 2, "K"},
};

// value / divisor reduced to 15 significant digits, then rounded half away from zero to
// `decimals`, worked on decimal digits so that no binary fraction tips a tie.
std::string Scaled(int64_t value, int64_t divisor, int decimals, const Culture& culture) {
  char buf[15];
  const int exponent = leaf::RoundedDigits(
      static_cast<double>(value) / static_cast<double>(divisor), sizeof buf, buf);
  const std::string digits(buf, sizeof buf);
  const int int_digits = exponent + 1;
  const int keep = int_digits + decimals;
  std::string kept = digits.substr(0, keep);
  while (static_cast<int>(kept.size()) < keep)
    kept += '0';
  // 12,345 over 1,000 has the digits 12345 and keeps four of them; the next is 5, so 1234 becomes
  // 1235 and prints as 12.35. When all kept digits are nines a 1 goes in front: 9,999 keeps 999,
  // turns into 1000 and prints as 10, its zero decimals cut.
  if (keep < static_cast<int>(digits.size()) && digits[keep] >= '5') {
    int i = keep - 1;
    for (; i >= 0 && kept[i] == '9'; --i)
      kept[i] = '0';
    if (i >= 0)
      ++kept[i];
    else
      kept.insert(kept.begin(), '1');
  }
  const size_t split = kept.size() - decimals;
  std::string whole = kept.substr(0, split), frac = kept.substr(split);
  while (!frac.empty() && frac.back() == '0')
    frac.pop_back();
  return frac.empty() ? whole : whole + culture.decimal + frac;
}

std::string Grouped(int64_t value, const Culture& culture) {
  const bool negative = value < 0;
  // Through unsigned, so the smallest 64-bit value has a magnitude too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits left are a multiple of three; testing i keeps it from
    // leading, so 123 stays 123 and 1234 becomes 1,234.
    if (i && (digits.size() - i) % 3 == 0) out += culture.group;
    out += digits[i];
  }
  return negative ? culture.minus + out : out;
}

}  // namespace

std::string UITools::ShrinkWorker(int64_t value) {
  return ShrinkWorker(value, Culture::Current());
}

std::string UITools::ToRateFormat(int32_t reward, float seconds) {
  // Written as a negation so that a NaN period is caught along with zero and negative ones; the
  // reward is then shown as a plain amount.
  if (!(seconds > 0.0f)) return ToMoneyFormat(reward);
  const double rate = static_cast<double>(reward) / seconds;
  if (rate >= 1000.0) return ToMoneyFormat(rate);
  const long tenths = std::lround(rate * 10.0);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += Culture::Current().decimal + std::to_string(tenths % 10);
  return text;
}

std::string UITools::ShrinkWorker(int64_t value, const Culture& culture) {
  for (const Row& r : kRows)
    if (value >= r.from) return Scaled(value, r.divisor, r.decimals, culture) + r.suffix;
  return Grouped(value, culture);
}

bool UITools::IsPointerOverUI() {
  return leaf::UiSystem::IsPointerOverUI();
}

}  // namespace Velmo::UI::Tools

namespace Corvane::Tools::UI {
namespace {
// The "00" pattern: at least two digits, the sign in front.
std::string TwoDigits(long long v) {
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return (v < 0 ? "-" : "") + leaf::Format("{:02}", magnitude);
}
}  // namespace

std::string UITools::ToTimeFormat(float s, bool withoutHours) {
  // The minutes wrap at 60 in both forms: 3,725 s is "01:02:05" with hours and "02:05" without.
  const int32_t minutes = static_cast<int32_t>(s / 60.0f) % 60;
  // The remainder cut down to hundredths, still a float; it is rounded only when printed, so
  // 59.5 s and more of a minute print as 60.
  const float seconds = std::floor(std::fmod(s, 60.0f) * 100.0f) / 100.0f;
  const long long shown = std::llround(seconds);  // half away from zero
  if (withoutHours) return TwoDigits(minutes) + ":" + TwoDigits(shown);
  const int32_t hours = static_cast<int32_t>(s / 3600.0f);
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(shown);
}

std::string UITools::ToTimeFormat(int64_t seconds, bool withoutHours) {
  return ToTimeFormat(static_cast<float>(seconds), withoutHours);
}

void UITools::ScrollToTop(leaf::ScrollView& view) {
  view.SetNormalizedPosition({0.0f, 1.0f});
}

void UITools::ScrollToBottom(leaf::ScrollView& view) {
  view.SetNormalizedPosition({0.0f, 0.0f});
}

}  // namespace Corvane::Tools::UI
