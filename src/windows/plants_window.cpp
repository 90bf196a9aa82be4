#include "windows/plants_window.hpp"

#include <fmt/format.h>

#include "hud/hud.hpp"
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
  Velmo::Analytics::Analytics::OnPressButton.Raise("Plants", CantOpen);
  if (CantOpen) return;
  if (!_scroll) {
    auto found = gameObject().GetComponentsInChildren<leaf::ScrollView>(true);
    if (!found.empty()) _scroll = found.front();
  }
  if (leaf::ScrollView* s = _scroll.Get()) s->SetEnabled(Saves::TutorialStep() != 0);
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
  WindowCore::Show();
}

void PlantsWindow::Hide() {
  if (Saves::TutorialStep() == 0 || CantClose) return;
  WindowCore::Hide();
  Interface::ShowShopButtons(true);
}

void PlantsWindow::ShowButton(bool active) {
  if (leaf::GameObject* b = _showButton.Get()) b->SetActive(active);
}

bool PlantsWindow::PlantQuestionOpen() const {
  leaf::GameObject* c = _cancelPlantButton.Get();
  return c && c->activeSelf();
}

void PlantsWindow::SetPlantToRack(Plant::Type plant, std::function<void()> setCallback) {
  _setPlantWorker = StartRoutine(Coroutine_SetPlant(plant, std::move(setCallback)));
}

leaf::Routine PlantsWindow::Coroutine_SetPlant(Plant::Type plant,
                                               std::function<void()> setCallback) {
  leaf::Ref<PlantZone> chosen;
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(false);
  if (leaf::GameObject* c = _cancelPlantButton.Get()) c->SetActive(true);
  Level* level = CurrentLevel();
  if (plant == Plant::Type::Plant_7) {
    leaf::Log::Info("Выбрана монстерра");
    // Only a type and a level for the zones' rules; it never enters the scene.
    Plant probe;
    probe.MyType = Plant::Type::Plant_7;
    probe.Level = 0;
    if (level) level->ShowAvailablePlantZones(probe);
  } else if (level) {
    level->ShowPlantZones(true);
  }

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

  PlantZone* zone = chosen.Get();
  leaf::GameObject* root = zone->PlantRoot() ? zone->PlantRoot() : &zone->gameObject();
  leaf::GameObject* o = leaf::Resources::Instantiate("Prefabs/Plant", root);
  Plant* placed = o ? o->GetComponent<Plant>() : nullptr;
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
  level = CurrentLevel();
  if (level) level->dailyTasks.Observe(*placed);
  if (level) level->ShowPlantZones(false);
  if (leaf::GameObject* c = _cancelPlantButton.Get()) c->SetActive(false);
  if (setCallback) setCallback();
  Velmo::Analytics::Analytics::OnPlantBought.Raise(Configuration::Data().GetPlantInfo(plant).Title);
  Hide();
}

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
}

// ---- PlantItem ----

void PlantItem::OnCreate() {
  Actions::OnGemsRedraw.Add(this, &PlantItem::Redraw);
  _runner = static_cast<leaf::Component*>(this);
}

void PlantItem::OnEnable() {
  if (!_info.Title.empty()) Redraw();
}

void PlantItem::OnDestroy() {
  Actions::OnGemsRedraw.Remove(this, &PlantItem::Redraw);
}

bool PlantItem::_opened() const {
  return int64_t{_id} <= int64_t{Saves::LastOpenedPlant()} + 1;  // a stored INT32_MAX must not wrap
}

void PlantItem::Set(const Configuration::PlantInfoPreset& info, int32_t id) {
  _id = id;
  _info = info;
  _runner = static_cast<leaf::Component*>(this);
  _titleLabelLocalization = std::make_shared<LocalizaText>(
      _titleLabel.Get(), _stringTableCollectionName, info.Title, this);
  Redraw();
}

void PlantItem::Redraw() {
  if (_titleLabelLocalization) _titleLabelLocalization->RedrawLocalizedString();
  if (leaf::TextLabel* l = _incomeLabel.Get()) l->text = fmt::format("+{}/sec", _info.BaseIncome);
  if (leaf::TextLabel* l = _priceLabel.Get())
    l->text = Velmo::UI::Tools::UITools::ToMoneyFormat(_info.Price);
  if (leaf::Image* i = _iconHolder.Get()) i->overrideSprite = _info.Icon;
  ShowShopItemOpen(*this, _iconHolder.Get(), _buyButton.Get(), _lockedPanel.Get(),
                   _openedPanel.Get(), _opened(), Saves::Gold() >= _info.Price);
}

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
  if (Saves::LastOpenedPlant() < _id) Saves::LastOpenedPlant() = _id;
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  Saves::UpdateData();
}

const ControlTable& PlantsWindow::Controls() {
  static const ControlTable table = {
      Control("windowRoot", &PlantsWindow::_windowRoot),
      Control("cancelPlantButton", &PlantsWindow::_cancelPlantButton),
      Control("showButton", &PlantsWindow::_showButton),
      Control("itemsRoot", &PlantsWindow::_itemsRoot)};
  return table;
}

const ControlTable& PlantItem::Controls() {
  static const ControlTable table = {Control("titleLabel", &PlantItem::_titleLabel),
                                     Control("incomeLabel", &PlantItem::_incomeLabel),
                                     Control("priceLabel", &PlantItem::_priceLabel),
                                     Control("iconHolder", &PlantItem::_iconHolder),
                                     Control("buyButton", &PlantItem::_buyButton),
                                     Control("lockedPanel", &PlantItem::_lockedPanel),
                                     Control("openedPanel", &PlantItem::_openedPanel)};
  return table;
}
