#pragma once
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

// A shop card not yet opened shows its lock and takes no taps anywhere on it; an open card's buy
// button wakes only when the player can pay.
inline void ShowShopItemOpen(leaf::Component& item, leaf::Image* icon, leaf::Button* buy,
                             leaf::GameObject* locked, leaf::GameObject* opened, bool open,
                             bool affordable) {
  if (buy) buy->interactable = affordable && open;
  if (locked) locked->SetActive(!open);
  if (opened) opened->SetActive(open);
  if (auto* own = item.GetComponent<leaf::Button>()) own->interactable = open;
  if (icon)
    if (auto* b = icon->GetComponent<leaf::Button>()) b->interactable = open;
}
