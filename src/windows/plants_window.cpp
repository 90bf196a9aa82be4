/*
 * Fills the plant shop with one row per configured plant and carries a purchase from the buy
 * button to a plant standing in a zone. A row's Buy hands its type and a callback to the window,
 * whose placement routine takes the spot the shop was opened for or waits for a tap, creates the
 * plant, charges the gold and loads it. The callback then raises the saved progress, which decides
 * which rows are open. While the routine waits, the list root is hidden and the cancel button
 * shown, and each way out has to undo the zone colours and the camera framing.
 */
#include "windows/plants_window.hpp"

#include <algorithm>
#include <vector>

#include "camera/camera_manager.hpp"
#include "hud/hud.hpp"
#include "localization/localized_text.hpp"
#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"
#include "tools/ui_tools.hpp"
#include "windows/shop_item.hpp"
#include "windows/zone_tap.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"

using Velmo::Saves::Saves;

// ---- PlantsWindow ----

void PlantsWindow::Show() {
  // Raised before the CantOpen check, so refused presses are reported too, with the flag telling
  // them apart.
  Velmo::Analytics::Analytics::OnPressButton.Raise("Plants", CantOpen);
  if (CantOpen) return;
  // The control table does not bind _scroll, so it is looked up among the children and then kept
  // for later shows.
  if (!_scroll) {
    auto found = gameObject().GetComponentsInChildren<leaf::ScrollView>(true);
    if (!found.empty()) _scroll = found.front();
  }
  // A plain opening drops a spot left from an earlier one. ShowFor relies on this order and stores
  // its zone after Show returns.
  _forZone = nullptr;
  // Rows are built while the root has no children, so later shows reuse them. The index becomes
  // the row's id, which _opened compares with the saved progress: the order of Plants is the order
  // in which they open.
  if (leaf::GameObject* root = _itemsRoot.Get(); root && root->childCount() == 0) {
    const auto& plants = Configuration::Data().Plants;
    for (size_t i = 0; i < plants.size(); ++i)
      if (leaf::GameObject* o = leaf::Resources::Instantiate("Prefabs/Interface/PlantItem", root))
        if (auto* item = o->GetComponent<PlantItem>())
          item->Set(plants[i], static_cast<int32_t>(i));
  }
  if (leaf::GameObject* c = _cancelPlantButton.Get()) c->SetActive(false);
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(true);
  Interface::ShowShopButtons(false);
  RedrawSpots();
  WindowCore::Show();
  // Comes last because it reads the rows' buy buttons and the list that RedrawSpots has just
  // resized.
  ScrollToFirstBuyable();
}

// Show clears _forZone, so the zone is stored afterwards, and not at all when CantOpen kept the
// window shut.
void PlantsWindow::ShowFor(PlantZone* zone) {
  Show();
  if (Opened()) _forZone = zone;
}

// Walks the rows from the top, remembering the latest open one and stopping at the first whose buy
// button is awake. If none is awake, the last open row remains the target.
void PlantsWindow::ScrollToFirstBuyable() {
  leaf::ScrollView* scroll = _scroll.Get();
  leaf::GameObject* root = _itemsRoot.Get();
  leaf::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!scroll || !root || !content) return;
  // Rows may have been created in this same call, so the layout is applied now; their positions
  // are read below.
  if (auto* layout = root->GetComponent<leaf::VerticalLayoutGroup>()) layout->Apply();
  const leaf::RectTransform* row = nullptr;
  for (size_t i = 0; i < root->childCount(); ++i) {
    const leaf::GameObject* o = root->child(i);
    const PlantItem* item = o->destroying() ? nullptr : o->GetComponent<PlantItem>();
    if (!item || !item->_opened()) continue;
    row = o->GetComponent<leaf::RectTransform>();
    if (const leaf::Button* b = item->BuyButton(); b && b->interactable) break;
  }
  if (!row) return;
  const float padding = 10.0f;  // the list's own, above its first row
  // The amount is relative to where the content already stands. With a row at y -310 and the
  // content at 100 it is 310 - 10 - 100 = 200.
  scroll->Scroll({0.0f, -row->anchoredPosition.y - padding - content->anchoredPosition.y});
}

void PlantsWindow::OnCreate() {
  leaf::Localization::SelectedLocaleChanged().Add(this, &PlantsWindow::OnLocaleChanged);
}

void PlantsWindow::OnDestroy() {
  leaf::Localization::SelectedLocaleChanged().Remove(this, &PlantsWindow::OnLocaleChanged);
}

void PlantsWindow::OnLocaleChanged(const leaf::Locale&) {
  if (Opened()) RedrawSpots();
}

// Without a level this answers false, so the notice stays hidden.
bool PlantsWindow::NoFreeSpot() const {
  const Level* level = CurrentLevel();
  return level && !level->HasFreeZone(Plant::Type::None);
}

