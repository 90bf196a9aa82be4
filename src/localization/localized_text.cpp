/*
 * Puts string-table text and a matching font on labels, by two routes. The coroutine route
 * requests a table, waits for it, stores it and then writes the entry; the banner's switcher and
 * the single-label loader use it, and both start it only on an active, enabled component. The
 * direct route, in Texts and LocalizedLabel, looks the entry up at once and falls back to the key
 * itself. The switcher and LocalizedLabel listen for locale changes between enable and disable,
 * and a change sends both through font choice and text again.
 */
#include "localization/localized_text.hpp"

#include "platform/app.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

using leaf::Log;

// The runner's component is also kept as a ref, which is what a redraw checks; with a null runner
// the ref is empty and redraws do nothing.
LocalizaText::LocalizaText(leaf::TextLabel* textLabel, std::string stringTableCollectionName,
                           std::string localizedKey, IcorutineRunner* runner)
    : _textLabel(textLabel),
      _stringTableCollectionName(std::move(stringTableCollectionName)),
      _localizedKey(std::move(localizedKey)),
      _courutineRunner(runner),
      runner_ref_(runner ? runner->Runner() : nullptr) {}

void LocalizaText::RedrawLocalizedString() {
  leaf::Component* c = runner_ref_.Get();
  if (!c || !c->isActiveAndEnabled()) return;
  // The routine holds a shared pointer, so this object survives the wait even if its owner lets
  // go. It must already be owned by a shared_ptr when this is called.
  c->StartRoutine(LoadStrings(shared_from_this()));
}

namespace {

// Requests the collection in the selected locale; on success the table lands in *table, on
// failure the label's owner is told why in the log and *table stays as it was.
leaf::Routine RequestTable(std::string collection,
                           std::shared_ptr<const leaf::StringTable>* table) {
  // The collection name is a by-value parameter, so it lives in this coroutine's frame across the
  // wait. The output pointer must stay valid just as long; both callers pass a local of the
  // routine that awaits this one.
  leaf::TableRequest op = leaf::Localization::GetTableAsync(collection);
  co_await leaf::WaitFor(op);
  if (op->Status() != leaf::AsyncStatus::Succeeded) {
    Log::Error("Could not load String Table\n{}", op->OperationException());
    co_return;
  }
  *table = op->Result();
}

}  // namespace

leaf::Routine LocalizaText::LoadStrings(std::shared_ptr<LocalizaText> self) {
  Log::Info("LocalizaText: вход в LoadStrings()");
  std::shared_ptr<const leaf::StringTable> table;
  co_await RequestTable(self->_stringTableCollectionName, &table);
  // Still null means the request failed: the table loaded earlier and the label's text both stay.
  if (!table) co_return;
  self->_localizationTable = table;
  self->UpdateLocalizedText(self->_localizedKey);
}

void LocalizaText::UpdateLocalizedText(const std::string& localizedKey) {
  Log::Info("LocalizaText: вход в UpdateLocalizedText()");
  const std::string text = GetLocalizedString(_localizationTable.get(), localizedKey);
  // A key the table lacks leaves the label as it was.
  if (leaf::TextLabel* l = _textLabel.Get(); l && !text.empty()) l->text = text;
}

std::string LocalizaText::GetLocalizedString(const leaf::StringTable* table,
                                             const std::string& entryName) {
  Log::Info("LocalizaText: вход в GetLocalizedString()");
  Log::Info("entryName{}", entryName);
  // A null table and a missing entry both give an empty string, which the caller takes as "leave
  // the label alone".
  const leaf::StringTableEntry* e = table ? table->GetEntry(entryName) : nullptr;
  return e ? e->GetLocalizedString() : std::string();
}

// The English font is whatever the label carries at this moment, so the switcher has to be built
// before a Russian font is put on the label.
MultilpleStringSwitcher::MultilpleStringSwitcher(leaf::TextLabel* textLabel,
                                                 std::string stringTableCollectionName,
                                                 std::shared_ptr<leaf::FontAsset> ruFont,
                                                 PromtHolder* promtHolder)
    : _textLabel(textLabel),
      _stringTableCollectionName(std::move(stringTableCollectionName)),
      _ruFont(std::move(ruFont)),
      _enFont(textLabel ? textLabel->font : nullptr),
      _promtHolder(promtHolder) {}

