/*
 * Builds the game's widgets as trees of game objects and keeps them laid out while the screen,
 * their text or their window's state changes. Rect and Fill create the objects, Panel and Text
 * give them a face or a label, and the larger builders combine these. Builders set sizes once, in
 * design units; components they attach then correct the layout in late updates. On a sheet, Adapt
 * sets the width from the parent's size and Squeeze scales the children to that width. ShareRow
 * goes through Squeeze when its parent has one, so that a moved child keeps its design place.
 */
#include "content/ui_kit.hpp"

#include <algorithm>
#include <cmath>

#include "localization/localized_text.hpp"
#include "platform/text_layout.hpp"
#include "windows/buy_zone_window.hpp"
#include "windows/interface.hpp"

namespace content::ui {

// Looks up the button on this object and the window among its parents once. If either is missing,
// the late update returns early and leaves the control as it was built.
void ClosesWhenItCan::OnStart() {
  button_ = GetComponent<leaf::Button>();
  window_ = GetComponentInParent<WindowCore>();
}

void ClosesWhenItCan::OnLateUpdate() {
  leaf::Button* button = button_.Get();
  const WindowCore* window = window_.Get();
  if (!button || !window) return;
  const bool can = window->CanClose();
  button->interactable = can;
  // The face greys by itself; the cross on it fades with it.
  for (size_t i = 0; i < gameObject().childCount(); ++i)
    if (auto* icon = gameObject().child(i)->GetComponent<leaf::Image>()) {
      // The icon's alpha is saved before the first dimming; -1 means not read yet. Each frame's
      // value is then computed from the saved one, so an alpha of 1 fades to 0.35 and stays there
      // instead of shrinking every frame.
      if (icon_alpha_ < 0.0f) icon_alpha_ = icon->color.a;
      icon->color.a = can ? icon_alpha_ : icon_alpha_ * 0.35f;
      // Only the first child with an Image is the icon; children without one are passed over.
      break;
    }
}

void CentredPair::OnLateUpdate() {
  leaf::TextLabel* l = label.Get();
  leaf::RectTransform* i = icon.Get();
  auto* box = l ? l->GetComponent<leaf::RectTransform>() : nullptr;
  // The laid_ flag is needed beside the text comparison: a label that starts empty equals the
  // empty laid_out_ and would otherwise never be placed. After that, only a change of text causes
  // a new layout.
  if (!box || !i || (laid_ && l->text == laid_out_)) return;
  laid_ = true;
  laid_out_ = l->text;
  // The width is capped at the label's box, so a long text cannot push the icon further out than a
  // full box would.
  const float text =
      std::min(box->sizeDelta.x, leaf::TextMeasure::Width(l->text, l->FontFamily(), l->fontSize));
  // With an icon 80 wide, a gap of 24 and a text of 200, the pair is 304 wide and starts at -152.
  // The icon's middle lands at -112 and the label's left edge at -48, so the text ends at 152.
  const float start = -(i->sizeDelta.x + gap + text) * 0.5f;
  i->Place(kCentre, {start + i->sizeDelta.x * 0.5f, i->anchoredPosition.y}, i->sizeDelta);
  // The pivot goes to the label's left edge because the box may be wider than its text. The pair
  // looks centred only if the label aligns its text to the left.
  box->Place(kCentre, {start + i->sizeDelta.x + gap, box->anchoredPosition.y}, box->sizeDelta,
             {0.0f, 0.5f});
}

// Runs the rule on enabling regardless of size, because a rule may read other state, as the
// sheet's does with the guide's banner. Later calls run it only when the parent or the screen has
// changed size.
void Adapt::Apply(bool always) {
  auto* self = GetComponent<leaf::RectTransform>();
  leaf::RectTransform* parent = self ? self->parentRect() : nullptr;
  // Returning here leaves the seen sizes untouched, so a rule assigned after the component was
  // enabled still runs at the next late update: the sizes start at -1 and match no real one.
  if (!self || !parent || !rule) return;
  const glm::vec2 size = parent->size(), screen = leaf::Canvas::ScreenCanvasSize();
  if (!always && size == seen_ && screen == seen_screen_) return;
  seen_ = size;
  seen_screen_ = screen;
  rule(*self, size);
}

void Squeeze::OnLateUpdate() {
  auto* own = GetComponent<leaf::RectTransform>();
  if (!own) return;
  // The design is taken on the first late update that finds children, while their places are still
  // unscaled. Once the list has entries it is not refilled, so the box should be completely built
  // by then.
  if (design_.empty()) {
    // The children, and the children of panels stretched over the box (a card's "Opened" part).
    auto take = [this](auto& self, leaf::GameObject& o) -> void {
      for (size_t i = 0; i < o.childCount(); ++i) {
        auto* r = o.child(i)->GetComponent<leaf::RectTransform>();
        // A child with its own Squeeze is left out altogether: neither its place nor its width is
        // scaled from here.
        if (!r || o.child(i)->GetComponent<Squeeze>()) continue;
        if (r->anchorMin.x != r->anchorMax.x) {
          // A panel that spans the box exactly has the same width as the box, so its children can
          // share the same factor. A stretched child with side margins is neither scaled nor
          // entered.
          if (r->anchorMin.x == 0 && r->anchorMax.x == 1 && r->sizeDelta.x == 0)
            self(self, *o.child(i));
          continue;
        }
        design_.push_back({r, r->anchoredPosition.x, r->sizeDelta.x});
      }
    };
    take(take, gameObject());
  }
  // The factor never exceeds 1, so a box wider than its design does not spread its children. A box
  // of 832 designed for 1040 gives 0.8.
  const float k = std::min(1.0f, own->size().x / std::max(1.0f, designWidth));
  if (k == applied_) return;
  applied_ = k;
  // Everything is computed from the stored design, not from current values, so repeated resizing
  // does not drift and a box that widens again gets its original layout back.
  for (Design& d : design_) {
    leaf::RectTransform* r = d.rect.Get();
    if (!r) continue;
    // Distances are measured from the anchor, which sits at the same fraction of the box.
    r->anchoredPosition.x = d.x * k;
    // A child whose design width matches its height within one unit moves but keeps its size. At
    // 0.8, a 160 by 160 icon at 120 moves to 96 and stays 160 wide, while a 390-wide text becomes
    // 312.
    const bool square = std::abs(d.width - r->sizeDelta.y) < 1.0f;
    if (!square) r->sizeDelta.x = d.width * k;
  }
}

// Takes x in design units. The stored place must change along with the visible one, or the next
// change of width would put the child back where it was first laid out.
void Squeeze::MoveAcross(leaf::RectTransform& child, float x) {
  for (Design& d : design_)
    if (d.rect.Get() == &child) {
      d.x = x;
      child.anchoredPosition.x = x * applied_;
      return;
    }
  child.anchoredPosition.x = x * applied_;  // not taken yet: it will be from here
}

void ShareRow::OnLateUpdate() {
  const leaf::GameObject* p = partner.Get();
  const int shown = p && p->activeSelf() ? 1 : 0;
  // shown_ starts at -1, which matches neither state, so the first late update always places the
  // child.
  if (shown == shown_) return;
  shown_ = shown;
  auto* rect = GetComponent<leaf::RectTransform>();
  leaf::GameObject* box = gameObject().parent();
  if (!rect || !box) return;
  // Writing the position directly in a squeezed box would skip the scaling and be overwritten at
  // the next change of width.
  if (auto* squeeze = box->GetComponent<Squeeze>())
    squeeze->MoveAcross(*rect, shown ? beside : alone);
  else
    rect->anchoredPosition.x = shown ? beside : alone;
}

bool Landscape(glm::vec2 size) {
  return layout::Landscape(size.x, size.y);
}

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
  // Text may shrink to the small size but a label is never given a minimum above its own size: 50
  // can go down to 42, while 30 stays at 30.
  label->minFontSize = std::min(size, kSmallText);
  label->color = color;
  label->alignment = align;
  // Added even though no key is set here; Say finds this component later and gives it one.
  o->AddComponent<LocalizedLabel>();
  return label;
}

