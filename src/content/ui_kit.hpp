#pragma once
// Small builders for the game's widgets. Sizes are canvas units: the 1080-wide reference, about
// 2.8 units to a CSS pixel on a 390-wide phone, so a 44 px touch target is 122 units and 14 px
// text is 39 units.
#include <string>
#include <vector>

#include "platform/function.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"
#include "tools/screen_layout.hpp"

class WindowCore;

namespace content::ui {

inline constexpr float kMinTarget = 130.0f;
inline constexpr float kCaptionPadding = layout::kCaptionPadding;
inline constexpr float kSmallText = 42.0f;
inline constexpr float kText = 50.0f;
inline constexpr float kTitleText = 66.0f;

// Anchors of a parent's rectangle.
inline constexpr glm::vec2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f}, kRight{1.0f, 0.5f};

// Deep enough that white captions on the coloured controls and soft ink on paper keep a contrast
// of 4.5:1; a light control (gold) takes ink instead.
inline const leaf::Color kInk{0.22f, 0.27f, 0.18f, 1};
inline const leaf::Color kSoftInk{0.29f, 0.32f, 0.25f, 1};
inline const leaf::Color kPaper{0.99f, 0.97f, 0.92f, 1};
inline const leaf::Color kCard{1, 1, 1, 1};
inline const leaf::Color kGreen{0.2f, 0.45f, 0.22f, 1};
inline const leaf::Color kGold{0.96f, 0.74f, 0.2f, 1};
inline const leaf::Color kRed{0.68f, 0.24f, 0.2f, 1};
inline const leaf::Color kBlue{0.2f, 0.38f, 0.65f, 1};
inline const leaf::Color kPink{0.72f, 0.2f, 0.38f, 1};
inline const leaf::Color kClay{0.6f, 0.34f, 0.22f, 1};
inline const leaf::Color kGrey{0.45f, 0.44f, 0.4f, 1};
// Fills that ink is written over: a tab that is on, a progress bar.
inline const leaf::Color kLightGreen{0.62f, 0.82f, 0.52f, 1};
inline const leaf::Color kDim{0.1f, 0.14f, 0.1f, 0.5f};
inline const leaf::Color kPot = kClay;  // deep enough for a white caption
inline const leaf::Color kNotice{1.0f, 0.93f, 0.74f, 1};
inline const leaf::Color kLockedTag{0.92f, 0.9f, 0.85f, 1};

// A window's close control, shown disabled while its window would not close (the guide holds
// some open): a close that looked live and did nothing left players tapping it.
class ClosesWhenItCan : public leaf::Component {
 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  // Found once: a window's controls stay in it.
  leaf::Ref<leaf::Button> button_;
  leaf::Ref<WindowCore> window_;
  float icon_alpha_ = -1.0f;  // the cross's own, read once
};

// An icon and a label beside it, centred together in their parent whatever the label says (a
// reward's amount or name): the icon stands `gap` left of the label's text.
class CentredPair : public leaf::Component {
 public:
  leaf::Ref<leaf::RectTransform> icon;
  leaf::Ref<leaf::TextLabel> label;
  float gap = 24.0f;

 protected:
  void OnLateUpdate() override;

 private:
  std::string laid_out_;  // the text it was laid out for
  bool laid_ = false;
};

// Lays out what it sits on from the size of its parent's rectangle, whenever that size or the
// screen's changes (a phone turned, a window resized): the rule is the builder's. A rule for a
// widget on a control of fixed size reads the screen's shape itself (Canvas::ScreenCanvasSize).
class Adapt : public leaf::Component {
 public:
  leaf::Function<void(leaf::RectTransform& self, glm::vec2 parent_size)> rule;

 protected:
  void OnEnable() override { Apply(true); }
  void OnLateUpdate() override { Apply(false); }

 private:
  void Apply(bool always);
  glm::vec2 seen_{-1.0f}, seen_screen_{-1.0f};
};

// Keeps the children of a box laid out for designWidth inside it when the box is narrower: their
// places and widths across shrink in proportion, so nothing spills over the box's edges. Round and
// square controls keep their size (a finger's target), and children stretched across follow the
// box by their anchors anyway.
class Squeeze : public leaf::Component {
 public:
  float designWidth = 1040.0f;
  // Moves a child to another place across, as laid out for designWidth.
  void MoveAcross(leaf::RectTransform& child, float x);

 protected:
  void OnLateUpdate() override;

