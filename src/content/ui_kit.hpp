#pragma once
// Small builders for the game's widgets. Sizes are canvas units: the 1080-wide reference, about
// 2.8 units to a CSS pixel on a 390-wide phone, so a 44 px touch target is 122 units and 14 px
// text is 39 units.
#include <string>

#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace content::ui {

inline constexpr float kMinTarget = 130.0f;
inline constexpr float kSmallText = 42.0f;
inline constexpr float kText = 50.0f;
inline constexpr float kTitleText = 66.0f;

// Anchors of a parent's rectangle.
inline constexpr glm::vec2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f}, kRight{1.0f, 0.5f};

inline const leaf::Color kInk{0.22f, 0.27f, 0.18f, 1};
inline const leaf::Color kSoftInk{0.42f, 0.46f, 0.36f, 1};
inline const leaf::Color kPaper{0.99f, 0.97f, 0.92f, 1};
inline const leaf::Color kCard{1, 1, 1, 1};
inline const leaf::Color kGreen{0.33f, 0.6f, 0.34f, 1};
inline const leaf::Color kGold{0.96f, 0.74f, 0.2f, 1};
inline const leaf::Color kRed{0.82f, 0.38f, 0.32f, 1};
inline const leaf::Color kBlue{0.35f, 0.55f, 0.8f, 1};
inline const leaf::Color kDim{0.1f, 0.14f, 0.1f, 0.5f};
inline const leaf::Color kPot{0.78f, 0.5f, 0.36f, 1};
inline const leaf::Color kNotice{1.0f, 0.93f, 0.74f, 1};
inline const leaf::Color kLockedTag{0.92f, 0.9f, 0.85f, 1};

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
// A rounded button with a centred caption.
leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, Words caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out = nullptr);
// A rounded button whose caption its window writes (a price), or a tester's own (the debug
// panel's command names).
leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, const std::string& caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out = nullptr);
// A round button that shows an icon.
leaf::Button* IconButton(leaf::GameObject* parent, const char* name, const char* icon,
                         glm::vec2 anchor, glm::vec2 at, float size, leaf::Color color,
                         leaf::Color icon_color);
// A child stretched over its parent and kept inside the screen's safe area.
leaf::GameObject* SafeArea(leaf::GameObject* parent);
// A sheet that rises from the bottom of the safe area.
leaf::GameObject* Sheet(leaf::GameObject* parent, float height);
// A vertical list in a masked, draggable viewport; returns the content that holds the items.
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
