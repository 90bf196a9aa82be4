/*
 * Shows one plant's details and lets the player upgrade, sell, move or repot it. PlantViewWindow
 * keeps the plant in _targetPlant; Redraw sets the resting look from it, and RedrawTimer then lays
 * a running upgrade over that, so the two are called in that order. Selling takes two presses and
 * half a second, during which _saleStarted blocks the other actions. Moving closes the view and
 * runs as a routine on the registry until a zone is chosen or the move is cancelled. PotsWindow
 * fills its list with PotItem rows, and a row's choice goes back through that window to the plant
 * and the open view.
 */
#include "windows/plant_view_window.hpp"

#include "camera/camera_manager.hpp"
#include "hud/hud.hpp"
#include "localization/localized_text.hpp"
#include "platform/effects.hpp"
#include "platform/format.hpp"
#include "platform/resources.hpp"
#include "services/ads_manager.hpp"
#include "services/analytics_hub.hpp"
#include "services/sound_effects.hpp"
#include "state/saves.hpp"
#include "tools/screen_layout.hpp"
#include "tools/ui_tools.hpp"
#include "windows/zone_tap.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"
#include "world/room_hooks.hpp"

using Velmo::Saves::Saves;
using Velmo::UI::Tools::UITools;
using TimeTools = Corvane::Tools::UI::UITools;

using Velmo::Analytics::Analytics;

// ---- PlantViewWindow ----

void PlantViewWindow::OnCreate() {
  // The hooks hold a reference and test it on each call, so they answer false once there is no
  // window behind it.
  leaf::Ref<PlantViewWindow> self = this;
  RoomHooks::Current().PlantMoving = [self] {
    PlantViewWindow* w = self.Get();
    return w && w->PlantMoving;
  };
  RoomHooks::Current().PlantViewOpen = [self] {
    PlantViewWindow* w = self.Get();
    return w && w->Opened();
  };
  leaf::Localization::SelectedLocaleChanged().Add(this, &PlantViewWindow::OnLocaleChanged);
}

void PlantViewWindow::OnDestroy() {
  leaf::Localization::SelectedLocaleChanged().Remove(this, &PlantViewWindow::OnLocaleChanged);
}

void PlantViewWindow::OnLocaleChanged(const leaf::Locale&) {
  // A closed view can wait, since Show redraws the texts before it comes up.
  if (Opened()) DrawTexts();
  // The prompt of move mode is a fixed text and follows by itself.
}

bool PlantViewWindow::_maxLevel() const {
  const Plant* p = _targetPlant.Get();
  // Level 5 is the top: the same limit as in Redraw, where levels up to 4 show a price and higher
  // ones the max panel.
  return p && p->Level > 4;
}

void PlantViewWindow::Show(Plant* plant) {
  if (CantOpen) return;
  // The plant and the sale flag are set first because SetSellPending and Redraw below both read
  // them. A plant shown after a sale would otherwise come up with its upgrade button locked.
  _targetPlant = plant;
  _saleStarted = false;
  SetSellPending(false);
  Interface::ShowShopButtons(false);
  Redraw();
  WindowCore::Show();
  // Comes after Redraw, which hides the timer panel, and after the window is activated, because
  // the countdown is a routine on this object and an inactive one cannot run it.
  RedrawTimer();
  if (CameraManager* c = CameraManager::Instance()) c->TouchesActive = false;
}