 private:
  struct Design {
    leaf::Ref<leaf::RectTransform> rect;
    float x, width;
  };
  std::vector<Design> design_;
  float applied_ = 1.0f;
};

// Stands in the middle of its row alone, and moves aside for a partner while the partner shows.
class ShareRow : public leaf::Component {
 public:
  leaf::Ref<leaf::GameObject> partner;
  float alone = 0.0f, beside = 0.0f;  // places across, as laid out for the box's design width

 protected:
  void OnLateUpdate() override;

 private:
  int shown_ = -1;
};

// Room kept at the top of the screen for the counters: sheets stop below it.
inline constexpr float kTopReserve = layout::kTopReserve;
// The screen is wide enough for a sheet beside the room rather than over it.
bool Landscape(glm::vec2 size);

// An object with a rectangle anchored at one point of its parent.
leaf::GameObject* Rect(leaf::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 at,
                       glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
// An object stretched over its parent.
leaf::GameObject* Fill(leaf::GameObject* parent, const char* name);
leaf::Image* Panel(leaf::GameObject* o, leaf::Color color, float radius = 0.0f, bool blocks = true);
// What a player reads: an entry of a string table, shown in the selected language.
struct Words {
  const char* table;
  const char* key;
};
// A label. Every label follows the language's font; one made with Words shows that entry, one
// made with a text shows what its window writes into it (numbers, or "" until it does).
leaf::TextLabel* Text(leaf::GameObject* parent, const char* name, Words words, float size,
                      leaf::Color color, glm::vec2 anchor, glm::vec2 at, glm::vec2 box,
                      leaf::TextLabel::Align align = leaf::TextLabel::Align::Center);
leaf::TextLabel* Text(leaf::GameObject* parent, const char* name, const std::string& text,
                      float size, leaf::Color color, glm::vec2 anchor, glm::vec2 at, glm::vec2 box,
                      leaf::TextLabel::Align align = leaf::TextLabel::Align::Center);
// Puts a button's caption across its whole width less the padding at both sides (so a squeezed
// button keeps it clear of its sides), `y` up from the anchor at height `at` (0 bottom, 1 top).
void StretchAcross(leaf::RectTransform& caption, float at, float y, float height);
// A rounded button with a centred caption.
leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, Words caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out = nullptr);
// A rounded button whose caption its window writes (a price), or a tester's own (the debug
// panel's command names).
leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, const std::string& caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out = nullptr);

// The way back while placing, moving or building, with the prompt of what to tap above it
// (the label returned through `prompt_label`): over the room's middle on an upright phone; at
// the right on one lying on its side, where the spots are otherwise, the prompt narrower and
// taller. Escape presses it.
leaf::Button* PromptedCancel(leaf::GameObject* parent, const char* name, Words cancel, Words prompt,
                             leaf::TextLabel** prompt_label = nullptr);
// A round button that shows an icon.
leaf::Button* IconButton(leaf::GameObject* parent, const char* name, const char* icon,
                         glm::vec2 anchor, glm::vec2 at, float size, leaf::Color color,
                         leaf::Color icon_color);
// A child stretched over its parent and kept inside the screen's safe area.
leaf::GameObject* SafeArea(leaf::GameObject* parent);
// A sheet that rises from the bottom of the safe area, as tall as height allows under the
// counters; on a landscape screen it stands at the right, beside the room.
leaf::GameObject* Sheet(leaf::GameObject* parent, float height);
// A vertical list in a masked, draggable viewport; returns the content that holds the items.
// The viewport keeps its margins to the parent's edges as the parent changes size, and the items
// are as wide as the viewport.
leaf::GameObject* List(leaf::GameObject* parent, glm::vec2 at, glm::vec2 size);
// A card of a list: icon on the left, title and a second line beside it.
void Card(leaf::GameObject& root, leaf::Image** icon, leaf::TextLabel** title,
          leaf::TextLabel** line);
// Makes a label show an entry of a string table from now on.
leaf::TextLabel* Say(leaf::TextLabel* label, Words words);
// A tap on the dimmed room around a window's sheet or box: a clear layer over the dim, under
// everything the window builds after it. The caller binds it to the method of the window's own
// close control, so it closes exactly where that control would.
leaf::Button* TapOutside(leaf::GameObject* dimmed);
// A window's root: stretched over the screen, kept inside the safe area, inactive.
leaf::GameObject* WindowRoot(leaf::GameObject* parent, const char* name);

}  // namespace content::ui
