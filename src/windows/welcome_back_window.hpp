#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/localization.hpp"
#include "platform/ui.hpp"
#include "state/task.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"
#include "world/level.hpp"

// A small card on a start after a while away: how long the player was gone and what happened
// meanwhile (upgrades whose timers ended, daily tasks open again for a new day), with one
// control to go on. It only tells: nothing it shows is paid or changed by it.
class WelcomeBackWindow : public WindowCore {
 public:
  // The card comes on a start this long or longer after the last save.
  static constexpr int64_t kAwayAtLeast = 300;
  // The card's height with one line of news, and each further line's, in reference pixels.
  static constexpr float kPanelHeight = 600.0f, kLineHeight = 72.0f;

  struct Report {
    int64_t away_s = 0;
    std::vector<Level::FinishedUpgrade> upgrades;
    std::vector<TaskType> tasksReopened;
  };

  leaf::Ref<leaf::TextLabel> _awayLabel;
  std::vector<leaf::Ref<leaf::TextLabel>> _newsLabels;  // one line each, top down
  leaf::Ref<leaf::Button> _continueButton;
  leaf::Ref<leaf::RectTransform> _panel;  // as tall as its lines need

  // At the start of a game after the guide: shows the card when the last save was long enough
  // ago. The room has been restored by then; its plants finish their upgrades afterwards.
  void OfferOnStart();
  void Continue() { Hide(); }
  // What the card says while it shows; null otherwise.
  const Report* shown() const { return Opened() ? &report_ : nullptr; }
  // "2 h 5 min", in the player's language.
  static std::string AwayText(int64_t seconds);
  static const ControlTable& Controls();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Redraw();
  void OnLocaleChanged(const leaf::Locale&);
  Report report_;
};