void PlantViewWindow::Hide() {
  WindowCore::Hide();
  SetSellPending(false);
  if (CameraManager* c = CameraManager::Instance()) {
    // Step -1 means the tutorial is over, and the camera goes back to its start point. While the
    // guide runs, it returns to the guide's last point instead, or just to the guide's zoom if
    // there is none.
    if (Saves::TutorialStep() == -1) {
      c->Focus(Configuration::CameraPointType::Start);
    } else {
      // Back to the guide's view at its zoom, fitted to this screen as the guide fitted it.
      Interface* ui = Interface::Instance();
      TutorialWindow* t = ui ? ui->Windows().Tutorial.Get() : nullptr;
      if (leaf::GameObject* point = t ? t->LastCameraPoint.Get() : nullptr)
        c->MoveToShow(point, 0.5f);
      else
        c->ChangeZoom(CameraManager::kGuideZoom);
    }
  }
  Interface::ShowShopButtons(true);
  // Taps on the room come back a moment later, so the closing tap does not open anything.
  if (Interface* ui = Interface::Instance())
    ui->Invoke(
        [] {
          if (CameraManager* c = CameraManager::Instance()) c->TouchesActive = true;
        },
        0.5);
}

void PlantViewWindow::Back() {
  // CantClose holds the view open against this control only. A sale or a move calls Hide directly
  // and closes it regardless.
  if (!CantClose) Hide();
}

void PlantViewWindow::Redraw() {
  const Plant* plant = _targetPlant.Get();
  // With no plant the view falls back to level 1 and type None, and the upgrade button stays
  // locked.
  const int32_t level = plant ? plant->Level : 1;
  const Plant::Type type = plant ? plant->MyType : Plant::Type::None;
  const int32_t price = Configuration::Formulas::GetPlantUpgradePrice(type, level);
  // A press needs enough gold, a level below the top, no upgrade in progress and no sale under
  // way. The button's animation and shine follow the same answer, so it does not invite a press it
  // would refuse.
  const bool can =
      plant && Saves::Gold() >= price && level <= 4 && !plant->IsUpgrading() && !_saleStarted;
  if (leaf::Button* b = _upgradeButton.Get()) {
    b->interactable = can;
    if (auto* a = b->GetComponent<leaf::Animator>()) a->SetEnabled(can);
    if (auto* s = b->GetComponent<leaf::ShineEffect>()) s->SetEnabled(can);
  }
  if (leaf::GameObject* m = _maxPanel.Get()) m->SetActive(level > 4);
  if (leaf::GameObject* p = _pricePanel.Get()) p->SetActive(level <= 4);
  // The timer is cleared here and not restored; a caller that may have an upgrade running follows
  // with RedrawTimer.
  if (leaf::GameObject* t = _timerPanel.Get()) t->SetActive(false);
  if (leaf::GameObject* u = _upgradeNowButton.Get()) u->SetActive(false);
  DrawTexts();
}

// Kept apart from Redraw so that a change of language or of the sell question rewrites the labels
// without touching the panels or a running timer.
void PlantViewWindow::DrawTexts() {
  const Plant* plant = _targetPlant.Get();
  const int32_t level = plant ? plant->Level : 1;
  const Plant::Type type = plant ? plant->MyType : Plant::Type::None;
  const int32_t price = Configuration::Formulas::GetPlantUpgradePrice(type, level);
  const std::string sell =
      UITools::ToMoneyFormat(Configuration::Formulas::GetPlantSellReward(type, level));
  if (leaf::TextLabel* l = _upgradePriceLabel.Get()) l->text = UITools::ToMoneyFormat(price);
  if (leaf::TextLabel* l = _sellIncomeLabel.Get()) l->text = "+" + sell;
  if (leaf::TextLabel* l = _levelLabel.Get())
    l->text = Texts::Format("Windows", "plant_level", {std::to_string(level)});
  if (leaf::TextLabel* l = _nameLabel.Get())
    l->text = plant ? Texts::Text("Plants", Configuration::Data().GetPlantInfo(type).Title) : "";
  if (leaf::TextLabel* l = _incomeLabel.Get())
    l->text =
        Texts::Format("Windows", "plant_income",
                      {UITools::ToRateFormat(plant ? plant->IncomeReward() : 0,
                                             Configuration::Formulas::GetPlantIncomeTime(type))});
  if (leaf::TextLabel* l = _potLabel.Get()) {
    // A plant with no pot is described as if it stood in Pot_0.
    const Pot* pot = plant ? plant->MyPot.Get() : nullptr;
    const auto& info = Configuration::Data().GetPotInfo(pot ? pot->MyType : Pot::Type::Pot_0);
    // The multiplier becomes a percentage: 1.5 gives 50. Rounding matters, since 1.15 as a float
    // comes out just under 15 and a plain cast would show 14. A bonus of 0 or less takes the text
    // without a number.
    const int32_t bonus = static_cast<int32_t>(std::lround((info.IncomeMult - 1.0f) * 100.0f));
    const std::string name = Texts::Text("Pots", info.Title);
    l->text = bonus > 0 ? Texts::Format("Windows", "plant_pot_bonus", {name, std::to_string(bonus)})
                        : Texts::Format("Windows", "plant_pot_no_bonus", {name});
  }
  if (leaf::TextLabel* l = _sellLabel.Get())
    l->text = SellPending ? Texts::Format("Windows", "plant_sell_confirm", {sell})
                          : Texts::Text("Windows", "plant_sell");
}

