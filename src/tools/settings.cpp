/*
 * Applies the sound, vibration and language choices, runs the settings card and the statistics
 * panel, and plays sounds by type. The choices live in the saves and the preferences: a setter
 * changes the stored value first, then calls an Apply method that reads it back and updates both
 * the button and the engine. The card is built on first need, so its widgets are looked up at each
 * use and skipped while absent.
 */
#include "tools/settings.hpp"

#include "platform/localization.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"
#include "state/saves.hpp"
#include "tools/transfer.hpp"

using Velmo::Saves::Saves;

namespace {
// The chosen language's button and the others, both under dark captions.
const leaf::Color kChosen{0.7f, 0.86f, 0.66f, 1}, kOffered{0.93f, 0.91f, 0.86f, 1};
// Index 0 is the off icon and 1 the on icon. The empty string is static because a reference to it
// is returned when the list is too short.
const std::string& Icon(const std::vector<std::string>& icons, bool on) {
  static const std::string none;
  const size_t k = on ? 1 : 0;
  return k < icons.size() ? icons[k] : none;
}
}  // namespace

void Settings::OnStart() {
  ApplySound();
  ApplyVibro();
  // A language the player chose wins over the device's; "system" keeps the one the run began in.
  if (LanguageChoice() != "system") ApplyLanguage();
}

Settings* Settings::Current() {
  return leaf::Scene::HasCurrent() ? leaf::Scene::Current().FindObjectOfType<Settings>() : nullptr;
}

// Does nothing once the card exists. OnStart may have applied the choices before there were
// buttons to show them, so a new card gets its icons and language mark here.
void Settings::EnsureCard() {
  if (_content || !buildCard) return;
  buildCard();
  if (leaf::Image* b = _soundsButton.Get()) b->overrideSprite = Icon(_soundIcons, Saves::Sounds());
  if (leaf::Image* b = _vibroButton.Get()) b->overrideSprite = Icon(_vibroIcons, Saves::Vibro());
  MarkLanguage();
}

void Settings::Close() {
  if (leaf::GameObject* c = _content.Get()) c->SetActive(false);
  CloseStats();
}

// A stored value other than "en" or "ru" reads as "system", so callers have three cases to handle.
std::string Settings::LanguageChoice() {
  const std::string stored = leaf::Prefs::GetString(kLanguageKey, "system");
  return stored == "en" || stored == "ru" ? stored : "system";
}

void Settings::SetLanguage(const std::string& choice) {
  if (choice != "system" && choice != "en" && choice != "ru") return;
  leaf::Prefs::SetString(kLanguageKey, choice);
  // Kept at once: a choice of language is not a thing to lose to a closed tab.
  leaf::Prefs::Save();
  ApplyLanguage();
}

void Settings::ApplyLanguage() {
  const std::string choice = LanguageChoice();
  leaf::Localization::SetSelectedLocale(choice == "system" ? leaf::Localization::SystemLocale()
                                                           : choice);
  MarkLanguage();
}

void Settings::MarkLanguage() {
  const std::string choice = LanguageChoice();
  for (auto& [name, image] : _languageButtons)
    if (leaf::Image* i = image.Get()) i->color = name == choice ? kChosen : kOffered;
}