void MultilpleStringSwitcher::SetLocalizedString(const std::string& Key) {
  _localizedKey = Key;
  // Goes through the locale handler rather than straight to the load, so the font is set along
  // with the new text.
  OnSelectedLocaleChanged(leaf::Localization::SelectedLocale());
}

void MultilpleStringSwitcher::ManualOnEnable() {
  Log::Info("Запуск ManualOnEnable() в MultilpleStringSwitche");
  StartLoad();
  // A non-zero handle means already subscribed, so enabling twice does not register twice. The
  // callback captures this object, so the subscription must be removed before the switcher is
  // destroyed.
  if (!subscription_)
    subscription_ = leaf::Localization::SelectedLocaleChanged().Add(
        [this](const leaf::Locale& l) { OnSelectedLocaleChanged(l); });
}

void MultilpleStringSwitcher::ManualOnDisable() {
  if (subscription_) leaf::Localization::SelectedLocaleChanged().Remove(subscription_);
  subscription_ = 0;
}

// Picks the font by locale name, then reloads the table in every case. English needs the exact
// name, Russian only a name containing the word; another locale keeps the current font and still
// gets its text.
void MultilpleStringSwitcher::OnSelectedLocaleChanged(const leaf::Locale& locale) {
  Log::Info("Выбранная локаль: {}", locale.name);
  leaf::TextLabel* label = _textLabel.Get();
  if (locale.name == "English (en)") {
    Log::Info("Выбран английский язык");
    if (label && _enFont) label->SetFont(_enFont);
  } else if (locale.name.find("Russian") != std::string::npos) {
    Log::Info("Выбран русский язык");
    if (label && _ruFont) {
      label->SetFont(_ruFont);
      Log::Info("tmpText.font = {}", label->font->name);
      label->fontSharedMaterial = _ruFont->material;
      // A fresh copy each time, so the outline never leaks into the font's own material.
      auto outlined = _ruFont->material->Copy();
      outlined->colors["_OutlineColor"] = {0, 0, 0, 1};
      outlined->floats["_OutlineWidth"] = 0.25f;
      label->fontMaterial = outlined;
    }
  }
  StartLoad();
}

void MultilpleStringSwitcher::StartLoad() {
  leaf::Component* c = _promtHolder ? _promtHolder->runner.Get() : nullptr;
  // With the banner inactive nothing is requested, but the key and table name are kept, and the
  // next ManualOnEnable loads them.
  if (c && c->isActiveAndEnabled()) c->StartRoutine(LoadStrings(this));
}

// Runs on the banner, which owns the switcher: the routine cannot outlive it.
leaf::Routine MultilpleStringSwitcher::LoadStrings(MultilpleStringSwitcher* self) {
  Log::Info("Запуск корутины LoadStrings");
  std::shared_ptr<const leaf::StringTable> table;
  co_await RequestTable(self->_stringTableCollectionName, &table);
  if (!table) co_return;
  self->_localizationTable = table;
  // The key is read after the wait, so one set meanwhile is the one written. It is empty when the
  // banner is enabled before its first prompt; then the table is just stored.
  if (!self->_localizedKey.empty()) self->UpdateLocalizedText(self->_localizedKey);
}

void MultilpleStringSwitcher::UpdateLocalizedText(const std::string& localizedKey) {
  Log::Info("Запуск UpdateLocalizedText{}", localizedKey);
  const std::string text = GetLocalizedString(_localizationTable.get(), localizedKey);
  if (leaf::TextLabel* l = _textLabel.Get(); l && !text.empty()) l->text = text;
}

std::string MultilpleStringSwitcher::GetLocalizedString(const leaf::StringTable* table,
                                                        const std::string& entryName) {
  const leaf::StringTableEntry* e = table ? table->GetEntry(entryName) : nullptr;
  return e ? e->GetLocalizedString() : std::string();
}