leaf::TextLabel* Text(leaf::GameObject* parent, const char* name, Words words, float size,
                      leaf::Color color, glm::vec2 anchor, glm::vec2 at, glm::vec2 box,
                      leaf::TextLabel::Align align) {
  return Say(Text(parent, name, std::string(), size, color, anchor, at, box, align), words);
}

// Binds the label to a table entry, adding the LocalizedLabel if the label was built without one.
// A null label is returned as null.
leaf::TextLabel* Say(leaf::TextLabel* label, Words words) {
  if (!label) return nullptr;
  auto* bound = label->GetComponent<LocalizedLabel>();
  if (!bound) bound = label->gameObject().AddComponent<LocalizedLabel>();
  bound->SetKey(words.table, words.key);
  return label;
}

leaf::Button* PromptedCancel(leaf::GameObject* parent, const char* name, Words cancel, Words prompt,
                             leaf::TextLabel** prompt_label) {
  leaf::Button* button =
      MakeButton(parent, name, cancel, kBottom, {0, 180}, {460, kMinTarget}, kRed);
  button->gameObject().AddComponent<leaf::CancelControl>();
  // Room for two lines of the prompt, in either language.
  leaf::GameObject* hint = Rect(&button->gameObject(), "Hint", kTop, {0, 150}, {900, 150});
  Panel(hint, {1, 1, 1, 0.94f}, 55, false);
  leaf::TextLabel* label =
      Text(hint, "Text", prompt, kSmallText, kInk, kCentre, {0, 0}, {850, 130});
  if (prompt_label) *prompt_label = label;
  const glm::vec2 button_size = button->GetComponent<leaf::RectTransform>()->sizeDelta;
  // The rule outlives this call, so it copies the button's size and holds the hint and its text
  // through Refs, checking each before use.
  button->gameObject().AddComponent<Adapt>()->rule =
      [button_size, h = leaf::Ref<leaf::RectTransform>(hint->GetComponent<leaf::RectTransform>()),
       t = leaf::Ref<leaf::RectTransform>(label->GetComponent<leaf::RectTransform>())](
          leaf::RectTransform& rect, glm::vec2 parent) {
        const bool side = Landscape(parent);
        // On a landscape screen the button's middle is 460 / 2 + 40 = 270 in from the right, which
        // leaves 40 beyond its edge.
        rect.Place(side ? glm::vec2{1, 0} : kBottom,
                   side ? glm::vec2{-button_size.x * 0.5f - 40, 180} : glm::vec2{0, 180},
                   button_size);
        if (leaf::RectTransform* hr = h.Get()) {
          // The size and the offset change together. The hint's lower edge stays 75 above the
          // button both ways (150 - 75 and 190 - 115), and in landscape its right edge, 280 - 50 =
          // 230 from the button's middle, lines up with the button's.
          hr->sizeDelta = side ? glm::vec2{560, 230} : glm::vec2{900, 150};
          hr->anchoredPosition = side ? glm::vec2{-50, 190} : glm::vec2{0, 150};
        }
        if (leaf::RectTransform* tr = t.Get())
          tr->sizeDelta = side ? glm::vec2{510, 210} : glm::vec2{850, 130};
      };
  return button;
}

