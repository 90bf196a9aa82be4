#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "localization/localized_text.hpp"
#include "platform/function.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"
#include "state/configuration.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"

class BuildingPoint;

// The building shop: the furniture offers of one category under three tabs, build mode (the
// room highlights what can be built and the player taps the piece) and, for the sunbeam catcher,
// a question once it stands at its spot. Likes are taken only when the build is done or
// confirmed.
class BuildingWindow : public WindowCore {
 public:
  using Category = world_enums::BuildingCategory;
  using Type = world_enums::BuildingType;

  bool CanClose() const override;

  leaf::Ref<leaf::GameObject> _showButton;
  leaf::Ref<leaf::GameObject> _windowRoot;
  leaf::Ref<leaf::GameObject> _itemsRoot;
  leaf::Ref<leaf::GameObject> _buildQuestionPopup;
  leaf::Ref<leaf::GameObject> _cancelButton;
  leaf::Function<void()> _buildCallback;
  Type _currentType = Type::None;
  Category _currentCategory = Category::Rack;
  leaf::Ref<BuildingPoint> _currentPoint;
  // The tabs in category order (Rack, Stand, Decoration); found among the children when unset.
  std::vector<leaf::Ref<leaf::Toggle>> _tabs;
  leaf::Ref<leaf::ScrollView> _scroll;
  int32_t _pendingPrice = 0;  // of the piece being bought, checked again when it is tapped

  // Build mode is on.
  bool CancelButtonActive() const;
  bool QuestionOpen() const;

  void Show() override;
  void Hide() override;
  void ForceHide() { WindowCore::Hide(); }
  void ShowButton(bool active);
  void ChangeType(int id);
  void RedrawItems();
  void TryToBuild(Category category, Type type, leaf::Function<void()> callback);
  void BuildPopupClick(bool build);
  void SetShelfToRack(leaf::Function<void()> callback);
  void BuildRack(leaf::Function<void()> callback);
  void BuildStand(world_enums::StandType type, leaf::Function<void()> callback);
  void CancelBuild();
  void PopupYes() { BuildPopupClick(true); }
  void PopupNo() { BuildPopupClick(false); }

  static const ControlTable& Controls();

 private:
  leaf::Routine Coroutine_SetShelf(leaf::Function<void()> callback);
  leaf::Routine Coroutine_BuildRack(leaf::Function<void()> callback);
  leaf::Routine Coroutine_BuildStand(world_enums::StandType type, leaf::Function<void()> callback);
  // The end of every build: the likes, the save document, and the window closing.
  void FinishBuild(const leaf::Function<void()>& callback);
  bool StillAffordable();
  void TakeTabs();
  void RedrawTabs();
  void HideAllHighlights();
};

class BuildingItem : public leaf::Component, public IcorutineRunner {
 public:
  leaf::Ref<leaf::TextLabel> _titleLabel;
  leaf::Ref<leaf::TextLabel> _descLabel;
  leaf::Ref<leaf::TextLabel> _priceLabel;
  leaf::Ref<leaf::Image> _iconHolder;
  leaf::Ref<leaf::Button> _buyButton;
  leaf::Ref<leaf::GameObject> _lockedPanel;
  leaf::Ref<leaf::GameObject> _openedPanel;
  std::string _stringTableCollectionName = "Building";
  leaf::Ref<leaf::Component> _runner;
  Configuration::BuildingInfoPreset _info;
  std::shared_ptr<LocalizaText> _titleLabelLocalization;
  std::shared_ptr<LocalizaText> _descLabelLocalization;

  leaf::Component* Runner() const override { return _runner.Get(); }
  leaf::Button* BuyButton() const { return _buyButton.Get(); }
  bool _opened() const { return CanBuy(_info.Category, _info.Type); }

  void Set(const Configuration::BuildingInfoPreset& info);
  void Redraw();
  void Buy();
  void Callback_Buy();
  // Something of this kind is left to build in the room.
  static bool CanBuy(world_enums::BuildingCategory category, world_enums::BuildingType type);
  static const ControlTable& Controls();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnLocaleChanged(const leaf::Locale&) {
    if (isActiveAndEnabled() && !_info.Title.empty()) Redraw();
  }
};
