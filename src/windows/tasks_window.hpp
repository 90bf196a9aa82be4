#pragma once
#include <memory>
#include <string>

#include "localization/localized_text.hpp"
#include "platform/function.hpp"
#include "platform/ui.hpp"
#include "state/task.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"

// The daily tasks: one item per task of the level, built on the first show. A completed task's
// claim button pays its likes; while the tutorial's first stage runs the list neither scrolls nor
// closes through Hide.
class TasksWindow : public WindowCore {
 public:
  bool CanClose() const override;
  leaf::Ref<leaf::GameObject> _windowRoot;
  leaf::Ref<leaf::GameObject> _showButton;
  leaf::Ref<leaf::GameObject> _itemsRoot;
  leaf::Ref<leaf::ScrollView> _scroll;

  void Show() override;
  void Hide() override;
  void ForceHide() { WindowCore::Hide(); }
  void ShowButton(bool active);
  static const ControlTable& Controls();
};

class TaskItem : public leaf::Component, public IcorutineRunner {
 public:
  leaf::Ref<leaf::TextLabel> _titleLabel;
  leaf::Ref<leaf::TextLabel> _priceLabel;
  leaf::Ref<leaf::Button> _buyButton;
  leaf::Ref<leaf::TextLabel> _curentCountLabel;
  leaf::Ref<leaf::TextLabel> _maxCountLabel;
  leaf::Ref<leaf::RectTransform> _iconObject;
  leaf::Ref<leaf::RectTransform> _iconObject2;
  leaf::Ref<leaf::Image> fillImage;
  leaf::Ref<leaf::GameObject> _lockedPanel;
  leaf::Ref<leaf::GameObject> _openedPanel;
  std::string _stringTableCollectionName = "Tasks";
  leaf::Ref<leaf::Component> _runner;
  std::shared_ptr<Task> _task;
  std::shared_ptr<LocalizaText> _titleLabelLocalization;

  leaf::Component* Runner() const override { return _runner.Get(); }
  leaf::Button* BuyButton() const { return _buyButton.Get(); }

  void Set(std::shared_ptr<Task> task);
  void Redraw();
  void SetProgress(float progress);
  void Buy();
  static const ControlTable& Controls();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnLocaleChanged(const leaf::Locale&) {
    if (isActiveAndEnabled() && _task) Redraw();
  }
  // Flies an icon from where it stands to the HUD's likes counter; `arrived` runs when it lands.
  void Fly(leaf::RectTransform& icon, leaf::Function<void()> arrived);
};
