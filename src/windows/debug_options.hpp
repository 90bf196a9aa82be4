#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/function.hpp"

// The testers' commands, listed by the debug options panel under their categories and run when
// tapped: money, likes and the ads network's own test screen. One container per run.
class DebugOptions {
 public:
  struct Command {
    const char* name;
    const char* category;
    leaf::Function<void()> run;
  };

  // The run's container, made at start-up by OnStartup; null before.
  static DebugOptions* Current();
  static void OnStartup();

  void Add10Gold();
  void Add100Gold();
  void Add1000Gold();
  void Add10Likes();
  void Add100Likes();
  void ShowAdDebugger();

  // The commands in panel order (categories "Money", "Likes", "Ads").
  const std::vector<Command>& Commands() const { return commands_; }

  // The property-changed notification the panel listens to. The container declares no
  // properties, so the game never raises it.
  leaf::Event<const DebugOptions*, const std::string&> PropertyChanged;
  leaf::Event<const std::string&> InterfacePropertyChanged;
  void OnPropertyChanged(const std::string& propertyName);

 private:
  DebugOptions();
  std::vector<Command> commands_;
};

#include "platform/game_object.hpp"
#include "platform/ui.hpp"

// The debug options panel: hidden until asked for (`?debug=1`, `leafnook run --debug`, or a
// press of 2 s on the HUD's gold counter), it lists the container's commands by category.
class DebugPanel : public leaf::Component {
 public:
  leaf::Ref<leaf::GameObject> _content;
  static DebugPanel* Current();
  void Show();
  void Hide();
  bool Opened() const;
};

// Opens the debug panel after the pointer has been held 2 s on this widget.
class HoldToOpenDebug : public leaf::Component {
 protected:
  void OnUpdate() override;

 private:
  float held_ = 0.0f;
};

// The test ads network's own screen: what it would serve and what it has shown.
class AdsTestScreen : public leaf::Component {
 public:
  leaf::Ref<leaf::GameObject> _content;
  leaf::Ref<leaf::TextLabel> _text;
  void Hide();

 protected:
  void OnUpdate() override;
};