void PromtHolder::OnCreate() {
  Singleton<PromtHolder>::OnCreate();
  imageComponent = GetComponent<leaf::Image>();
  if (leaf::Image* i = imageComponent.Get()) i->SetEnabled(false);
  // StartLoad reaches the banner through this ref, so without it the switcher would never start a
  // load.
  runner = static_cast<leaf::Component*>(this);
  _multilpleStringSwitcher = std::make_unique<MultilpleStringSwitcher>(
      _promtText.Get(), stringTableCollectionName, ruFont, this);
}

void PromtHolder::OnEnable() {
  Log::Info("Запуск OnEnable() в PromtHolder");
  if (_multilpleStringSwitcher) _multilpleStringSwitcher->ManualOnEnable();
}

void PromtHolder::OnDisable() {
  if (_multilpleStringSwitcher) _multilpleStringSwitcher->ManualOnDisable();
}

void PromtHolder::Redraw(const std::string& localizedKey) {
  // Names the banner's own table again, undoing a table chosen by an earlier two-argument call.
  Redraw(stringTableCollectionName, localizedKey);
}

void PromtHolder::Redraw(const std::string& table, const std::string& localizedKey) {
  if (!_multilpleStringSwitcher) return;
  // Cancels a hide still pending from the previous prompt, which would otherwise fade out the new
  // one. Redraw does not unhide the banner; that takes Hide(false).
  StopFade();
  // Table and key are set before the handler runs, because the load it starts uses both.
  _multilpleStringSwitcher->_stringTableCollectionName = table;
  _multilpleStringSwitcher->_localizedKey = localizedKey;
  _multilpleStringSwitcher->OnSelectedLocaleChanged(leaf::Localization::SelectedLocale());
}

void PromtHolder::Hide(bool isHidePromt) {
  StopFade();
  // Just the first child and the image are switched, not the banner's own object, so hiding does
  // not itself disable the component that runs the loads and hears locale changes.
  if (gameObject().childCount() > 0) gameObject().child(0)->SetActive(!isHidePromt);
  if (leaf::Image* i = imageComponent.Get()) i->SetEnabled(!isHidePromt);
}

bool PromtHolder::Showing() const {
  // Stays true through the delay and the fade, since the child is switched off only at the end.
  return gameObject().childCount() > 0 && gameObject().child(0)->activeSelf();
}

void PromtHolder::FadeAfter(float seconds) {
  // Restarts the count: a second call replaces the first delay instead of adding another routine.
  StopFade();
  if (isActiveAndEnabled()) fade_ = StartRoutine(Fade(seconds));
}

void PromtHolder::StopFade() {
  if (fade_) StopRoutine(fade_);
  fade_ = {};
  // A fade cut short leaves the group half transparent, so full opacity is restored here. No group
  // exists until a fade has added one, unless the object came with it.
  if (auto* g = GetComponent<leaf::CanvasGroup>()) g->alpha = 1.0f;
}

leaf::Routine PromtHolder::Fade(float seconds) {
  co_await leaf::Wait(seconds);
  auto* group = GetComponent<leaf::CanvasGroup>();
  if (!group) group = gameObject().AddComponent<leaf::CanvasGroup>();
  constexpr float kFadeTime = 0.5f;
  for (float t = 0.0f; t < kFadeTime; t += leaf::Time::deltaTime()) {
    // Falls in a straight line: 0.25 s in, alpha is 1 - 0.25 / 0.5 = 0.5. The loop ends before
    // writing zero; Hide then removes the banner from view.
    group->alpha = 1.0f - t / kFadeTime;
    co_await leaf::NextFrame();
  }
  // Cleared before Hide, which calls StopFade: with the handle still set, this routine would be
  // told to stop itself in the middle of its last step. StopFade also puts alpha back to 1, ready
  // for the next prompt.
  fade_ = {};
  Hide(true);
}

leaf::RoutineHandle PromtHolder::Run(leaf::Routine routine) {
  return StartRoutine(std::move(routine));
}

void PromtHolder::Stop(leaf::RoutineHandle routine) {
  if (routine) StopRoutine(routine);
}

