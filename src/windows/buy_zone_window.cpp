/*
 * Sells a plant zone for gold and keeps a rectangle inside the screen's safe area. Show remembers
 * the zone and sets the buy button by the current gold; Buy then pays, unlocks that zone and
 * closes the window. SafeAreaContainer works apart from this, comparing the screen with its last
 * applied values every late update.
 */
#include "windows/buy_zone_window.hpp"

#include <string>

#include "hud/hud.hpp"
#include "platform/screen.hpp"
#include "services/sound_effects.hpp"
#include "state/saves.hpp"
#include "world/furniture.hpp"

using Velmo::Saves::Saves;

void BuyZoneWindow::Show(PlantZone* zone) {
  if (!_buyButtonShiny) {
    if (leaf::Button* b = _buyButton.Get()) {
      _buyButtonShiny = b->GetComponent<leaf::ShineEffect>();
      _buyButtonAnimator = b->GetComponent<leaf::Animator>();
    }
  }
  _targetZone = zone;
  // The price itself is enough: 500 gold enables the button, 499 leaves it disabled without glow
  // or pulse.
  const bool affordable = Saves::Gold() >= kZonePrice;
  if (leaf::Animator* a = _buyButtonAnimator.Get()) a->SetEnabled(affordable);
  if (leaf::ShineEffect* s = _buyButtonShiny.Get()) s->SetEnabled(affordable);
  if (leaf::Button* b = _buyButton.Get()) b->interactable = affordable;
  if (leaf::TextLabel* l = _priceLabel.Get()) l->text = std::to_string(kZonePrice);
  WindowCore::Show();
}

void BuyZoneWindow::Buy() {
  // The payment decides, not the button state set in Show; if it fails, the zone stays locked and
  // the window open.
  if (!Saves::SpendGold(kZonePrice)) return;
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  if (PlantZone* z = _targetZone.Get()) z->Unlock(true);
  SoundEffects::Bought(SoundEffects::Spot);
  Hide();
}

void SafeAreaContainer::OnCreate() {
  if (!_rectTransform) _rectTransform = GetComponent<leaf::RectTransform>();
  UpdateArea();
}

void SafeAreaContainer::OnLateUpdate() {
  const leaf::ScreenRect safe = leaf::Screen::safeArea();
  if (leaf::Screen::width() != seen_w_ || leaf::Screen::height() != seen_h_ || safe.x != seen_.x ||
      safe.y != seen_.y || safe.width != seen_.width || safe.height != seen_.height)
    UpdateArea();
}

void SafeAreaContainer::UpdateArea() {
  leaf::RectTransform* rect = _rectTransform.Get();
  const float w = static_cast<float>(leaf::Screen::width());
  const float h = static_cast<float>(leaf::Screen::height());
  // Returning before the seen values are stored lets a later update try again, and a zero size
  // never reaches the divisions below.
  if (!rect || w <= 0 || h <= 0) return;
  const leaf::ScreenRect safe = leaf::Screen::safeArea();
  seen_ = safe;
  seen_w_ = leaf::Screen::width();
  seen_h_ = leaf::Screen::height();
  // Anchors are fractions of the screen: width 1000 with a safe x of 50 and width 900 gives 0.05
  // and 0.95.
  rect->anchorMin = {safe.x / w, safe.y / h};
  rect->anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
}

const ControlTable& BuyZoneWindow::Controls() {
  static const ControlTable table = {Control("buyButton", &BuyZoneWindow::_buyButton),
                                     Control("priceLabel", &BuyZoneWindow::_priceLabel)};
  return table;
}
