#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/event.hpp"
#include "platform/game_object.hpp"
#include "platform/render_types.hpp"
#include "platform/screen.hpp"
#include "platform/text_layout.hpp"
#include "platform/tween.hpp"

namespace leaf {

class Canvas;

// A rectangle laid out inside its parent's rectangle. Units are canvas units (reference pixels on
// a screen canvas), y grows upwards, and a rectangle's own space has its origin at its pivot.
// The object's local scale scales the rectangle around its pivot; rotation is not used.
class RectTransform : public Component {
 public:
  struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
  };

  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // Stretches over the whole parent (anchors 0..1, no size delta).
  void Stretch();
  // Anchored at one point of the parent with a fixed size.
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});

  Rect rect() const;  // in its own space
  glm::vec2 size() const { return rect().size; }
  // A point of its own space in the root canvas's space (origin at the canvas's bottom left for a
  // screen canvas, at the canvas's pivot for a world canvas).
  glm::vec2 ToCanvas(glm::vec2 local) const;
  Canvas* rootCanvas() const;
  RectTransform* parentRect() const;

  // The four corners on the screen in pixels (origin top left): bottom-left, top-left, top-right,
  // bottom-right. World canvases are projected through the main camera.
  std::array<glm::vec2, 4> ScreenCorners() const;
  // The axis-aligned bounds of the corners.
  ScreenRect ScreenBounds() const;
  glm::vec2 ScreenCenter() const;
};

// The root of a tree of widgets. A screen canvas covers the screen and is scaled so that the
// 1080x1920 portrait reference fits inside it, but never so small that a unit is less than
// kMinCssPerUnit CSS pixels: on a short landscape phone or a small one the canvas is smaller than
// the reference instead, and the layouts make room. A world canvas is a rectangle (its
// RectTransform's size, in canvas units scaled by the object's transform) placed in the room.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };
  RenderMode renderMode = RenderMode::ScreenSpace;
  // Higher draws later, on top, and is hit first. Equal orders follow the hierarchy.
  int sortingOrder = 0;

  static constexpr glm::vec2 kReference{1080.0f, 1920.0f};
  // 130 units (a finger's target) stay 44 CSS pixels and 42 units (small text) 14.
  static constexpr float kMinCssPerUnit = 44.0f / 130.0f;
  // Screen pixels per canvas unit on a screen canvas.
  static float ScreenScale();
  // The size of a screen canvas in canvas units.
  static glm::vec2 ScreenCanvasSize();
  // Reference pixels (origin top left, as scripts give them) to screen pixels and back.
  static glm::vec2 ReferenceToScreen(glm::vec2 reference);
  static glm::vec2 ScreenToReference(glm::vec2 screen);

  glm::vec2 CanvasToScreen(glm::vec2 canvas_point) const;
  // Every enabled canvas on an active object, in drawing order. The root canvases are the first
  // canvas (enabled or not) on each path down through active objects; what is below one is its own.
  static std::vector<Canvas*> All();
  static void All(std::vector<Canvas*>& into);  // reuses into's room
  // The enabled root canvases, in hierarchy order, put in drawing order: All, for a caller that
  // found them on a walk of its own.
  static void Order(std::vector<Canvas*>& canvases);
};

// Something drawn on a canvas. A raycast target takes pointer hits and so blocks what is under it.
class Graphic : public Component {
 public:
  Color color = colors::kWhite;
  bool raycastTarget = true;
  // The colour it is drawn with: its own colour, dimmed by a non-interactable control.
  Color DrawColor() const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Sprites are named: "" is a plain panel, "icon:<name>" a vector icon of the draw list,
  // anything else a named sprite the page draws (or a panel in its colour when it has none).
  std::string sprite;
  std::optional<std::string> overrideSprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  float cornerRadius = 0.0f;  // canvas units
  Color outlineColor = colors::kClear;
  float outlineWidth = 0.0f;

  const std::string& activeSprite() const { return overrideSprite ? *overrideSprite : sprite; }
  void SetFillAmount(float amount);
};

class TextLabel : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  TextLabel() { raycastTarget = false; }

  std::string text;
  float fontSize = 48.0f;  // canvas units
  // A text too long for the box is drawn smaller, down to this size (0: fontSize, never
  // smaller), and wrapped at spaces when wrap is on; it never spills out of the box.
  float minFontSize = 0.0f;
  bool wrap = true;
  Align alignment = Align::Center;
  // The font and its shared material; an instance material of its own overrides the shared one.
  std::shared_ptr<FontAsset> font;
  std::shared_ptr<Material> fontSharedMaterial;
  std::shared_ptr<Material> fontMaterial;
  // Outline used when the material sets none.
  float outlineWidth = 0.0f;  // fraction of the font size, as "_OutlineWidth" is
  Color outlineColor = colors::kBlack;

  // A new font brings its own material: materials set for the old font are dropped.
  void SetFont(std::shared_ptr<FontAsset> asset);
  const Material* ActiveMaterial() const;
  float EffectiveOutlineWidth() const;
  Color EffectiveOutlineColor() const;
  std::string_view FontFamily() const;
  // The text as drawn in a box of width x height screen pixels, at scale screen pixels per unit.
  // Kept until one of them changes: labels are drawn every frame and mostly stay the same.
  const FittedText& Fitted(float scale, float width, float height) const;

 private:
  struct FitKey {
    std::string text, family;
    float size = -1, min = -1, scale = -1, width = -1, height = -1;
    bool wrap = true;
  };
  mutable FitKey fit_key_;
  mutable FittedText fitted_;
};

