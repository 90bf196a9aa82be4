#pragma once
#include <string>
#include <vector>

#include "platform/audio.hpp"
#include "platform/function.hpp"
#include "platform/singleton.hpp"
#include "platform/ui.hpp"

// The HUD's small settings panel: the sound and vibration switches, kept in Saves::Sounds and
// Saves::Vibro, the language, the export and the import of the garden, and whether the browser
// keeps it. Sound is switched by muting every audio source of the scene, inactive ones included;
// vibration by the haptics switch. The flags reach storage with the next save; the language
// choice ("system", "en" or "ru") is the preference "Language", kept at once.
class Settings : public leaf::Component {
 public:
  leaf::Ref<leaf::Image> _vibroButton;
  leaf::Ref<leaf::Image> _soundsButton;
  std::vector<std::string> _vibroIcons;  // 0: off, 1: on
  std::vector<std::string> _soundIcons;
  leaf::Ref<leaf::GameObject> _content;
  // The statistics card, opened from the panel in its place.
  leaf::Ref<leaf::GameObject> _stats;
  // A panel drawn above the HUD where the card opens (the guide's banner): while it shows, the
  // open card moves down below it, so that the switches are seen.
  leaf::Ref<leaf::Image> _keepClearOf;
  // The language buttons by choice ("system", "en", "ru"): the chosen one is marked.
  std::vector<std::pair<std::string, leaf::Ref<leaf::Image>>> _languageButtons;

  // Makes the card the first time it is wanted (its controls set in the fields above).
  leaf::Function<void()> buildCard;
  void EnsureCard();

  static constexpr const char* kLanguageKey = "Language";
  static Settings* Current();

  // Shown under the buttons once the page knows whether the browser keeps its storage.
  leaf::Ref<leaf::GameObject> _keptNote;
  leaf::Ref<leaf::GameObject> _notKeptNote;

  // The gear: shows or hides the panel, and closes the statistics card if it shows.
  void Switch();
  void Close();
  // "system" follows the device's language; "en" and "ru" choose one. Takes effect at once.
  void SetLanguage(const std::string& choice);
  static std::string LanguageChoice();
  // The garden as a code to copy or a file to download; a code or a file to play instead.
  void Export();
  void Import();
  void ShowStats();
  void CloseStats();
  void SwitchSound();
  void SwitchVibro();

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void ApplySound();
  void ApplyVibro();
  void ApplyLanguage();
  void MarkLanguage();

  float opens_at_ = 0.0f;  // the card's own height under the gear, read once
  bool read_ = false;
};

namespace Velmo::Sounds {

// Plays the game's short effects by index on one audio source; an index outside the list plays
// nothing.
class Sounds : public leaf::Singleton<Sounds> {
 public:
  using SoundType = int;
  std::vector<leaf::AudioClip> _sounds;
  leaf::Ref<leaf::AudioSource> _mainSource;

  void PlaySound(SoundType type, float volume = 1.0f);

 protected:
  void OnCreate() override;
};

}  // namespace Velmo::Sounds