void Settings::OnLateUpdate() {
  leaf::GameObject* card = _content.Get();
  auto* rect = card ? card->GetComponent<leaf::RectTransform>() : nullptr;
  if (!rect || !card->activeSelf()) return;
  // Three states: while the answer is not known, neither comparison holds and both notes stay
  // hidden.
  const std::optional<bool> kept = Velmo::Transfer::Persisted();
  if (leaf::GameObject* n = _keptNote.Get()) n->SetActive(kept == true);
  if (leaf::GameObject* n = _notKeptNote.Get()) n->SetActive(kept == false);
  // The opening height is read once, before the first shift, as a later reading could take in a
  // shift already made.
  if (!read_) {
    opens_at_ = rect->anchoredPosition.y;
    read_ = true;
  }
  // Put back before measuring, so that shifts do not add up from frame to frame and the card
  // returns once the panel is gone.
  rect->anchoredPosition.y = opens_at_;
  const leaf::Image* cover = _keepClearOf.Get();
  const auto* over = cover ? cover->GetComponent<leaf::RectTransform>() : nullptr;
  if (!over || !cover->isActiveAndEnabled()) return;
  const leaf::ScreenRect mine = rect->ScreenBounds(), theirs = over->ScreenBounds();
  const bool overlap = mine.x < theirs.x + theirs.width && theirs.x < mine.x + mine.width &&
                       mine.y < theirs.y + theirs.height && theirs.y < mine.y + mine.height;
  if (!overlap) return;
  // A little below the panel's bottom edge, in canvas units (screen y grows downwards).
  const float down = (theirs.y + theirs.height - mine.y) / leaf::Canvas::ScreenScale() + 20.0f;
  // With the panel's bottom edge at 300, the card's top at 240 and a scale of 0.5, the card moves
  // down by 60 / 0.5 + 20 = 140 units.
  rect->anchoredPosition.y = opens_at_ - down;
}

void Settings::Switch() {
  // An open statistics panel takes the press: it closes, and the card waits for the next one.
  if (leaf::GameObject* stats = _stats.Get(); stats && stats->activeSelf()) {
    stats->SetActive(false);
    return;
  }
  EnsureCard();
  if (leaf::GameObject* c = _content.Get()) c->SetActive(!c->activeSelf());
}

void Settings::Export() {
  Velmo::Transfer::Export();
}

void Settings::Import() {
  Velmo::Transfer::AskForCode();
}

void Settings::ShowStats() {
  EnsureCard();
  if (leaf::GameObject* c = _content.Get()) c->SetActive(false);
  if (leaf::GameObject* stats = _stats.Get()) stats->SetActive(true);
}

void Settings::CloseStats() {
  if (leaf::GameObject* stats = _stats.Get()) stats->SetActive(false);
}

void Settings::SwitchSound() {
  Saves::Sounds() = !Saves::Sounds();
  ApplySound();
}

void Settings::SwitchVibro() {
  Saves::Vibro() = !Saves::Vibro();
  ApplyVibro();
}

void Settings::ApplySound() {
  if (leaf::Image* b = _soundsButton.Get()) b->overrideSprite = Icon(_soundIcons, Saves::Sounds());
  if (!leaf::Scene::HasCurrent()) return;
  // Reaches the sources found under the scene's roots at this moment; one added later is not
  // touched until the next call.
  for (const auto& root : leaf::Scene::Current().roots())
    for (leaf::AudioSource* s : root->GetComponentsInChildren<leaf::AudioSource>(true))
      s->mute = !Saves::Sounds();
}

void Settings::ApplyVibro() {
  if (leaf::Image* b = _vibroButton.Get()) b->overrideSprite = Icon(_vibroIcons, Saves::Vibro());
  leaf::Haptics::SetEnabled(Saves::Vibro());
}

namespace Velmo::Sounds {

void Sounds::OnCreate() {
  _mainSource = GetComponent<leaf::AudioSource>();
  Singleton<Sounds>::OnCreate();
}

void Sounds::PlaySound(SoundType type, float volume) {
  // Looked up again when the reference is empty, for instance if a sound is asked for before
  // OnCreate has run.
  if (!_mainSource) _mainSource = GetComponent<leaf::AudioSource>();
  leaf::AudioSource* source = _mainSource.Get();
  // A type outside the list plays nothing, and the negative test must come before the cast to an
  // unsigned index.
  if (!source || type < 0 || type >= static_cast<int>(_sounds.size())) return;
  source->PlayOneShot(_sounds[static_cast<size_t>(type)], volume);
}

}  // namespace Velmo::Sounds