void PlantViewWindow::RedrawTimer() {
  Plant* plant = _targetPlant.Get();
  // No countdown to show: the panels stay as Redraw left them, and the skip button is hidden.
  if (!plant || !plant->IsActiveUpgradeTimer()) {
    if (leaf::GameObject* u = _upgradeNowButton.Get()) u->SetActive(false);
    return;
  }
  if (leaf::GameObject* m = _maxPanel.Get()) m->SetActive(false);
  if (leaf::GameObject* p = _pricePanel.Get()) p->SetActive(false);
  if (leaf::GameObject* t = _timerPanel.Get()) t->SetActive(true);
  // Shows the full length of the upgrade at first; the routine replaces it with the time left once
  // the plant's countdown is running.
  if (leaf::TextLabel* l = _timerValue.Get())
    l->text = TimeTools::ToTimeFormat(Configuration::Data().UpgradeTimer(plant->Level), true);
  if (leaf::GameObject* u = _upgradeNowButton.Get()) u->SetActive(true);
  StartRoutine(Coroutine_UpdateTimer());
}

leaf::Routine PlantViewWindow::Coroutine_UpdateTimer() {
  // The time left may still be 0 when this starts. Without the wait, the loop below would end at
  // once and the label would jump to zero.
  co_await leaf::Until([this] {
    const Plant* p = _targetPlant.Get();
    return p && p->LeftToUpgradeTime > 0;
  });
  for (;;) {
    const Plant* p = _targetPlant.Get();
    if (!p || p->LeftToUpgradeTime == 0) break;
    if (leaf::TextLabel* l = _timerValue.Get())
      l->text = TimeTools::ToTimeFormat(p->LeftToUpgradeTime, true);
    // Refreshed twice a second, so a displayed second is not skipped for long.
    co_await leaf::Wait(0.5);
  }
  // The loop leaves before it writes the last value, so zero is written here, and the view then
  // waits for the level itself to rise.
  if (leaf::TextLabel* l = _timerValue.Get()) l->text = TimeTools::ToTimeFormat(int64_t{0}, true);
  co_await Coroutine_RedrawWhenUpgraded();
}

leaf::Routine PlantViewWindow::Coroutine_RedrawWhenUpgraded() {
  // A plant can still be upgrading after its timer reaches zero, and redrawing then would show the
  // old level and price. A plant that is gone also ends the wait, and Redraw copes with having
  // none.
  co_await leaf::Until([this] {
    const Plant* p = _targetPlant.Get();
    return !p || !p->IsUpgrading();
  });
  Redraw();
}