leaf::Button* TapOutside(leaf::GameObject* dimmed) {
  leaf::GameObject* o = Fill(dimmed, "Outside");
  // First among the window's children, so the sheet drawn after it takes its own taps.
  o->transform().SetSiblingIndex(0);
  // The clear image is there to catch the taps: Panel makes it a raycast target by default.
  Panel(o, leaf::colors::kClear);
  return o->AddComponent<leaf::Button>();
}

// The anchors span the parent's width, so sizeDelta.x is a difference from that width and the
// negative value becomes the padding. The caption follows a squeezed button without being scaled
// itself.
void StretchAcross(leaf::RectTransform& caption, float at, float y, float height) {
  caption.anchorMin = {0.0f, at};
  caption.anchorMax = {1.0f, at};
  caption.pivot = {0.5f, 0.5f};
  caption.anchoredPosition = {0.0f, y};
  caption.sizeDelta = {-2 * kCaptionPadding, height};
}

leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, const std::string& caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out) {
  leaf::GameObject* o = Rect(parent, name, anchor, at, size);
  // A radius of half the height makes the ends full half circles.
  Panel(o, color, size.y * 0.5f);
  auto* button = o->AddComponent<leaf::Button>();
  leaf::GameObject* t = Fill(o, "Text");
  // Clear of the button's sides by 8 CSS px at the smallest scale a screen gets.
  t->GetComponent<leaf::RectTransform>()->sizeDelta.x = -2 * kCaptionPadding;
  auto* label = t->AddComponent<leaf::TextLabel>();
  label->text = caption;
  label->fontSize = kText;
  label->minFontSize = kSmallText;
  // A light control (gold) takes ink; white stands out on the deep ones.
  const float light = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f;
  // The weighted sum estimates how bright the colour looks. kGold gives about 0.75 and takes ink;
  // kGreen gives about 0.35 and takes white.
  label->color = light > 0.55f ? kInk : leaf::Color{1, 1, 1, 1};
  t->AddComponent<LocalizedLabel>();
  if (caption_out) *caption_out = label;
  return button;
}

