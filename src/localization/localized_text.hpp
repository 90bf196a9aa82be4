#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/localization.hpp"
#include "platform/render_types.hpp"
#include "platform/routine.hpp"
#include "platform/singleton.hpp"
#include "platform/ui.hpp"

// A component that runs a text binder's loading routines.
class IcorutineRunner {
 public:
  virtual ~IcorutineRunner() = default;
  virtual leaf::Component* Runner() const = 0;
};

// Fills one list label from a string table, when its owner asks (owners redraw on enable, so a
// label that was asked while hidden catches up when shown). Held by shared pointer: a load in
// flight keeps its binder alive even when the owner has built a new one meanwhile.
class LocalizaText : public std::enable_shared_from_this<LocalizaText> {
 public:
  LocalizaText(leaf::TextLabel* textLabel, std::string stringTableCollectionName,
               std::string localizedKey, IcorutineRunner* runner);

  void RedrawLocalizedString();
  void UpdateLocalizedText(const std::string& localizedKey);
  std::string GetLocalizedString(const leaf::StringTable* table, const std::string& entryName);

  const std::string& key() const { return _localizedKey; }

 private:
  static leaf::Routine LoadStrings(std::shared_ptr<LocalizaText> self);

  leaf::Ref<leaf::TextLabel> _textLabel;
  std::string _stringTableCollectionName;
  std::shared_ptr<const leaf::StringTable> _localizationTable;
  std::string _localizedKey;
  IcorutineRunner* _courutineRunner;
  leaf::Ref<leaf::Component> runner_ref_;  // the same runner, as a handle that sees it die
};

// A text of the game in the selected language, read at once from a string table: `Text` the
// entry itself, `Format` with {0}, {1}, ... replaced by `args` in order (numbers come formatted
// for the language by the caller). A key the table lacks gives the key itself, so a missing
// entry shows on the screen instead of an empty box.
namespace Texts {
std::string Text(std::string_view table, std::string_view key);
std::string Format(std::string_view table, std::string_view key,
                   std::initializer_list<std::string> args);
// The rule of the banner for every label: the label's own font in English ("English (en)"), the
// Russian font with a black outline in Russian (a locale whose name holds "Russian"); any other
// locale leaves the font as it is.
void ApplyFont(leaf::TextLabel& label, const std::shared_ptr<leaf::FontAsset>& own_font,
               const leaf::Locale& locale);
// The one Russian font of the run, shared by the banner and every label.
std::shared_ptr<leaf::FontAsset> RussianFont();
}  // namespace Texts

// A label that speaks the selected language: it follows the font rule above, and with a key it
// shows that entry of its table; both again on every language change while it is shown. A label
// whose text its window writes (a price, a level) carries one without a key, for the font; the
// window rewrites the text itself when the language changes.
class LocalizedLabel : public leaf::Component {
 public:
  std::string table;
  std::string key;
  // Shows another entry from now on (a control whose meaning changes, as the sell button's).
  void SetKey(std::string table, std::string key);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLocaleChanged(const leaf::Locale& locale);
  void Apply(const leaf::Locale& locale);
  std::shared_ptr<leaf::FontAsset> own_font_;
  bool own_font_taken_ = false;
  bool listening_ = false;
};

class PromtHolder;

// The prompt banner's text: follows the selected locale, switching the label between its own
// font (English) and the Russian font with a black outline.
class MultilpleStringSwitcher {
 public:
  MultilpleStringSwitcher(leaf::TextLabel* textLabel, std::string stringTableCollectionName,
                          std::shared_ptr<leaf::FontAsset> ruFont, PromtHolder* promtHolder);

  void SetLocalizedString(const std::string& Key);
  void ManualOnEnable();
  void ManualOnDisable();
  void OnSelectedLocaleChanged(const leaf::Locale& locale);
  void UpdateLocalizedText(const std::string& localizedKey);
  std::string GetLocalizedString(const leaf::StringTable* table, const std::string& entryName);

  std::string _localizedKey;  // empty until the first Redraw

 private:
  friend class PromtHolder;
  void StartLoad();
  static leaf::Routine LoadStrings(MultilpleStringSwitcher* self);

  leaf::Ref<leaf::TextLabel> _textLabel;
  std::shared_ptr<const leaf::StringTable> _localizationTable;
  std::string _stringTableCollectionName;
  std::shared_ptr<leaf::FontAsset> _ruFont;
  std::shared_ptr<leaf::FontAsset> _enFont;
  PromtHolder* _promtHolder;
  leaf::Event<const leaf::Locale&>::Token subscription_{};
};

// The banner at the top of the screen that shows the tutorial's prompts.
class PromtHolder : public leaf::Singleton<PromtHolder> {
 public:
  leaf::Ref<leaf::TextLabel> _promtText;
  std::string stringTableCollectionName;
  std::shared_ptr<leaf::FontAsset> ruFont;
  leaf::Ref<leaf::Component> runner;
  leaf::Ref<leaf::Image> imageComponent;
  std::unique_ptr<MultilpleStringSwitcher> _multilpleStringSwitcher;

  void Redraw(const std::string& localizedKey);
  // An entry of another table, as a window's own prompt that the banner speaks for.
  void Redraw(const std::string& table, const std::string& localizedKey);
  void Hide(bool isHidePromt);
  bool Showing() const;
  // Shown for `seconds` more, then faded out and hidden; a new text or showing again keeps it.
  void FadeAfter(float seconds);
  leaf::RoutineHandle Run(leaf::Routine routine);
  void Stop(leaf::RoutineHandle routine);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  leaf::Routine Fade(float seconds);
  void StopFade();
  leaf::RoutineHandle fade_;
};