void PlantViewWindow::Upgrade() {
  Plant* plant = _targetPlant.Get();
  if (!plant || _saleStarted) return;
  // The price is taken from the level before the upgrade. If the gold is refused, the plant is
  // left as it was.
  if (!Saves::SpendGold(Configuration::Formulas::GetPlantUpgradePrice(plant->MyType, plant->Level)))
    return;
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  SoundEffects::Play(SoundEffects::Upgrade);
  plant->Upgrade();
  Redraw();
  RedrawTimer();
}

void PlantViewWindow::UpgradeNow() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads || _saleStarted) return;
  // The ad's callback comes later, when this window may no longer exist, so it goes through a
  // reference and not through this.
  leaf::Ref<PlantViewWindow> self = this;
  ads->ShowRewardedAd("PlantUpgrade", [self] {
    if (PlantViewWindow* w = self.Get()) w->Callback_UpgradeNow();
  });
}

void PlantViewWindow::Callback_UpgradeNow() {
  Plant* plant = _targetPlant.Get();
  if (plant) plant->ForceUpgrade();
  // Unlike the normal path below, this one must not redraw yet; it locks both upgrade controls and
  // leaves the redraw to the routine.
  if (plant && plant->IsUpgrading()) {
    // The timer is gone but the level has not risen yet: what the view shows must be what a
    // press does, so it redraws once the new level and price are there.
    if (leaf::Button* b = _upgradeButton.Get()) b->interactable = false;
    if (leaf::GameObject* u = _upgradeNowButton.Get()) u->SetActive(false);
    StartRoutine(Coroutine_RedrawWhenUpgraded());
    return;
  }
  Redraw();
  RedrawTimer();
}

void PlantViewWindow::Sell() {
  if (_saleStarted) return;
  // The first press turns the control into a question, and a second press before the timeout
  // sells. CantInteractWithPlant is tested at both, since it may change in between.
  if (!SellPending) {
    Analytics::OnPressButton.Raise("Delete", CantInteractWithPlant);
    if (CantInteractWithPlant || !_targetPlant) return;
    // One stray tap never loses a plant: the first press only asks.
    SetSellPending(true);
    return;
  }
  Plant* plant = _targetPlant.Get();
  if (CantInteractWithPlant || !plant) {
    SetSellPending(false);
    return;
  }
  // The view stays up for half a second while the plant goes: one sale pays once. The question
  // stays on the control until the view closes.
  SellPending = false;
  // The flag and the timeout are cleared by hand because SetSellPending(false) would also put the
  // normal controls back. A timeout left running would do the same in the middle of the sale.
  if (sell_timeout_) StopRoutine(sell_timeout_);
  sell_timeout_ = {};
  // Blocks upgrading, moving, repotting and a second sale until Show opens the view again.
  _saleStarted = true;
  if (leaf::Button* b = _upgradeButton.Get()) b->interactable = false;
  // Paid before plant->Sell(), while the type and level that set the reward can still be read from
  // the plant.
  Saves::AddGold(Configuration::Formulas::GetPlantSellReward(plant->MyType, plant->Level));
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  plant->Sell();
  Invoke([this] { Callback_Sale(); }, 0.5);
}