leaf::Button* MakeButton(leaf::GameObject* parent, const char* name, Words caption,
                         glm::vec2 anchor, glm::vec2 at, glm::vec2 size, leaf::Color color,
                         leaf::TextLabel** caption_out) {
  // The label is caught in a local first, since it must be bound to its words even when the caller
  // asks for no label back.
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
  // The icon does not block raycasts, so a tap on it reaches the round button beneath.
  Panel(i, icon_color, 0, false)->sprite = std::string("icon:") + icon;
  return button;
}

leaf::GameObject* WindowRoot(leaf::GameObject* parent, const char* name) {
  leaf::GameObject* o = Fill(parent, name);
  o->AddComponent<SafeAreaContainer>();
  // Starts hidden, so whoever opens the window has to activate it.
  o->SetActive(false);
  return o;
}

leaf::GameObject* SafeArea(leaf::GameObject* parent) {
  leaf::GameObject* o = Fill(parent, "Safe");
  o->AddComponent<SafeAreaContainer>();
  return o;
}

namespace {
constexpr float kBannerReserve = 470.0f;  // the guide's banner and its bar, under the safe top
}  // namespace

leaf::GameObject* Sheet(leaf::GameObject* parent, float height) {
  leaf::GameObject* s = Rect(parent, "Sheet", kBottom, {0, 24}, {1040, height}, {0.5f, 0.0f});
  Panel(s, kPaper, 56);
  // Must equal the width the sheet is built with above, as the children are placed for that width.
  s->AddComponent<Squeeze>()->designWidth = 1040;
  // Its height above the bottom (24) is left alone: a window's opening slides it from below.
  s->AddComponent<Adapt>()->rule = [height](leaf::RectTransform& r, glm::vec2 p) {
    const bool side = Landscape(p);
    // Upright, a sheet opened while the guide's banner speaks stops under it (and its bar): on a
    // small phone it would otherwise cover the banner or be covered.
    const PromtHolder* banner = PromtHolder::Instance();
    const float top = !side && banner && banner->Showing() ? kBannerReserve : kTopReserve;
    // The wanted height is only an upper limit. With a parent 1800 high and the banner showing,
    // 1800 - 470 - 24 leaves 1306, so a sheet asked to be 1500 high gets 1306.
    const float h = std::min(height, p.y - top - 24);
    // The pivot moves with the anchor, so in landscape the sheet's right edge is what stands at
    // the margin, whatever its width.
    r.anchorMin = r.anchorMax = r.pivot = side ? glm::vec2{1, 0} : glm::vec2{0.5f, 0};
    r.anchoredPosition.x = side ? -layout::kSheetMargin : 0.0f;
    r.sizeDelta = {layout::SheetWidth(p.x, side), h};
  };
  return s;
}

