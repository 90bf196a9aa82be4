#pragma once
#include <cstdint>

#include "platform/localization.hpp"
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
  leaf::Ref<leaf::TextLabel> _incomeLabel;  // the plant's gold a second
  leaf::Ref<leaf::TextLabel> _nameLabel;
  leaf::Ref<leaf::TextLabel> _potLabel;  // the pot it wears and its bonus
  // Selling takes a second press within kSellConfirmSeconds: the first turns the sell control
  // into its question (wide, over the move and pots controls, which hide meanwhile).
  leaf::Ref<leaf::Button> _sellButton;
  leaf::Ref<leaf::TextLabel> _sellLabel;
  leaf::Ref<leaf::GameObject> _sellValue;    // what selling pays, with its coin
  leaf::Ref<leaf::GameObject> _sellAskCoin;  // the question's coin
  leaf::Ref<leaf::GameObject> _moveButton;
  leaf::Ref<leaf::GameObject> _potsButton;
  // Move mode, over the room while the view is closed: its prompt and its way out.
  leaf::Ref<leaf::GameObject> _movePanel;
  leaf::Ref<leaf::GameObject> _cancelMoveButton;
  leaf::Ref<leaf::TextLabel> _moveHintLabel;
  static constexpr double kSellConfirmSeconds = 3.0;
  bool PlantMoving = false;
  bool CantInteractWithPlant = false;
  leaf::Ref<Plant> _targetPlant;
  bool _saleStarted = false;
  bool SellPending = false;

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
  // Move mode's cancel control: the plant stays where it stood.
  void CancelMove();
  void OpenPots();
  static const ControlTable& Controls();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  using WindowCore::Show;
  // The texts of the view, in the selected language.
  void DrawTexts();
  void SetSellPending(bool pending);
  void EndMove();
  void OnLocaleChanged(const leaf::Locale& locale);
  leaf::Routine Coroutine_SellTimeout();
  leaf::RoutineHandle sell_timeout_;
  leaf::RoutineHandle move_worker_;
  struct Place {
    glm::vec2 at{0.0f}, size{0.0f};
  };
  Place sell_place_;
  bool sell_place_read_ = false;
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
  leaf::Ref<leaf::TextLabel> _originLabel;  // a locked pot: where it comes from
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

 private:
  void OnLocaleChanged(const leaf::Locale& locale);
};