void PlantsWindow::RedrawSpots() {
  const bool none = NoFreeSpot();
  if (leaf::GameObject* n = _noSpotNotice.Get()) n->SetActive(none);
  if (leaf::TextLabel* l = _noSpotLabel.Get(); l && none) {
    // Two texts: one for when the room still has zones for sale, the other for when there is
    // nothing left to buy either.
    const Level* level = CurrentLevel();
    l->text = Texts::Text(
        "Windows", level && level->ZonesForSale() > 0 ? "plant_no_spot" : "plant_no_spot_to_buy");
  }
  // The list gives the notice its top rows while it shows.
  leaf::ScrollView* scroll = _scroll.Get();
  auto* rect = scroll ? scroll->GetComponent<leaf::RectTransform>() : nullptr;
  leaf::GameObject* notice = _noSpotNotice.Get();
  auto* notice_rect = notice ? notice->GetComponent<leaf::RectTransform>() : nullptr;
  if (!rect || !notice_rect) return;
  // The list's own place is measured once, before the first shift. Later calls start from these
  // values, so repeated redraws do not push the list further down each time.
  if (!list_measured_) {
    list_top_ = rect->anchoredPosition.y;
    list_height_ = rect->sizeDelta.y;
    list_measured_ = true;
  }
  // With a notice 80 high the room is 100: a list at top -100 and height 800 moves to -200 and
  // shrinks to 700, which keeps its lower part in place. Without the notice both return to the
  // measured values.
  const float room = none ? notice_rect->sizeDelta.y + 20.0f : 0.0f;
  rect->anchoredPosition.y = list_top_ - room;
  rect->sizeDelta.y = list_height_ - room;
}

// The spot is forgotten whatever the answer, so it serves one purchase attempt. A null result
// makes the placement routine ask for a tap instead.
PlantZone* PlantsWindow::KeptSpotFor(Plant::Type plant) {
  PlantZone* spot = _forZone.Get();
  _forZone = nullptr;
  Level* level = CurrentLevel();
  if (!spot || !level || spot->MyStatus != PlantZone::Status::Available) return nullptr;
  // At tutorial step 0 the level's first zone is the one accepted, the same rule the tap loop
  // applies.
  if (Saves::TutorialStep() == 0 && spot != level->FirstZone()) return nullptr;
  Plant probe;
  probe.MyType = plant;
  probe.Level = 0;
  const std::vector<PlantZone*> allowed = level->ZonesFor(probe);
  return std::find(allowed.begin(), allowed.end(), spot) != allowed.end() ? spot : nullptr;
}

// Hide asks this and does nothing when refused; ForceHide goes past it.
bool PlantsWindow::CanClose() const {
  return Saves::TutorialStep() != 0 && !CantClose;
}

void PlantsWindow::Hide() {
  if (!CanClose()) return;
  _forZone = nullptr;
  WindowCore::Hide();
  Interface::ShowShopButtons(true);
}

void PlantsWindow::ShowButton(bool active) {
  if (leaf::GameObject* b = _showButton.Get()) b->SetActive(active);
}

// The cancel button doubles as the placement flag: it is on while the routine waits for a tap, and
// a purchase for a kept spot never turns it on.
bool PlantsWindow::PlantQuestionOpen() const {
  leaf::GameObject* c = _cancelPlantButton.Get();
  return c && c->activeSelf();
}

// The handle is kept so that CancelPlant can stop the routine during its wait.
void PlantsWindow::SetPlantToRack(Plant::Type plant, leaf::Function<void()> setCallback) {
  _setPlantWorker = StartRoutine(Coroutine_SetPlant(plant, std::move(setCallback)));
}