// Switches the sell control between its normal place and the question spread across the row.
// Callers use it with false to reset the view, so it must work whether or not a question is up.
void PlantViewWindow::SetSellPending(bool pending) {
  SellPending = pending;
  // An earlier countdown is stopped first, or it could cancel a newer question too soon.
  if (sell_timeout_) StopRoutine(sell_timeout_);
  sell_timeout_ = {};
  if (pending) sell_timeout_ = StartRoutine(Coroutine_SellTimeout());
  // The question is long: the control spreads over the row, where move and pots stood.
  leaf::Button* b = _sellButton.Get();
  if (auto* rect = b ? b->GetComponent<leaf::RectTransform>() : nullptr) {
    // The normal place is read once, on the first call. Only this method stretches the control, so
    // that first reading is the unstretched one; reading it later could save the stretched size as
    // normal.
    if (!sell_place_read_) {
      sell_place_ = {rect->anchoredPosition, rect->sizeDelta};
      sell_place_read_ = true;
    }
    const leaf::RectTransform* pots =
        _potsButton ? _potsButton->GetComponent<leaf::RectTransform>() : nullptr;
    if (pending && pots) {
      // Spans from the sell control's left edge to the right edge of the pots control, taking
      // positions as centres. With sell at -200 and pots at 200, both 180 wide, the edges are -290
      // and 290, so the control sits at 0 and is 580 wide.
      const float left = sell_place_.at.x - sell_place_.size.x * 0.5f;
      const float right = pots->anchoredPosition.x + pots->sizeDelta.x * 0.5f;
      rect->anchoredPosition = {(left + right) * 0.5f, sell_place_.at.y};
      rect->sizeDelta = {right - left, sell_place_.size.y};
    } else {
      rect->anchoredPosition = sell_place_.at;
      rect->sizeDelta = sell_place_.size;
    }
  }
  // The stretched control covers the place of these two, so they are hidden while it asks.
  if (leaf::GameObject* o = _moveButton.Get()) o->SetActive(!pending);
  if (leaf::GameObject* o = _potsButton.Get()) o->SetActive(!pending);
  if (leaf::GameObject* o = _sellValue.Get()) o->SetActive(!pending);
  if (leaf::GameObject* o = _sellAskCoin.Get()) o->SetActive(pending);
  if (leaf::TextLabel* l = _sellLabel.Get())
    if (auto* r = l->GetComponent<leaf::RectTransform>()) {
      // Alone on the control while it asks; above what selling pays otherwise.
      // Across the control's width, however a narrow sheet squeezes it, clear of its sides.
      const float y = pending ? 0.5f : 1.0f;
      // The anchors span the control's full width, so the x of sizeDelta is a change to that width
      // and not a width of its own: with a padding of 10, a 300 wide control gives a 280 wide
      // label.
      r->anchorMin = {0.0f, y};
      r->anchorMax = {1.0f, y};
      r->anchoredPosition = pending ? glm::vec2{0, 0} : glm::vec2{0, -45};
      r->sizeDelta = {-2 * layout::kCaptionPadding, pending ? 130.0f : 70.0f};
    }
  // Comes last because the sell label's text depends on SellPending, set at the top.
  DrawTexts();
}

leaf::Routine PlantViewWindow::Coroutine_SellTimeout() {
  co_await leaf::Wait(kSellConfirmSeconds);
  // The handle is cleared before the call, because SetSellPending stops the routine it names, and
  // that would be this one while it is still running.
  sell_timeout_ = {};
  SetSellPending(false);
}

void PlantViewWindow::Callback_Sale() {
  Hide();
}

void PlantViewWindow::Move() {
  if (_saleStarted) return;
  // The press is reported even when it is refused, with the refusal flag passed along.
  Analytics::OnPressButton.Raise("Move", CantInteractWithPlant);
  if (CantInteractWithPlant) return;
  // The view is about to close: the registry runs the move.
  if (Interface* ui = Interface::Instance()) move_worker_ = ui->StartRoutine(Coroutine_MovePlant());
}

