#pragma once
#include <functional>
#include <memory>
#include <string>

#include "localization/localized_text.hpp"
#include "platform/function.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"
#include "state/configuration.hpp"
#include "tasks/daily_tasks.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"
#include "world/plant.hpp"

// The plant shop: the list of plants, and placement mode, in which the bought plant waits for a
// tap on a free zone. Gold is taken only once the plant stands in its zone.
class PlantsWindow : public WindowCore, public IDailyTaskObservable {
 public:
  bool CanClose() const override;
  leaf::Ref<leaf::GameObject> _windowRoot;
  leaf::Ref<leaf::GameObject> _cancelPlantButton;
  leaf::Ref<leaf::GameObject> _showButton;
  leaf::Ref<leaf::GameObject> _itemsRoot;
  leaf::Ref<leaf::ScrollView> _scroll;
  leaf::RoutineHandle _setPlantWorker;
  // Above the list while no plant could be placed: why the buy buttons sleep and what to do.
  leaf::Ref<leaf::GameObject> _noSpotNotice;
  leaf::Ref<leaf::TextLabel> _noSpotLabel;

  // The free spot a tap on the room opened the shop for: the plant bought next goes straight
  // there. A plain opening is for no spot.
  leaf::Ref<PlantZone> _forZone;

  void Show() override;
  // Opens the shop for a free spot of the room.
  void ShowFor(PlantZone* zone);
  void Hide() override;
  void ForceHide() {
    _forZone = nullptr;
    WindowCore::Hide();
  }
  void ShowButton(bool active);
  bool PlantQuestionOpen() const;
  void SetPlantToRack(Plant::Type plant, leaf::Function<void()> setCallback);
  leaf::Routine Coroutine_SetPlant(Plant::Type plant, leaf::Function<void()> setCallback);
  void CancelPlant();
  // True while the room has no zone a bought plant could go to.
  bool NoFreeSpot() const;
  // Shows or hides the notice, and makes room for it above the list.
  void RedrawSpots();
  static const ControlTable& Controls();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void EndPlacement();
  // The list brought to its first row the player can buy now (else the last open one).
  void ScrollToFirstBuyable();
  // The spot kept for the purchase of `plant`, when it may still take it.
  PlantZone* KeptSpotFor(Plant::Type plant);
  void OnLocaleChanged(const leaf::Locale& locale);
  float list_top_ = 0.0f, list_height_ = 0.0f;
  bool list_measured_ = false;
};

class PlantItem : public leaf::Component, public IcorutineRunner {
 public:
  leaf::Ref<leaf::TextLabel> _titleLabel;
  leaf::Ref<leaf::TextLabel> _incomeLabel;
  leaf::Ref<leaf::TextLabel> _priceLabel;
  leaf::Ref<leaf::Image> _iconHolder;
  leaf::Ref<leaf::Button> _buyButton;
  leaf::Ref<leaf::GameObject> _lockedPanel;
  leaf::Ref<leaf::GameObject> _openedPanel;
  // On the locked panel: the price, and which plant opens this one.
  leaf::Ref<leaf::TextLabel> _lockedPriceLabel;
  leaf::Ref<leaf::TextLabel> _unlockLabel;
  std::string _stringTableCollectionName = "Plants";
  leaf::Ref<leaf::Component> _runner;
  int32_t _id = 0;
  Configuration::PlantInfoPreset _info;
  std::shared_ptr<LocalizaText> _titleLabelLocalization;

  leaf::Component* Runner() const override { return _runner.Get(); }
  leaf::Button* BuyButton() const { return _buyButton.Get(); }
  static const ControlTable& Controls();
  bool _opened() const;

  void Set(const Configuration::PlantInfoPreset& info, int32_t id);
  void Redraw();
  void Buy();
  void Callback_Buy();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnLocaleChanged(const leaf::Locale& locale);
};