// Finds a zone, then creates, pays for and loads the plant in one go. The parameters are taken by
// value because the routine outlives the call that started it.
leaf::Routine PlantsWindow::Coroutine_SetPlant(Plant::Type plant,
                                               leaf::Function<void()> setCallback) {
  // Bought for the spot the shop was opened for: it goes there, with no spot to choose.
  leaf::Ref<PlantZone> chosen = KeptSpotFor(plant);
  Level* level = CurrentLevel();
  // A kept spot skips this whole block: the list stays up, no zones light and the camera is not
  // moved.
  if (!chosen) {
    if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(false);
    if (leaf::GameObject* c = _cancelPlantButton.Get()) c->SetActive(true);
    // Only a type and a level for the zones' rules; it never enters the scene.
    Plant probe;
    probe.MyType = plant;
    probe.Level = 0;
    if (plant == Plant::Type::Plant_7) {
      leaf::Log::Info("Выбрана монстерра");
      // Green only where it may go: a zone still for sale keeps its own colour.
      if (level) level->ShowPlacementZones(probe);
    } else if (level) {
      level->ShowPlantZones(true);
    }
    if (CameraManager* c = CameraManager::Instance(); c && level)
      c->FrameSpots(level->ZonesFor(probe));
  }

  // A tap counts when the zone is free and was also last coloured as free. For Plant_7 this passes
  // over a free zone that was not lit for it, and the wait goes on.
  while (!chosen) {
    leaf::Ref<PlantZone> tapped;
    co_await WaitForZoneTap(&tapped);
    PlantZone* zone = tapped.Get();
    if (!zone || zone->MyStatus != PlantZone::Status::Available ||
        zone->LastColorStatus != PlantZone::Status::Available)
      continue;
    if (Saves::TutorialStep() == 0 && (!CurrentLevel() || zone != CurrentLevel()->FirstZone()))
      continue;
    chosen = zone;
  }

  // Nothing suspends between the choice and this point, so the zone just checked is still the one
  // used.
  PlantZone* zone = chosen.Get();
  leaf::GameObject* root = zone->PlantRoot() ? zone->PlantRoot() : &zone->gameObject();
  leaf::GameObject* o = leaf::Resources::Instantiate("Prefabs/Plant", root);
  Plant* placed = o ? o->GetComponent<Plant>() : nullptr;
  // Tested before the payment, so a missing template costs no gold.
  if (!placed) {
    leaf::Log::Error("The plant template \"Prefabs/Plant\" is missing; nothing was bought");
    EndPlacement();
    co_return;
  }
  // Paid in the frame the plant stands; a refused payment (a stale control) places nothing.
  if (!Saves::SpendGold(Configuration::Data().GetPlantInfo(plant).Price)) {
    leaf::GameObject::Destroy(o);
    EndPlacement();
    co_return;
  }
  o->transform().SetLocalPosition({0, 0, 0});
  o->transform().SetLocalEulerAngles({0, 0, 0});
  placed->Load(plant, Pot::Type::Pot_0, zone);

  RaiseTaskCompleted(TaskType::BuyPlant);
  leaf::Log::Info("Установили цветок в PlantWindow");
  // Read again, since the wait for a tap may have lasted many frames after the first read.
  level = CurrentLevel();
  if (level) level->dailyTasks.Observe(*placed);
  // The same cleanup as EndPlacement, but the list root is left as it is; Show turns it on at the
  // next opening.
  if (level) level->ShowPlantZones(false);
  if (CameraManager* c = CameraManager::Instance()) c->EndFramingSpots();
  if (leaf::GameObject* c = _cancelPlantButton.Get()) c->SetActive(false);
  // Runs before Hide, so the progress is raised and passed to Saves before the window closes.
  if (setCallback) setCallback();
  Velmo::Analytics::Analytics::OnPlantBought.Raise(Configuration::Data().GetPlantInfo(plant).Title);
  Hide();
}

// Refused at tutorial step 0. The routine is stopped before the cleanup, or it would go on waiting
// and take the next tap on a zone as a purchase.
void PlantsWindow::CancelPlant() {
  if (Saves::TutorialStep() == 0) return;
  if (_setPlantWorker) StopRoutine(_setPlantWorker);
  EndPlacement();
}

// Back to the list with nothing placed. The placement routine itself ends this way too, so this
// never stops it.
void PlantsWindow::EndPlacement() {
  _setPlantWorker = {};
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(true);
  if (leaf::GameObject* c = _cancelPlantButton.Get()) c->SetActive(false);
  if (Level* level = CurrentLevel()) level->ShowPlantZones(false);
  if (CameraManager* c = CameraManager::Instance()) c->EndFramingSpots();
  RedrawSpots();
}

// ---- PlantItem ----

