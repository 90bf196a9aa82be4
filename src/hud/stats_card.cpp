/*
 * Fills the value labels of the statistics card from the current figures. Enabling and every late
 * update run the same write pass, which formats a figure and touches its label only when the text
 * differs.
 */
#include "hud/stats_card.hpp"

#include "localization/localized_text.hpp"

using Velmo::Stats::Figure;
using Velmo::Stats::Stats;

namespace {
std::string Grouped(int64_t value) {
  const std::string digits = std::to_string(value);
  const std::string separator = Texts::Text("Stats", "thousands");
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: 12345 gets its separator at index 2, where three remain.
    // Index 0 is skipped so that 123 does not start with one.
    if (i && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}
}  // namespace

std::string StatsCard::Value(Figure f, int64_t value) {
  if (f != Figure::TimePlayed) return Grouped(value);
  // Whole division drops the rest: 3725 seconds make 62 minutes and 1 hour, written as 1 and 62 %
  // 60 = 2.
  const int64_t minutes = value / 60, hours = minutes / 60;
  if (hours > 0)
    return Texts::Format("Stats", "time_hours", {Grouped(hours), std::to_string(minutes % 60)});
  if (minutes > 0) return Texts::Format("Stats", "time_minutes", {std::to_string(minutes)});
  return Texts::Format("Stats", "time_seconds", {std::to_string(value)});
}

void StatsCard::OnEnable() {
  Write();
}

// Cheap enough to do each frame the card shows: a label whose text is unchanged draws nothing new.
void StatsCard::OnLateUpdate() {
  Write();
}

void StatsCard::Write() {
  const Velmo::Stats::Figures& figures = Stats::Current();
  // Label order must match the enum, since the index becomes the figure; surplus labels are left
  // alone.
  for (size_t i = 0; i < _values.size() && i < Velmo::Stats::kFigures; ++i) {
    leaf::TextLabel* label = _values[i].Get();
    if (!label) continue;
    const auto f = static_cast<Figure>(i);
    std::string text = Value(f, figures[f]);
    if (label->text != text) label->text = std::move(text);
  }
}