leaf::Routine PlantViewWindow::Coroutine_MovePlant() {
  leaf::Ref<PlantZone> chosen;
  // Set before Hide, so that there is no moment when the view is closed and the move not yet known
  // to Interface::OnPickZone.
  PlantMoving = true;
  Hide();
  // Hide has just brought the shop buttons back and may have done the same for the reward icons,
  // so both are hidden again after it, not before.
  if (GameWindow* hud = Interface::Hud()) hud->ShowRewardIcons(false);
  Interface::ShowShopButtons(false);
  if (leaf::GameObject* m = _movePanel.Get()) m->SetActive(true);
  if (Plant* plant = _targetPlant.Get()) {
    plant->ShowOutline(true);
    if (Level* level = CurrentLevel()) {
      level->ShowAvailablePlantZones(*plant);
      if (CameraManager* c = CameraManager::Instance())
        c->FrameSpots(level->ZonesFor(*plant, true), true);
      // With nowhere else to go the prompt says so, rather than ask for a green spot that is
      // the plant's own.
      bool elsewhere = false;
      // The plant's own zone can be in this list, so it is left out of the count. If it is the
      // sole entry and 2 zones are for sale, the prompt is "move_no_spot"; with none for sale it
      // is "move_no_spot_to_buy".
      for (const PlantZone* z : level->ZonesFor(*plant))
        elsewhere = elsewhere || z != plant->RackPlantZone.Get();
      const char* key = elsewhere                   ? "move_hint"
                        : level->ZonesForSale() > 0 ? "move_no_spot"
                                                    : "move_no_spot_to_buy";
      if (auto* hint = _moveHintLabel ? _moveHintLabel->GetComponent<LocalizedLabel>() : nullptr)
        hint->SetKey("Windows", key);
    }
  }

  // A tap on a spot that does not qualify is ignored and the wait starts again. Apart from a valid
  // choice, CancelMove is what ends it, by stopping the routine.
  while (!chosen) {
    leaf::Ref<PlantZone> tapped;
    co_await WaitForZoneTap(&tapped);
    Plant* plant = _targetPlant.Get();
    PlantZone* zone = tapped.Get();
    // As a placement: a bought spot that takes this plant (its own included). A spot still
    // for sale is bought first; a move there would give it away.
    if (plant && zone && zone->MyStatus != PlantZone::Status::Locked &&
        zone->GetStatusByPlant(*plant) == PlantZone::Status::Available)
      chosen = zone;
  }

  Plant* plant = _targetPlant.Get();
  PlantZone* zone = chosen.Get();
  if (plant && zone) {
    // The old zone is emptied before the new one is filled. The player may pick the plant's own
    // spot, and in the other order the plant would be cleared from the zone it had just been
    // given.
    if (PlantZone* old = plant->RackPlantZone.Get()) old->ClearPlant();
    zone->SetPlant(plant);
    plant->RackPlantZone = zone;
    // A zone without a root of its own takes the plant directly under its object. Zeroing the
    // local position and angles then sets the plant at that parent's origin.
    leaf::GameObject* root = zone->PlantRoot() ? zone->PlantRoot() : &zone->gameObject();
    plant->transform().SetParent(&root->transform(), false);
    plant->transform().SetLocalPosition({0, 0, 0});
    plant->transform().SetLocalEulerAngles({0, 0, 0});
  }
  // The routine is about to finish by itself, so its handle is dropped and no later cancel tries
  // to stop it.
  move_worker_ = {};
  EndMove();
  Saves::UpdateData();
}

void PlantViewWindow::CancelMove() {
  if (!PlantMoving) return;
  // Stopped before the cleanup; a routine still waiting for a tap could otherwise move the plant
  // after the move was called off.
  if (Interface* ui = Interface::Instance(); ui && move_worker_) ui->StopRoutine(move_worker_);
  move_worker_ = {};
  EndMove();  // nothing moved, nothing to save
}

// The shared end of a finished and a cancelled move: it takes back what Coroutine_MovePlant put
// up. The view itself stays closed.
void PlantViewWindow::EndMove() {
  if (Plant* plant = _targetPlant.Get()) plant->ShowOutline(false);
  if (Level* level = CurrentLevel()) level->ShowPlantZones(false);
  if (CameraManager* c = CameraManager::Instance()) c->EndFramingSpots();
  PlantMoving = false;
  if (leaf::GameObject* m = _movePanel.Get()) m->SetActive(false);
  Interface::ShowShopButtons(true);
  if (GameWindow* hud = Interface::Hud()) hud->ShowRewardIcons(true);
}