void PlantItem::OnCreate() {
  // A row's buy button depends on the gold held, so it redraws on this event. Both subscriptions
  // are taken back in OnDestroy.
  Actions::OnGemsRedraw.Add(this, &PlantItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Add(this, &PlantItem::OnLocaleChanged);
  _runner = static_cast<leaf::Component*>(this);
}

void PlantItem::OnLocaleChanged(const leaf::Locale&) {
  // An empty title means Set has not filled the row yet. A row that is inactive now catches up in
  // OnEnable.
  if (isActiveAndEnabled() && !_info.Title.empty()) Redraw();
}

void PlantItem::OnEnable() {
  if (!_info.Title.empty()) Redraw();
}

void PlantItem::OnDestroy() {
  Actions::OnGemsRedraw.Remove(this, &PlantItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Remove(this, &PlantItem::OnLocaleChanged);
}

// The next plant after the furthest one bought is open as well: with a saved 2, ids 0 to 3 are
// open and 4 is locked.
bool PlantItem::_opened() const {
  return int64_t{_id} <= int64_t{Saves::LastOpenedPlant()} + 1;  // a stored INT32_MAX must not wrap
}

void PlantItem::Set(const Configuration::PlantInfoPreset& info, int32_t id) {
  _id = id;
  _info = info;
  // Filled before the row hands itself to LocalizaText below, because Runner() answers from it.
  _runner = static_cast<leaf::Component*>(this);
  _titleLabelLocalization = std::make_shared<LocalizaText>(
      _titleLabel.Get(), _stringTableCollectionName, info.Title, this);
  Redraw();
}

void PlantItem::Redraw() {
  const bool open = _opened();
  if (_titleLabelLocalization) _titleLabelLocalization->RedrawLocalizedString();
  if (leaf::TextLabel* l = _incomeLabel.Get()) {
    // What the plant pays at level 1 in the pot it comes in, in the plant view's own form.
    const int32_t paid =
        Configuration::Formulas::GetPlantGoldReward(_info.Type, 1, Pot::Type::Pot_0);
    const float every = Configuration::Formulas::GetPlantIncomeTime(_info.Type);
    l->text = Texts::Format("Windows", "plant_income",
                            {Velmo::UI::Tools::UITools::ToRateFormat(paid, every)});
    l->gameObject().SetActive(open);  // a locked row says instead what opens it
  }
  const std::string price = Velmo::UI::Tools::UITools::ToMoneyFormat(_info.Price);
  if (leaf::TextLabel* l = _priceLabel.Get()) l->text = price;
  if (leaf::TextLabel* l = _lockedPriceLabel.Get()) l->text = price;
  if (leaf::TextLabel* l = _unlockLabel.Get(); l && !open) {
    // The plant before this one in the list: buying it opens this one.
    const auto& plants = Configuration::Data().Plants;
    // Row 3 names plants[2]. The test on _id keeps row 0 from wrapping round to a huge index.
    const size_t before = _id > 0 ? static_cast<size_t>(_id) - 1 : 0;
    l->text = before < plants.size() ? Texts::Text("Plants", "buy_first_" + plants[before].Title)
                                     : std::string();
  }
  if (leaf::Image* i = _iconHolder.Get()) i->overrideSprite = _info.Icon;
  // A plant with nowhere to stand is not sold: the shop's notice says what to do instead.
  const Level* level = CurrentLevel();
  // With no level there is no zone to ask about, and the price alone decides.
  const bool placeable = !level || level->HasFreeZone(_info.Type);
  ShowShopItemOpen(*this, _iconHolder.Get(), _buyButton.Get(), _lockedPanel.Get(),
                   _openedPanel.Get(), open, Saves::Gold() >= _info.Price && placeable);
}

// Takes no gold itself; the placement routine does. The callback may run many frames later, so it
// holds a Ref and checks it before touching the row.
void PlantItem::Buy() {
  Interface* ui = Interface::Instance();
  PlantsWindow* window = ui ? ui->Windows().Plants.Get() : nullptr;
  if (!window) return;
  leaf::Ref<PlantItem> self = this;
  window->SetPlantToRack(_info.Type, [self] {
    if (PlantItem* item = self.Get()) item->Callback_Buy();
  });
}

void PlantItem::Callback_Buy() {
  // Progress never goes back: with a saved 4, buying plant 2 leaves 4, while buying plant 5 stores
  // 5 and opens 6.
  if (Saves::LastOpenedPlant() < _id) Saves::LastOpenedPlant() = _id;
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  Saves::UpdateData();
}

const ControlTable& PlantsWindow::Controls() {
  // Built on the first call and shared by all windows of the class, since it holds member pointers
  // and not objects.
  static const ControlTable table = {
      Control("windowRoot", &PlantsWindow::_windowRoot),
      Control("cancelPlantButton", &PlantsWindow::_cancelPlantButton),
      Control("showButton", &PlantsWindow::_showButton),
      Control("itemsRoot", &PlantsWindow::_itemsRoot),
      Control("noSpotNotice", &PlantsWindow::_noSpotNotice),
      Control("noSpotLabel", &PlantsWindow::_noSpotLabel)};
  return table;
}

const ControlTable& PlantItem::Controls() {
  static const ControlTable table = {Control("titleLabel", &PlantItem::_titleLabel),
                                     Control("incomeLabel", &PlantItem::_incomeLabel),
                                     Control("priceLabel", &PlantItem::_priceLabel),
                                     Control("iconHolder", &PlantItem::_iconHolder),
                                     Control("buyButton", &PlantItem::_buyButton),
                                     Control("lockedPanel", &PlantItem::_lockedPanel),
                                     Control("openedPanel", &PlantItem::_openedPanel),
                                     Control("lockedPriceLabel", &PlantItem::_lockedPriceLabel),
                                     Control("unlockLabel", &PlantItem::_unlockLabel)};
  return table;
}
