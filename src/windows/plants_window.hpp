#pragma once
#include <functional>
#include <memory>
#include <string>

#include "localization/localized_text.hpp"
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
  leaf::Ref<leaf::GameObject> _windowRoot;
  leaf::Ref<leaf::GameObject> _cancelPlantButton;
  leaf::Ref<leaf::GameObject> _showButton;
  leaf::Ref<leaf::GameObject> _itemsRoot;
  leaf::Ref<leaf::ScrollView> _scroll;
  leaf::RoutineHandle _setPlantWorker;

  void Show() override;
  void Hide() override;
  void ForceHide() { WindowCore::Hide(); }
  void ShowButton(bool active);
  bool PlantQuestionOpen() const;
  void SetPlantToRack(Plant::Type plant, std::function<void()> setCallback);
  leaf::Routine Coroutine_SetPlant(Plant::Type plant, std::function<void()> setCallback);
  void CancelPlant();
  static const ControlTable& Controls();

 private:
  void EndPlacement();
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
};
