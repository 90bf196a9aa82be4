#pragma once
#include <memory>
#include <string>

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

// A fixed text of a window (a title, a tab, a question), filled from a string table each time it
// shows, so it follows the language chosen meanwhile.
class LocalizedLabel : public leaf::Component, public IcorutineRunner {
 public:
  std::string table;
  std::string key;
  leaf::Component* Runner() const override { return const_cast<LocalizedLabel*>(this); }

 protected:
  void OnEnable() override;

 private:
  std::shared_ptr<LocalizaText> binder_;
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
  void Hide(bool isHidePromt);
  leaf::RoutineHandle Run(leaf::Routine routine);
  void Stop(leaf::RoutineHandle routine);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};
