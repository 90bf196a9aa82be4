/*
 * Gives testers commands for gold, likes and the ads test screen, along with the panel and widgets
 * around them. OnStartup builds the container that Current hands out, and its constructor binds
 * each command to a method. Holding the pointer on a HoldToOpenDebug widget shows the DebugPanel
 * of the current scene. AdsTestScreen polls the ads provider each update and mirrors its state.
 */
#include "windows/debug_options.hpp"

#include "hud/hud.hpp"
#include "platform/ads.hpp"
#include "platform/app.hpp"
#include "platform/format.hpp"
#include "platform/input.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "services/ads_manager.hpp"
#include "state/saves.hpp"

using Velmo::Saves::Saves;

namespace {
// Owns the container through the run's context, so Current gives null until OnStartup has filled
// it.
struct Registry {
  static constexpr std::string_view kRunState = "debug options";
  std::unique_ptr<DebugOptions> current;
};
void Redraw() {
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
}
}  // namespace

DebugOptions* DebugOptions::Current() {
  return leaf::Context<Registry>().current.get();
}

void DebugOptions::OnStartup() {
  // A repeated call destroys the previous container, so pointers from Current must not be kept
  // across it.
  leaf::Context<Registry>().current.reset(new DebugOptions());
}

DebugOptions::DebugOptions() {
  // Each entry captures this, so a command may run only while its container lives.
  commands_ = {{"Add10Gold", "Money", [this] { Add10Gold(); }},
               {"Add100Gold", "Money", [this] { Add100Gold(); }},
               {"Add1000Gold", "Money", [this] { Add1000Gold(); }},
               {"Add10Likes", "Likes", [this] { Add10Likes(); }},
               {"Add100Likes", "Likes", [this] { Add100Likes(); }},
               {"ShowAdDebugger", "Ads", [this] { ShowAdDebugger(); }}};
}

void DebugOptions::Add10Gold() {
  Saves::AddGold(10);
  Redraw();
}
void DebugOptions::Add100Gold() {
  Saves::AddGold(100);
  Redraw();
}
void DebugOptions::Add1000Gold() {
  Saves::AddGold(1000);
  Redraw();
}
void DebugOptions::Add10Likes() {
  Saves::AddLikes(10);
  Redraw();
}
void DebugOptions::Add100Likes() {
  Saves::AddLikes(100);
  Redraw();
}
void DebugOptions::ShowAdDebugger() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowDebugger();
}

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
  PropertyChanged.Raise(this, propertyName);
  InterfacePropertyChanged.Raise(propertyName);
}

// ---- the panel ----

DebugPanel* DebugPanel::Current() {
  // Searched anew on each call, so the result follows scene changes; it is null without a scene or
  // a panel in it.
  return leaf::Scene::HasCurrent() ? leaf::Scene::Current().FindObjectOfType<DebugPanel>()
                                   : nullptr;
}

void DebugPanel::Show() {
  if (leaf::GameObject* c = _content.Get()) c->SetActive(true);
}

void DebugPanel::Hide() {
  if (leaf::GameObject* c = _content.Get()) c->SetActive(false);
}

bool DebugPanel::Opened() const {
  const leaf::GameObject* c = _content.Get();
  return c && c->activeSelf();
}

void HoldToOpenDebug::OnUpdate() {
  auto* rect = GetComponent<leaf::RectTransform>();
  const glm::vec2 p = leaf::Input::mousePosition();
  const leaf::ScreenRect b = rect ? rect->ScreenBounds() : leaf::ScreenRect{};
  const bool on = leaf::Input::GetMouseButton(0) && p.x >= b.x && p.x <= b.x + b.width &&
                  p.y >= b.y && p.y <= b.y + b.height;
  // Releasing or leaving the rectangle resets the count, so separate short presses never add up:
  // 1.5 s, a release and 1 s more gives 1 s. Unscaled time keeps the wait independent of the
  // game's time scale.
  held_ = on ? held_ + leaf::Time::unscaledDeltaTime() : 0.0f;
  if (held_ >= 2.0f) {
    // Far below the threshold, the count cannot reach 2 again soon while the press goes on;
    // letting go sets it back to zero.
    held_ = -1000.0f;  // once per press
    if (DebugPanel* panel = DebugPanel::Current()) panel->Show();
  }
}

void AdsTestScreen::OnUpdate() {
  // The cast gives null for any other provider, which counts as closed and hides the content.
  auto* ads = dynamic_cast<leaf::TestAdsProvider*>(&leaf::AdsSdk::Instance());
  const bool open = ads && ads->testScreenOpen();
  if (leaf::GameObject* c = _content.Get(); c && c->activeSelf() != open) c->SetActive(open);
  if (open)
    if (leaf::TextLabel* t = _text.Get())
      t->text = leaf::Format("Test ads · fill {} · auto {} · shown {}", ads->fill() ? "on" : "off",
                             ads->autoPlay() ? "on" : "off", ads->shownCount());
}

void AdsTestScreen::Hide() {
  // Only the provider's state changes here; the next OnUpdate sees it closed and deactivates the
  // content.
  if (auto* ads = dynamic_cast<leaf::TestAdsProvider*>(&leaf::AdsSdk::Instance()))
    ads->CloseTestScreen();
}
