#pragma once
#include <string>
#include <vector>

#include "platform/ui.hpp"
#include "state/stats.hpp"

// The statistics card, opened from the settings: one row a figure, its name from the string
// table "Stats" and its value written while the card shows, in the selected language.
class StatsCard : public leaf::Component {
 public:
  // The value labels, in the order of the figures.
  std::vector<leaf::Ref<leaf::TextLabel>> _values;

  // A figure as the card writes it: digits in groups of three ("12,345"; "12 345" in Russian),
  // time played in hours and minutes.
  static std::string Value(Velmo::Stats::Figure f, int64_t value);

 protected:
  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  void Write();
};
