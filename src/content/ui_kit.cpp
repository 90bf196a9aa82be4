#include "content/ui_kit.hpp"

#include "localization/localized_text.hpp"
#include "windows/buy_zone_window.hpp"

namespace content::ui {

leaf::GameObject* Rect(leaf::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 at,
                       glm::vec2 size, glm::vec2 pivot) {
  leaf::GameObject* o = leaf::GameObject::Create(name, parent);
  o->AddComponent<leaf::RectTransform>()->Place(anchor, at, size, pivot);
  return o;
}

leaf::GameObject* Fill(leaf::GameObject* parent, const char* name) {
  leaf::GameObject* o = leaf::GameObject::Create(name, parent);
  o->AddComponent<leaf::RectTransform>()->Stretch();
  return o;
}

leaf::Image* Panel(leaf::GameObject* o, leaf::Color color, float radius, bool blocks) {
  auto* img = o->AddComponent<leaf::Image>();
  img->color = color;
  img->cornerRadius = radius;
  img->raycastTarget = blocks;
  return img;
}

leaf::TextLabel* Text(leaf::GameObject* parent, const char* name, const std::string& text,
                      float size, leaf::Color color, glm::vec2 anchor, glm::vec2 at, glm::vec2 box,
                      leaf::TextLabel::Align align) {
  leaf::GameObject* o = Rect(parent, name, anchor, at, box);
  auto* label = o->AddComponent<leaf::TextLabel>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  label->alignment = align;
  o->AddComponent<LocalizedLabel>();
  return label;
}

leaf::TextLabel* Text(leaf::GameObject* parent, const char* name, Words words, float size,
                      leaf::Color color, glm::vec2 anchor, glm::vec2 at, glm::vec2 box,
                      leaf::TextLabel::Align align) {
  return Say(Text(parent, name, std::string(), size, color, anchor, at, box, align), words);
}

leaf::TextLabel* Say(leaf::TextLabel* label, Words words) {
  if (!label) return nullptr;
  auto* bound = label->GetComponent<LocalizedLabel>();
  if (!bound) bound = label->gameObject().AddComponent<LocalizedLabel>();
  bound->SetKey(words.table, words.key);
  return label;
}

leaf::Button* TapOutside(leaf::GameObject* dimmed) {
  leaf::GameObject* o = Fill(dimmed, "Outside");
  // First among the window's children, so the sheet drawn after it takes its own taps.
  o->transform().SetSiblingIndex(0);
  Panel(o, leaf::colors::kClear);
  return o->AddComponent<leaf::Button>();
}

leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, const std::string& caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out) {
  leaf::GameObject* o = Rect(parent, name, anchor, at, size);
  Panel(o, color, size.y * 0.5f);
  auto* button = o->AddComponent<leaf::Button>();
  leaf::GameObject* t = Fill(o, "Text");
  auto* label = t->AddComponent<leaf::TextLabel>();
  label->text = caption;
  label->fontSize = kText;
  label->color = {1, 1, 1, 1};
  t->AddComponent<LocalizedLabel>();
  if (caption_out) *caption_out = label;
  return button;
}

leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, Words caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out) {
  leaf::TextLabel* label = nullptr;
  leaf::Button* button = MakeButton(parent, name, std::string(), anchor, at, size, color, &label);
  Say(label, caption);
  if (caption_out) *caption_out = label;
  return button;
}

leaf::Button* IconButton(leaf::GameObject* parent, const char* name, const char* icon,
                         glm::vec2 anchor, glm::vec2 at, float size, leaf::Color color,
                         leaf::Color icon_color) {
  leaf::GameObject* o = Rect(parent, name, anchor, at, {size, size});
  Panel(o, color, size * 0.5f);
  auto* button = o->AddComponent<leaf::Button>();
  leaf::GameObject* i = Rect(o, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f});
  Panel(i, icon_color, 0, false)->sprite = std::string("icon:") + icon;
  return button;
}

leaf::GameObject* WindowRoot(leaf::GameObject* parent, const char* name) {
  leaf::GameObject* o = Fill(parent, name);
  o->AddComponent<SafeAreaContainer>();
  o->SetActive(false);
  return o;
}

leaf::GameObject* SafeArea(leaf::GameObject* parent) {
  leaf::GameObject* o = Fill(parent, "Safe");
  o->AddComponent<SafeAreaContainer>();
  return o;
}

// A sheet that rises from the bottom of the safe area.
leaf::GameObject* Sheet(leaf::GameObject* parent, float height) {
  leaf::GameObject* s = Rect(parent, "Sheet", kBottom, {0, 24}, {1040, height}, {0.5f, 0.0f});
  Panel(s, kPaper, 56);
  return s;
}

// A vertical list in a masked, draggable viewport; returns the content that holds the items.
leaf::GameObject* List(leaf::GameObject* parent, glm::vec2 at, glm::vec2 size) {
  leaf::GameObject* view = Rect(parent, "Scroll", kTop, at, size, {0.5f, 1.0f});
  Panel(view, leaf::colors::kClear);  // takes the drags between items
  view->AddComponent<leaf::RectMask>();
  auto* scroll = view->AddComponent<leaf::ScrollView>();
  leaf::GameObject* content = leaf::GameObject::Create("Content", view);
  auto* rect = content->AddComponent<leaf::RectTransform>();
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = {0, 0};
  auto* layout = content->AddComponent<leaf::VerticalLayoutGroup>();
  layout->padding = 10;
  layout->spacing = 20;
  scroll->content = rect;
  return content;
}

// A card of a list: icon on the left, title and a second line beside it.
void Card(leaf::GameObject& root, leaf::Image** icon, leaf::TextLabel** title,
          leaf::TextLabel** line) {
  leaf::GameObject* card = &root;
  card->AddComponent<leaf::RectTransform>()->sizeDelta = {980, 220};
  Panel(card, kCard, 40);
  card->AddComponent<leaf::Button>();  // the card itself reads as enabled or not
  leaf::GameObject* ic = Rect(card, "Icon", kLeft, {120, 0}, {160, 160});
  *icon = Panel(ic, kGreen, 80);
  (*icon)->sprite = "circle";
  ic->AddComponent<leaf::Button>();
  *title = Text(card, "Title", "", kText + 4, kInk, kLeft, {460, 36}, {440, 70},
                leaf::TextLabel::Align::Left);
  *line = Text(card, "Line", "", kSmallText, kSoftInk, kLeft, {460, -40}, {440, 60},
               leaf::TextLabel::Align::Left);
}

}  // namespace content::ui
