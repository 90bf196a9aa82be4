#include "content/ui_kit.hpp"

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
  return label;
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

}  // namespace content::ui
