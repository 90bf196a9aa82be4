#pragma once
#include <cstdint>

#include "platform/routine.hpp"
#include "platform/ui.hpp"
#include "state/configuration.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"
#include "world/plant.hpp"

// What a tap on a planted zone opens: the plant's level, upgrade price and timer, what selling
// pays, and the move and pots controls.
class PlantViewWindow : public WindowCore {
 public:
  leaf::Ref<leaf::Button> _upgradeButton;
  leaf::Ref<leaf::TextLabel> _upgradePriceLabel;
  leaf::Ref<leaf::GameObject> _maxPanel;
  leaf::Ref<leaf::GameObject> _pricePanel;
  leaf::Ref<leaf::TextLabel> _levelLabel;
  leaf::Ref<leaf::TextLabel> _timerValue;
  leaf::Ref<leaf::GameObject> _timerPanel;
  leaf::Ref<leaf::GameObject> _upgradeNowButton;
  leaf::Ref<leaf::GameObject> _backPosition;
  leaf::Ref<leaf::TextLabel> _sellIncomeLabel;
  leaf::Ref<leaf::TextLabel> _incomeLabel;  // the gold bubble, with the pot's bonus
  bool PlantMoving = false;
  bool CantInteractWithPlant = false;
  leaf::Ref<Plant> _targetPlant;
  bool _saleStarted = false;

  leaf::GameObject* BackPosition() const { return _backPosition.Get(); }
  bool _maxLevel() const;

  void Show(Plant* plant);
  void Hide() override;
  void Back();
  void Redraw();
  void RedrawTimer();
  void Upgrade();
  void UpgradeNow();
  void Callback_UpgradeNow();
  void Sell();
  void Callback_Sale();
  void Move();
  void OpenPots();
  static const ControlTable& Controls();

 protected:
  void OnCreate() override;

 private:
  using WindowCore::Show;
  leaf::Routine Coroutine_UpdateTimer();
  leaf::Routine Coroutine_RedrawWhenUpgraded();
  leaf::Routine Coroutine_MovePlant();
};

class PotsWindow : public WindowCore {
 public:
  leaf::Ref<leaf::GameObject> _itemsRoot;
  leaf::Ref<Plant> TargetPlant;

  void Show(Plant* plant);
  void Use(Pot::Type pot);
  static const ControlTable& Controls();

 private:
  using WindowCore::Show;
};

class PotItem : public leaf::Component {
 public:
  leaf::Ref<leaf::TextLabel> _titleLabel;
  leaf::Ref<leaf::TextLabel> _incomeLabel;
  leaf::Ref<leaf::Image> _iconHolder;
  leaf::Ref<leaf::Button> _buyButton;
  leaf::Ref<leaf::GameObject> _lockedPanel;
  leaf::Ref<leaf::GameObject> _openedPanel;
  leaf::Ref<leaf::GameObject> _usedPanel;
  int32_t _id = 0;
  Configuration::PotInfoPreset _info;

  bool _opened() const;
  bool used() const;
  void Set(const Configuration::PotInfoPreset& info, int32_t id);
  void Redraw();
  void Use();
  static const ControlTable& Controls();

 protected:
  void OnCreate() override;
  void OnEnable() override { Redraw(); }
  void OnDestroy() override;
};