// Takes taps. A non-interactable control draws dimmed and ignores them.
class Selectable : public Component {
 public:
  bool interactable = true;
  bool IsInteractable() const;  // interactable and no group above says otherwise
 protected:
  friend class UiSystem;
  virtual void OnTap() {}

 public:
  // Enter or Space on the focused control, or Escape on a cancel control: a tap by other means.
  void OnTapFromKeyboard() { OnTap(); }
};

class Button : public Selectable {
 public:
  Event<> onClick;
  // Runs the click as a tap would, without the hit test (for tests of game code only).
  void Click() { OnTap(); }

 protected:
  void OnTap() override { onClick.Raise(); }
};

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Ref<GameObject> graphic;  // shown while on
  bool isOn() const { return is_on_; }
  void SetIsOn(bool on, bool notify = true);

 protected:
  void OnTap() override { SetIsOn(!is_on_); }
  void OnEnable() override;

 private:
  bool is_on_ = false;
};

// Marks a control as the way back of what it belongs to (a close, cancel or "not now" control):
// Escape presses the top-most one the player could tap.
class CancelControl : public Component {};

// Keeps whatever is under it from being hit or drawn outside its rectangle.
class RectMask : public Component {};

// Children of its content move when the pointer drags inside the viewport (its own rectangle,
// which also masks them). The normalized position is 0 at the start (left, bottom) and 1 at the
// end (right, top); a list that fits has nothing to scroll.
class ScrollView : public Component {
 public:
  Ref<RectTransform> content;
  bool horizontal = false;
  bool vertical = true;
  Event<glm::vec2> onValueChanged;

  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  // Moves the content by a drag of delta canvas units, kept within its range.
  void Scroll(glm::vec2 delta);

 private:
  glm::vec2 Range() const;
};

// Stacks the active children from the top, each at its own height, and makes its own rectangle
// as tall as the stack (the content of a vertical list).
class VerticalLayoutGroup : public Component {
 public:
  float padding = 0.0f;
  float spacing = 0.0f;
  // The children are as wide as the group, less its padding at both sides.
  bool childControlWidth = false;
  void Apply();

 protected:
  void OnLateUpdate() override { Apply(); }
};

// Groups of widgets that can be switched off as a whole for taps.
class CanvasGroup : public Component {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  float alpha = 1.0f;
};

// A window coming up: it fades in over the room from its first frame, and its sheet slides up
// into place; with reduced motion it only fades. It works through a canvas group on its own
// object (added if missing) and an offset it puts on the sheet and takes off again.
class WindowIntro : public Component {
 public:
  Ref<RectTransform> sheet;
  float distance = 90.0f;  // canvas units the sheet rises
  float duration = 0.25f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Apply(float p);
  float time_ = 0.0f;
  bool playing_ = false;
  float offset_ = 0.0f;  // what is on the sheet's position now
};

// The axis-aligned screen rectangle of four screen corners.
ScreenRect CornerBounds(const std::array<glm::vec2, 4>& corners);

// One drawn or hit-tested widget, in drawing order.
struct UiItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  std::array<glm::vec2, 4> corners;  // screen pixels, as RectTransform::ScreenCorners
  std::optional<ScreenRect> clip;    // screen pixels
  float alpha = 1.0f;                // from canvas groups above
  bool hittable = true;
};

// The event system: which widget is under the pointer, and where taps go.
//
// A tap goes to the top-most raycast target under the pointer: to the nearest control at or above
// it, when that control is interactable; nothing under it is reached. A press becomes a tap when
// it is released over the same control; a press that drags a scroll view scrolls it instead.
class UiSystem {
 public:
  static void Process();  // after the input of the frame is applied

  static std::vector<UiItem> Collect();
  static void Collect(std::vector<UiItem>& into);  // reuses into's room
  // The same, of canvases as Canvas::All gives them.
  static void Collect(std::vector<UiItem>& into, const std::vector<Canvas*>& canvases);
  static Graphic* RaycastTop(glm::vec2 screen);
  static bool IsPointerOverUI();
  static bool IsOverUI(glm::vec2 screen);
  // The control a tap at this point would reach (nullptr: none, or not interactable).
  static Selectable* TapTarget(glm::vec2 screen);
  // Screen pixels a press may move and still be a tap.
  static float DragThreshold();
  // The control a finger is on now, pressed down and not yet released (nullptr: none).
  static Selectable* Pressed();

  // The keyboard's side. Tab moves the focus along the controls a tap could reach now, in drawing
  // order (Shift+Tab back); Enter and Space press the focused one; Escape presses the top-most
  // reachable cancel control. The focus shows (FocusRing) from the first Tab until the pointer
  // goes down.
  static Selectable* Focused();
  static bool FocusVisible();
  static void SetFocus(Selectable* control);
  // The controls a tap could reach now (not hidden, not covered, interactable), drawing order.
  static std::vector<Selectable*> Reachable();
  static bool Reaches(Selectable& control);
  // Screen bounds of the focused control, when the ring shows.
  static std::optional<ScreenRect> FocusRing();
};

// Tweens on widgets.
Tween DOSize(RectTransform& rect, glm::vec2 to, float duration);
Tween DOAnchorPos(RectTransform& rect, glm::vec2 to, float duration);
Tween DOFillAmount(Image& image, float to, float duration);
Tween DOColor(Graphic& graphic, Color to, float duration);
Tween DOFade(Graphic& graphic, float alpha, float duration);

}  // namespace leaf
