#pragma once
#include "platform/effects.hpp"
#include "platform/ui.hpp"
#include "windows/interface.hpp"
#include "windows/window_controls.hpp"

class PlantZone;

// Offers a zone that is still for sale; the buy control glows and pulses when it is affordable.
class BuyZoneWindow : public WindowCore {
 public:
  static constexpr int32_t kZonePrice = 500;

  leaf::Ref<leaf::Button> _buyButton;
  leaf::Ref<leaf::TextLabel> _priceLabel;
  leaf::Ref<PlantZone> _targetZone;
  leaf::Ref<leaf::ShineEffect> _buyButtonShiny;
  leaf::Ref<leaf::Animator> _buyButtonAnimator;

  void Show(PlantZone* zone);
  void Buy();
  void Cancel() { Hide(); }
  static const ControlTable& Controls();

 private:
  using WindowCore::Show;
};

// Fits its rectangle into the part of the screen that notches and rounded corners leave free.
class SafeAreaContainer : public leaf::Component {
 public:
  leaf::Ref<leaf::RectTransform> _rectTransform;
  void UpdateArea();

 protected:
  void OnCreate() override;
  // A phone turned on its side or a browser window resized moves the insets: follow them.
  void OnEnable() override { UpdateArea(); }
  void OnLateUpdate() override;

 private:
  leaf::ScreenRect seen_{};
  int seen_w_ = 0, seen_h_ = 0;
};