namespace Texts {
namespace {

// The Russian font and the outlined material every Russian label shares (the banner makes its
// own copy each time, as it always has).
struct Fonts {
  static constexpr std::string_view kRunState = "fonts";
  std::shared_ptr<leaf::FontAsset> russian;
  std::shared_ptr<leaf::Material> outlined;
};

Fonts& SharedFonts() {
  Fonts& f = leaf::Context<Fonts>();
  // Built on first use and kept in the context; the font pointer stands for both fields, so they
  // must be filled together.
  if (!f.russian) {
    f.russian = std::make_shared<leaf::FontAsset>();
    f.russian->name = "Russian";
    f.russian->family = "sans-serif";
    f.outlined = f.russian->material->Copy();
    f.outlined->colors["_OutlineColor"] = {0, 0, 0, 1};
    f.outlined->floats["_OutlineWidth"] = 0.25f;
  }
  return f;
}

}  // namespace

std::string Text(std::string_view table, std::string_view key) {
  std::shared_ptr<const leaf::StringTable> t = leaf::Localization::GetTable(table);
  if (const leaf::StringTableEntry* e = t ? t->GetEntry(key) : nullptr) return e->value;
  // A missing table or entry is logged and the key is returned, so the caller has something to
  // show.
  Log::Error("No text '{}' in the string table '{}' ({})", key, table,
             leaf::Localization::SelectedLocale().name);
  return std::string(key);
}

std::string Format(std::string_view table, std::string_view key,
                   std::initializer_list<std::string> args) {
  const std::string pattern = Text(table, key);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    // "{k}" with one digit k; anything else, a stray brace included, is copied as it stands.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
      // With the arguments "1" and "2", "{0}:{1}" becomes "1:2". An index past the arguments falls
      // through, and its braces are copied literally.
      const size_t k = static_cast<size_t>(pattern[i + 1] - '0');
      if (k < args.size()) {
        out += *(args.begin() + k);
        // Two here and one from the loop step over the three characters of the placeholder.
        // Inserted text is not scanned again, so braces inside an argument stay as they are.
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

void ApplyFont(leaf::TextLabel& label, const std::shared_ptr<leaf::FontAsset>& own_font,
               const leaf::Locale& locale) {
  if (locale.name == "English (en)") {
    // SetFont is skipped when the font is already on the label, as on a repeated enable. A locale
    // that matches neither branch changes nothing.
    if (label.font != own_font) label.SetFont(own_font);
  } else if (locale.name.find("Russian") != std::string::npos) {
    Fonts& f = SharedFonts();
    if (label.font != f.russian) label.SetFont(f.russian);
    label.fontSharedMaterial = f.russian->material;
    label.fontMaterial = f.outlined;
  }
}

std::shared_ptr<leaf::FontAsset> RussianFont() {
  return SharedFonts().russian;
}

}  // namespace Texts

void LocalizedLabel::SetKey(std::string table_name, std::string entry) {
  table = std::move(table_name);
  key = std::move(entry);
  // While disabled the names are only stored; OnEnable applies them.
  if (isActiveAndEnabled()) Apply(leaf::Localization::SelectedLocale());
}

void LocalizedLabel::OnEnable() {
  // Taken once, at the first enable and before Apply: on a later enable the label may already
  // carry the Russian font, which would then be kept as the English one.
  if (!own_font_taken_) {
    // The font the builder gave the label is its English one.
    if (auto* l = GetComponent<leaf::TextLabel>()) own_font_ = l->font;
    own_font_taken_ = true;
  }
  if (!listening_)
    leaf::Localization::SelectedLocaleChanged().Add(this, &LocalizedLabel::OnLocaleChanged);
  listening_ = true;
  // Locale changes made while disabled were not heard, so each enable applies the current one.
  Apply(leaf::Localization::SelectedLocale());
}

void LocalizedLabel::OnDisable() {
  if (listening_)
    leaf::Localization::SelectedLocaleChanged().Remove(this, &LocalizedLabel::OnLocaleChanged);
  listening_ = false;
}

void LocalizedLabel::OnLocaleChanged(const leaf::Locale& locale) {
  Apply(locale);
}

void LocalizedLabel::Apply(const leaf::Locale& locale) {
  auto* label = GetComponent<leaf::TextLabel>();
  if (!label) return;
  Texts::ApplyFont(*label, own_font_, locale);
  // With no key only the font follows the locale, and text written by other code stays.
  if (!key.empty()) label->text = Texts::Text(table, key);
}