leaf::GameObject* List(leaf::GameObject* parent, glm::vec2 at, glm::vec2 size) {
  leaf::GameObject* view = Rect(parent, "Scroll", kTop, at, size, {0.5f, 1.0f});
  // The margins it was given, kept as the parent grows or shrinks.
  if (auto* p = parent->GetComponent<leaf::RectTransform>()) {
    auto* r = view->GetComponent<leaf::RectTransform>();
    // The margins come from sizeDelta, which is the parent's real size only when it is anchored at
    // a point, as Rect leaves it. The parent must still have its design size at this moment.
    const glm::vec2 box = p->sizeDelta;
    const float top = -at.y, bottom = std::max(0.0f, box.y - top - size.y);
    const float side = std::max(0.0f, (box.x - size.x) * 0.5f);
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->anchoredPosition = {at.x, -top};
    // In a parent of 1040 by 1500, a list of 980 by 1200 placed at -200 has margins of 200 above,
    // 100 below and 30 at each side, so this becomes -60 by -300. If the parent shrinks to 1306,
    // the list becomes 1006 high.
    r->sizeDelta = {-2 * side, -(top + bottom)};
  }
  Panel(view, leaf::colors::kClear);  // takes the drags between items
  view->AddComponent<leaf::RectMask>();
  auto* scroll = view->AddComponent<leaf::ScrollView>();
  leaf::GameObject* content = leaf::GameObject::Create("Content", view);
  auto* rect = content->AddComponent<leaf::RectTransform>();
  // Pinned to the viewport's top edge and as wide as it, so the list begins at its first item.
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = {0, 0};
  auto* layout = content->AddComponent<leaf::VerticalLayoutGroup>();
  layout->padding = 10;
  layout->spacing = 20;
  layout->childControlWidth = true;
  scroll->content = rect;
  return content;
}

// A card of a list: icon on the left, title and a second line beside it.
void Card(leaf::GameObject& root, leaf::Image** icon, leaf::TextLabel** title,
          leaf::TextLabel** line) {
  // Builds onto an object that has no RectTransform yet, as one is added here. All three output
  // pointers are written without a check, so the caller must pass them all.
  leaf::GameObject* card = &root;
  card->AddComponent<leaf::RectTransform>()->sizeDelta = {980, 220};
  Panel(card, kCard, 40);
  card->AddComponent<Squeeze>()->designWidth = 980;
  card->AddComponent<leaf::Button>();  // the card itself reads as enabled or not
  // The icon covers 40 to 200 across and the texts 235 to 625, short of the right-hand control,
  // which begins at 980 - 170 - 145 = 665. Changing one of these means checking the others.
  leaf::GameObject* ic = Rect(card, "Icon", kLeft, {120, 0}, {160, 160});
  *icon = Panel(ic, kGreen, 80);
  (*icon)->sprite = "circle";
  ic->AddComponent<leaf::Button>();
  // Between the icon and the control at the right (290 wide, 170 from the edge), with room to
  // wrap to a second line.
  *title = Text(card, "Title", "", kText + 4, kInk, kLeft, {430, 52}, {390, 108},
                leaf::TextLabel::Align::Left);
  *line = Text(card, "Line", "", kSmallText, kSoftInk, kLeft, {430, -52}, {390, 104},
               leaf::TextLabel::Align::Left);
}

}  // namespace content::ui