void PlantViewWindow::OpenPots() {
  if (_saleStarted) return;
  Analytics::OnPressButton.Raise("Pots", CantInteractWithPlant);
  if (CantInteractWithPlant) return;
  // The view stays open underneath, which is why PotsWindow::Use redraws it after a change.
  if (Interface* ui = Interface::Instance())
    if (PotsWindow* pots = ui->Windows().Pots.Get()) pots->Show(_targetPlant.Get());
}

// ---- PotsWindow ----

void PotsWindow::Show(Plant* plant) {
  // Set before the rows are built, because PotItem::Set draws the row at once and its "in use"
  // mark is read from this plant.
  TargetPlant = plant;
  // The rows are built on the first showing and kept; a root that already has children is left
  // alone. A row's index in the pot data becomes its id.
  if (leaf::GameObject* root = _itemsRoot.Get(); root && root->childCount() == 0) {
    const auto& pots = Configuration::Data().Pots;
    for (size_t i = 0; i < pots.size(); ++i)
      if (leaf::GameObject* o = leaf::Resources::Instantiate("Prefabs/Interface/PotItem", root))
        if (auto* item = o->GetComponent<PotItem>()) item->Set(pots[i], static_cast<int32_t>(i));
  }
  WindowCore::Show();
}

void PotsWindow::Use(Pot::Type pot) {
  Plant* plant = TargetPlant.Get();
  if (!plant) return;
  // The pot is changed before the save and the redraws, so that they see the new one.
  plant->SetPot(pot);
  Saves::UpdateData();
  SoundEffects::Play(SoundEffects::Repot);
  if (Interface* ui = Interface::Instance())
    if (PlantViewWindow* view = ui->Windows().PlantView.Get(); view && view->Opened())
      view->Redraw();  // the income line shows the new pot's bonus
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
}

// ---- PotItem ----

