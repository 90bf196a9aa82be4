/*
 * Shows a card on start when enough time has passed since the last save. OfferOnStart makes that
 * decision and gathers the figures from the current level into report_; Redraw then turns report_
 * into label texts and sizes the panel. A locale change runs Redraw again on the same report, so
 * the language changes without the figures being gathered anew.
 */
#include "windows/welcome_back_window.hpp"

#include <string>

#include "localization/localized_text.hpp"
#include "platform/time.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "tasks/daily_tasks.hpp"

using Velmo::Saves::Saves;

void WelcomeBackWindow::OnCreate() {
  leaf::Localization::SelectedLocaleChanged().Add(this, &WelcomeBackWindow::OnLocaleChanged);
}

void WelcomeBackWindow::OnDestroy() {
  leaf::Localization::SelectedLocaleChanged().Remove(this, &WelcomeBackWindow::OnLocaleChanged);
}

void WelcomeBackWindow::OnLocaleChanged(const leaf::Locale&) {
  // A closed card may keep its old language, because OfferOnStart redraws it before showing it.
  if (Opened()) Redraw();
}

void WelcomeBackWindow::OfferOnStart() {
  // The guide has the screen to itself while it runs.
  const auto saved = Saves::SavedBeforeStart();
  if (!saved || Saves::TutorialStep() != -1) return;
  const int64_t away = leaf::Time::Now().unix_ms / 1000 - *saved;
  // A clock set back gives a negative time, which also ends here; exactly 300 s goes on.
  if (away < kAwayAtLeast) return;
  // Without a current level the lists stay empty, and the card still shows with its quiet line.
  report_ = {};
  report_.away_s = away;
  if (const Level* level = CurrentLevel()) {
    report_.upgrades = level->UpgradesFinishedWhileAway();
    report_.tasksReopened = level->dailyTasks.Reopened();
  }
  Redraw();
  Show();
}

std::string WelcomeBackWindow::AwayText(int64_t seconds) {
  // Each unit is rounded down: 7500 s is 125 minutes, told as 2 hours and 5 minutes; 93900 s is 26
  // hours, told as 1 day and 2 hours, its odd minutes dropped.
  const int64_t minutes = seconds / 60, hours = minutes / 60, days = hours / 24;
  if (days > 0)
    return Texts::Format("Windows", "welcome_days",
                         {std::to_string(days), std::to_string(hours % 24)});
  if (hours > 0)
    return Texts::Format("Windows", "welcome_hours",
                         {std::to_string(hours), std::to_string(minutes % 60)});
  return Texts::Format("Windows", "welcome_minutes", {std::to_string(minutes)});
}

void WelcomeBackWindow::Redraw() {
  if (leaf::TextLabel* l = _awayLabel.Get())
    l->text = Texts::Format("Windows", "welcome_away", {AwayText(report_.away_s)});
  std::vector<std::string> lines;
  const size_t room = _newsLabels.size();
  // Reopened tasks share one line however many they are. With 3 labels, 4 upgrades and a reopened
  // task, 2 lines are left for upgrades: one names an upgrade, the next counts the other 3.
  const size_t tasks_line = report_.tasksReopened.empty() ? 0 : 1;
  const size_t for_upgrades = room > tasks_line ? room - tasks_line : 0;
  const auto& ups = report_.upgrades;
  // More upgrades than lines: the last line counts the rest.
  const size_t named = ups.size() <= for_upgrades ? ups.size() : for_upgrades - 1;
  for (size_t i = 0; i < named; ++i) {
    const auto& info = Configuration::Data().GetPlantInfo(ups[i].plant);
    lines.push_back(
        Texts::Format("Windows", "welcome_upgrade",
                      {Texts::Text("Plants", info.Title), std::to_string(ups[i].level)}));
  }
  if (named < ups.size())
    lines.push_back(
        Texts::Format("Windows", "welcome_more_upgrades", {std::to_string(ups.size() - named)}));
  if (tasks_line)
    lines.push_back(
        Texts::Format("Windows", "welcome_tasks", {std::to_string(report_.tasksReopened.size())}));
  // This also keeps lines.size() - 1 below from wrapping round on an empty list.
  if (lines.empty()) lines.push_back(Texts::Text("Windows", "welcome_quiet"));
  for (size_t i = 0; i < _newsLabels.size(); ++i)
    if (leaf::TextLabel* l = _newsLabels[i].Get()) {
      l->text = i < lines.size() ? lines[i] : std::string();
      l->gameObject().SetActive(i < lines.size());
    }
  // The button comes under the last line: the card is as tall as what it says.
  if (leaf::RectTransform* p = _panel.Get())
    p->sizeDelta.y = kPanelHeight + kLineHeight * static_cast<float>(lines.size() - 1);
}

const ControlTable& WelcomeBackWindow::Controls() {
  static const ControlTable table = {Control("continueButton", &WelcomeBackWindow::_continueButton),
                                     Control("awayLabel", &WelcomeBackWindow::_awayLabel)};
  return table;
}