void PotItem::OnCreate() {
  Actions::OnGemsRedraw.Add(this, &PotItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Add(this, &PotItem::OnLocaleChanged);
}

// Mirrors OnCreate, so neither event is left calling a row that is gone.
void PotItem::OnDestroy() {
  Actions::OnGemsRedraw.Remove(this, &PotItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Remove(this, &PotItem::OnLocaleChanged);
}

void PotItem::OnLocaleChanged(const leaf::Locale&) {
  if (isActiveAndEnabled()) Redraw();
}

bool PotItem::_opened() const {
  // The first pot, id 0, is open to everyone, whatever the save says.
  return _id == 0 || Saves::PotStatus::IsPotOpened(_info.Type);
}

bool PotItem::used() const {
  // The row holds no link to its plant: it goes through the registry to the pots window and its
  // target. A gap anywhere on the way means not in use.
  Interface* ui = Interface::Instance();
  PotsWindow* pots = ui ? ui->Windows().Pots.Get() : nullptr;
  const Plant* plant = pots ? pots->TargetPlant.Get() : nullptr;
  const Pot* pot = plant ? plant->MyPot.Get() : nullptr;
  return pot && pot->MyType == _info.Type;
}

void PotItem::Set(const Configuration::PotInfoPreset& info, int32_t id) {
  _id = id;
  _info = info;
  Redraw();
}

void PotItem::Redraw() {
  const bool open = _opened();
  const bool in_use = used();
  // The pot's name in the player's language, as the plants' names are.
  if (leaf::TextLabel* l = _titleLabel.Get())
    l->text = _info.Title.empty() ? std::string() : Texts::Text("Pots", _info.Title);
  if (leaf::TextLabel* l = _incomeLabel.Get()) {
    // Not rounded, unlike the plant view's line: a multiplier of 1.125 gives 12.5, and the point
    // is then swapped for the player's decimal mark, as in "12,5". A whole number has no point and
    // is left as it is.
    std::string bonus = leaf::Format("{}", (_info.IncomeMult - 1.0f) * 100.0f);
    if (const size_t dot = bonus.find('.'); dot != std::string::npos)
      bonus.replace(dot, 1, Culture::Current().decimal);
    l->text = Texts::Format("Windows", "pot_income", {bonus});
  }
  if (leaf::TextLabel* l = _originLabel.Get()) {
    l->text = Texts::Text("Windows", "pot_from_chest");
    l->gameObject().SetActive(!open);
  }
  if (leaf::Image* i = _iconHolder.Get()) i->overrideSprite = _info.Icon;
  // An unopened pot shows the locked panel and cannot be pressed. An open one shows either the
  // used panel or the opened panel, depending on whether this plant stands in it.
  if (leaf::Button* b = _buyButton.Get()) b->interactable = open;
  if (leaf::GameObject* p = _usedPanel.Get()) p->SetActive(in_use);
  if (leaf::GameObject* p = _lockedPanel.Get()) p->SetActive(!open);
  if (leaf::GameObject* p = _openedPanel.Get()) p->SetActive(open && !in_use);
  if (auto* own = GetComponent<leaf::Button>()) own->interactable = open;
  if (leaf::Image* i = _iconHolder.Get())
    if (auto* b = i->GetComponent<leaf::Button>()) b->interactable = open;
}

void PotItem::Use() {
  if (Interface* ui = Interface::Instance())
    if (PotsWindow* pots = ui->Windows().Pots.Get()) pots->Use(_info.Type);
  // Redrawn after the window has changed the plant's pot, so this row can pick up its used mark.
  Redraw();
}

// Pairs the names used in error messages with the fields a builder has to fill, in the form
// CheckControls walks through. The table is made on the first call and shared by later ones.
const ControlTable& PlantViewWindow::Controls() {
  static const ControlTable table = {
      Control("upgradeButton", &PlantViewWindow::_upgradeButton),
      Control("upgradePriceLabel", &PlantViewWindow::_upgradePriceLabel),
      Control("maxPanel", &PlantViewWindow::_maxPanel),
      Control("pricePanel", &PlantViewWindow::_pricePanel),
      Control("levelLabel", &PlantViewWindow::_levelLabel),
      Control("timerValue", &PlantViewWindow::_timerValue),
      Control("timerPanel", &PlantViewWindow::_timerPanel),
      Control("upgradeNowButton", &PlantViewWindow::_upgradeNowButton),
      Control("backPosition", &PlantViewWindow::_backPosition),
      Control("sellIncomeLabel", &PlantViewWindow::_sellIncomeLabel),
      Control("incomeLabel", &PlantViewWindow::_incomeLabel),
      Control("nameLabel", &PlantViewWindow::_nameLabel),
      Control("potLabel", &PlantViewWindow::_potLabel),
      Control("sellLabel", &PlantViewWindow::_sellLabel),
      Control("movePanel", &PlantViewWindow::_movePanel),
      Control("moveHintLabel", &PlantViewWindow::_moveHintLabel),
      // Bound to the method of that name; it stands over the room, outside the closed view.
      Control("CancelMove", &PlantViewWindow::_cancelMoveButton)};
  return table;
}

const ControlTable& PotsWindow::Controls() {
  static const ControlTable table = {Control("itemsRoot", &PotsWindow::_itemsRoot)};
  return table;
}

const ControlTable& PotItem::Controls() {
  static const ControlTable table = {Control("titleLabel", &PotItem::_titleLabel),
                                     Control("incomeLabel", &PotItem::_incomeLabel),
                                     Control("iconHolder", &PotItem::_iconHolder),
                                     Control("buyButton", &PotItem::_buyButton),
                                     Control("lockedPanel", &PotItem::_lockedPanel),
                                     Control("openedPanel", &PotItem::_openedPanel),
                                     Control("usedPanel", &PotItem::_usedPanel),
                                     Control("originLabel", &PotItem::_originLabel)};
  return table;
}
