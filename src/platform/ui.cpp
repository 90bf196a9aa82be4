/*
 * Lays out the tree of UI objects, flattens it into a list of items from back to front, and turns
 * pointer, wheel and key input into taps, scrolling and focus. Canvas::All puts the canvases in
 * order and WalkObject adds each object before its children, so RaycastTop can search the same
 * list from its end to find what lies on top. UiSystem::Process carries a press from one call to
 * the next in PressState, and the keyboard's place in FocusState. Layout works in canvas units
 * with y growing upwards; screen positions have y growing downwards, and CanvasToScreen makes the
 * change.
 */
#include "platform/ui.hpp"

#include "platform/app.hpp"

#include <algorithm>
#include <cmath>

#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "platform/rest.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"

namespace leaf {
namespace {

bool IsRootCanvas(const GameObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  if (!c) return false;
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

// Rectangles that do not meet give a width or height of zero, not a negative one: spans 0..10 and
// 20..30 start at 20 with width max(0, -10) = 0.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Inside(const ScreenRect& r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

// Convex quad, either winding.
bool Inside(const std::array<glm::vec2, 4>& q, glm::vec2 p) {
  // The cross product tells which side of each edge the point is on; inside, the sides agree. For
  // the square (0,0), (2,0), (2,2), (0,2), the point (3,1) gives +2 on the first edge and -2 on
  // the second, so it is outside.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = q[i], b = q[(i + 1) % 4];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // A point on the line of an edge belongs to neither side, so that edge has no say.
    if (std::abs(cross) < 1e-6f) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  return true;
}

// One walk down a root canvas. Each rectangle's size and its step towards the canvas are worked
// out once, from its parent's, on the way down: asked of each rectangle (RectTransform::rect and
// ToCanvas), they walk the chain above again at every level, for every corner of every graphic.
struct Walk {
  static constexpr std::string_view kRunState = "ui walk";
  std::vector<UiItem>* out = nullptr;
  Canvas* canvas = nullptr;
  // Each rectangle's step into its parent's space (pivot_pos + local * scale, as ToCanvas),
  // root first; a rectangle whose parent has none starts a new chain.
  struct Step {
    glm::vec2 pivot_pos, scale;
  };
  // Works as a stack: WalkObject pushes an object's step before it visits the children and cuts
  // the list back afterwards.
  std::vector<Step> steps;
  std::vector<Graphic*> graphics;  // one object's, reused
  std::vector<Canvas*> canvases;
  const GameObject* pressed = nullptr;  // the object of the control pressed now
};

// Where the walk stands: the parent's rectangle, if it has one, and where its chain begins.
struct Above {
  const RectTransform* rect = nullptr;
  RectTransform::Rect size;
  size_t chain = 0;
};

// Clip, alpha and blocks are passed by value, so what an object changes reaches its own subtree
// and not its siblings. The lists in Walk are shared by all levels of the recursion.
void WalkObject(Walk& w, const GameObject& o, const Above& above, std::optional<ScreenRect> clip,
                float alpha, bool blocks) {
  if (!o.activeInHierarchy()) return;
  if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
    // Groups multiply on the way down: 0.5 inside 0.5 draws at 0.25. Once a group stops blocking
    // raycasts, a group below it cannot turn that on again.
    alpha *= g->alpha;
    blocks = blocks && g->blocksRaycasts;
  }
  if (w.pressed == &o && Screen::reducedMotion()) alpha *= 0.75f;
  auto* rt = o.GetComponent<RectTransform>();
  const size_t steps_before = w.steps.size();
  // Stays empty for an object without a RectTransform, so its children start a new chain, just as
  // parentRect gives them null.
  Above here;
  if (rt) {
    // As RectTransform::rect and ToCanvas, step for step.
    const bool root = &o == &w.canvas->gameObject();
    here.rect = rt;
    if (root && w.canvas->renderMode == Canvas::RenderMode::ScreenSpace) {
      // A screen canvas has its origin at the lower left corner and takes its size from the
      // screen; its own anchors and sizeDelta play no part.
      here.size = {{0.0f, 0.0f}, Canvas::ScreenCanvasSize()};
      here.chain = w.steps.size();
    } else if (root || !above.rect) {
      here.size = {-rt->pivot * rt->sizeDelta, rt->sizeDelta};
      here.chain = w.steps.size();
    } else {
      const RectTransform::Rect& p = above.size;
      // The anchors mark out a part of the parent, and sizeDelta is added to it. In a parent from
      // -50 to 50, anchors 0 and 1 with a sizeDelta of -20 give a size of 80, which a pivot of 0.5
      // places from -40 to 40.
      const glm::vec2 amin = p.min + rt->anchorMin * p.size, amax = p.min + rt->anchorMax * p.size;
      const glm::vec2 size = amax - amin + rt->sizeDelta;
      here.size = {-rt->pivot * size, size};
      glm::vec3 scale = rt->transform().localScale();
      // A control under the finger sinks in a little; with reduced motion it only dims.
      if (w.pressed == &o && !Screen::reducedMotion()) scale *= 0.93f;
      w.steps.push_back(
          {amin + (amax - amin) * rt->pivot + rt->anchoredPosition, {scale.x, scale.y}});
      here.chain = above.chain;
    }
  }
  // Follows the corners from the object's own space to the screen, innermost step first. With
  // three steps and a chain starting at 1, it applies step 2, then step 1. The corners go round
  // the rectangle in order, as the quad test needs.
  auto corners = [&] {
    const RectTransform::Rect& r = here.size;
    const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    std::array<glm::vec2, 4> out;
    for (int i = 0; i < 4; ++i) {
      glm::vec2 c = local[i];
      for (size_t k = w.steps.size(); k-- > here.chain;)
        c = w.steps[k].pivot_pos + c * w.steps[k].scale;
      out[i] = w.canvas->CanvasToScreen(c);
    }
    return out;
  };
  if (rt) {
    // This list is reused at every level, so it must be finished with before the children are
    // walked.
    w.graphics.clear();
    o.GetComponents(w.graphics);
    for (Graphic* g : w.graphics)
      if (g->enabled())
        w.out->push_back({g, w.canvas, corners(), clip, alpha, blocks && g->raycastTarget});
  }
  // Comes after the object's own graphics have been added, so a mask or scroll view clips its
  // children but not itself. Nested clips narrow each other.
  auto* mask = o.GetComponent<RectMask>();
  auto* scroll = o.GetComponent<ScrollView>();
  if (rt && ((mask && mask->enabled()) || (scroll && scroll->enabled()))) {
    const ScreenRect mine = CornerBounds(corners());
    clip = clip ? Intersect(*clip, mine) : mine;
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    WalkObject(w, *o.child(i), here, clip, alpha, blocks);
  // Takes this object's step off again; otherwise the next sibling would be placed as if it were a
  // child of this one.
  w.steps.resize(steps_before);
}

// The focus and its visibility are kept apart: a pointer press hides the ring, yet the next Tab
// still goes on from the same control.
struct FocusState {
  static constexpr std::string_view kRunState = "ui focus";
  Ref<Selectable> focused;
  bool visible = false;
};

FocusState& Focus() {
  return Context<FocusState>();
}

// A control a tap is meant for: one with something to do when pressed.
bool Pressable(const Selectable& s) {
  // A button without listeners is passed over by the keyboard, though it still blocks what lies
  // behind it.
  if (auto* b = dynamic_cast<const Button*>(&s)) return !b->onClick.empty();
  return true;
}

// Start is where the pointer went down and is used for the drag threshold; last is the point up to
// which scrolling has been applied.
struct PressState {
  static constexpr std::string_view kRunState = "ui press";
  Ref<Selectable> pressed;
  Ref<ScrollView> scroll;
  glm::vec2 start{0.0f}, last{0.0f};
  bool active = false;
  bool dragging = false;
};

PressState& Press() {
  return Context<PressState>();
}

}  // namespace

ScreenRect CornerBounds(const std::array<glm::vec2, 4>& c) {
  glm::vec2 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// ---- RectTransform ----

void RectTransform::Stretch() {
  // With the anchors at the parent's corners and nothing added, the size comes out as the parent's
  // own.
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 p) {
  // Both anchors at one point span nothing, so sizeDelta is then the size itself.
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = p;
}

RectTransform* RectTransform::parentRect() const {
  // A root canvas ends the chain even when its own parent has a RectTransform. Only the direct
  // parent is asked, so a plain object in between ends the chain too.
  if (IsRootCanvas(gameObject())) return nullptr;
  GameObject* p = gameObject().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  // Goes on to the top and keeps the last canvas found, so a nested canvas gives way to the one
  // around it.
  Canvas* found = nullptr;
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

// The result is in the rectangle's own space, with the pivot at the origin and without its scale.
// WalkObject does the same sums, so a change to this, or to ToCanvas, must be made there as well.
RectTransform::Rect RectTransform::rect() const {
  if (IsRootCanvas(gameObject())) {
    const Canvas* c = GetComponent<Canvas>();
    if (c->renderMode == Canvas::RenderMode::ScreenSpace)
      return {{0.0f, 0.0f}, Canvas::ScreenCanvasSize()};
  }
  const RectTransform* parent = parentRect();
  if (!parent) return {-pivot * sizeDelta, sizeDelta};
  const Rect p = parent->rect();
  const glm::vec2 amin = p.min + anchorMin * p.size, amax = p.min + anchorMax * p.size;
  const glm::vec2 size = amax - amin + sizeDelta;
  return {-pivot * size, size};
}

glm::vec2 RectTransform::ToCanvas(glm::vec2 local) const {
  const RectTransform* parent = parentRect();
  if (!parent) return local;
  const Rect p = parent->rect();
  const glm::vec2 amin = p.min + anchorMin * p.size, amax = p.min + anchorMax * p.size;
  // In a parent from -100 to 100, anchors at 1 with an anchoredPosition of -10 put the pivot at
  // 90. A local point of -40 at scale 0.5 then lands on 70.
  const glm::vec2 pivot_pos = amin + (amax - amin) * pivot + anchoredPosition;
  const glm::vec3 scale = transform().localScale();
  return parent->ToCanvas(pivot_pos + local * glm::vec2(scale.x, scale.y));
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
  const Rect r = rect();
  const Canvas* canvas = rootCanvas();
  const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
  std::array<glm::vec2, 4> out;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 c = ToCanvas(local[i]);
    out[i] = canvas ? canvas->CanvasToScreen(c) : c;
  }
  return out;
}

ScreenRect RectTransform::ScreenBounds() const {
  return CornerBounds(ScreenCorners());
}

glm::vec2 RectTransform::ScreenCenter() const {
  const ScreenRect b = ScreenBounds();
  return {b.x + b.width * 0.5f, b.y + b.height * 0.5f};
}

// ---- Canvas ----

float Canvas::ScreenScale() {
  // The smaller ratio lets the whole reference fit. With a reference of 1000 by 500, say, a screen
  // of 2000 by 800 gives min(2, 1.6) = 1.6 and a canvas of 1250 by 500. The lower limit keeps
  // units readable on small screens, where the canvas then has fewer units than the reference.
  const float fit = std::min(Screen::width() / kReference.x, Screen::height() / kReference.y);
  return std::max(fit, kMinCssPerUnit * Screen::pixelRatio());
}

glm::vec2 Canvas::ScreenCanvasSize() {
  const float s = ScreenScale();
  return {Screen::width() / s, Screen::height() / s};
}

// Scales only, with no flip of y, so it also suits sizes; CanvasToScreen is the one that turns y
// over.
glm::vec2 Canvas::ReferenceToScreen(glm::vec2 reference) {
  return reference * ScreenScale();
}

glm::vec2 Canvas::ScreenToReference(glm::vec2 screen) {
  return screen / ScreenScale();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
  if (renderMode == RenderMode::ScreenSpace) {
    const float s = ScreenScale();
    // At scale 2 on a screen 800 high, y = 100 above the bottom becomes 600 from the top.
    return {p.x * s, Screen::height() - p.y * s};
  }
  const glm::vec3 world = transform().TransformPoint(glm::vec3(p, 0.0f));
  if (Camera* cam = Camera::main()) {
    const glm::vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  return p;
}

namespace {
// The root canvases under o: the first canvas on each path down; what is below one is its own.
void RootCanvases(const GameObject& o, std::vector<Canvas*>& out) {
  if (!o.activeInHierarchy()) return;
  if (Canvas* c = o.GetComponent<Canvas>()) {
    // A disabled canvas is left out together with the canvases below it, since the walk stops here
    // either way.
    if (c->enabled()) out.push_back(c);
    return;
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    RootCanvases(*o.child(i), out);
}
}  // namespace

std::vector<Canvas*> Canvas::All() {
  std::vector<Canvas*> out;
  All(out);
  return out;
}

void Canvas::All(std::vector<Canvas*>& out) {
  // Cleared before the scene is asked for, so without a scene the caller gets an empty list and
  // not the one from last time.
  out.clear();
  if (!Scene::HasCurrent()) return;
  for (auto& root : Scene::Current().roots())
    RootCanvases(*root, out);
  Order(out);
}

void Canvas::Order(std::vector<Canvas*>& out) {
  // World canvases stand in the room, under every screen canvas whatever their order: a window
  // over the room covers them for taps as it does on screen. A handful of canvases: an insertion
  // sort keeps their order among equals without a buffer.
  auto before = [](const Canvas* a, const Canvas* b) {
    // A screen canvas of order 1, a world canvas of order 5 and a screen canvas of order 0 end up
    // as world 5, screen 0, screen 1.
    const bool aw = a->renderMode == RenderMode::WorldSpace;
    const bool bw = b->renderMode == RenderMode::WorldSpace;
    if (aw != bw) return aw;
    return a->sortingOrder < b->sortingOrder;
  };
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t k = i; k > 0 && before(out[k], out[k - 1]); --k)
      std::swap(out[k], out[k - 1]);
}

// ---- Graphics and controls ----

Color Graphic::DrawColor() const {
  Color c = color;
  // A control that does nothing now reads as asleep at a glance, yet stays legible: its face
  // turns a pale grey and the words on it a dark grey (well over 4.5:1 against that face).
  if (auto* s = GetComponent<Selectable>()) {
    if (!s->IsInteractable()) {
      // Pure red has a grey of 0.3, is mixed to (0.475, 0.225, 0.225) and then lightened to (0.79,
      // 0.69, 0.69). Alpha is kept, so fades still work on a control that is off.
      const float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
      const glm::vec3 greyed = glm::mix(glm::vec3(c), glm::vec3(grey), 0.75f);
      c = Color(glm::mix(greyed, glm::vec3(1.0f), 0.6f), c.a);
    }
    return c;
  }
  // A label without a control of its own follows the nearest one above it; the break keeps
  // controls further out from having a say.
  if (dynamic_cast<const TextLabel*>(this))
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
      if (auto* s = o->GetComponent<Selectable>()) {
        if (!s->IsInteractable()) c = Color(0.3f, 0.3f, 0.29f, c.a);
        break;
      }
  return c;
}

void Image::SetFillAmount(float amount) {
  fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

const Material* TextLabel::ActiveMaterial() const {
  // The label's own material comes before the shared one, and that before the font's. The result
  // is null when none of them is set.
  if (fontMaterial) return fontMaterial.get();
  if (fontSharedMaterial) return fontSharedMaterial.get();
  return font ? font->material.get() : nullptr;
}

float TextLabel::EffectiveOutlineWidth() const {
  const Material* m = ActiveMaterial();
  // The material is first asked whether it has the value, so that the label's own width applies
  // where it does not.
  return m && m->floats.count("_OutlineWidth") ? m->GetFloat("_OutlineWidth") : outlineWidth;
}

Color TextLabel::EffectiveOutlineColor() const {
  const Material* m = ActiveMaterial();
  return m && m->colors.count("_OutlineColor") ? m->GetColor("_OutlineColor") : outlineColor;
}

void TextLabel::SetFont(std::shared_ptr<FontAsset> asset) {
  font = std::move(asset);
  // Both overrides must go, because ActiveMaterial would prefer them to the material of the new
  // font.
  fontSharedMaterial = nullptr;
  fontMaterial = nullptr;
}

std::string_view TextLabel::FontFamily() const {
  return font ? std::string_view(font->family) : std::string_view("sans-serif");
}

const FittedText& TextLabel::Fitted(float scale, float width, float height) const {
  // Compared in place: a label drawn every frame copies its text only when it changes. Its box
  // is compared to a part in ten thousand: a bubble's label bobbing with it comes out of its
  // transforms a rounding off from frame to frame, and the same fit does for it.
  const auto near = [](float a, float b) {
    // The tolerance grows with the value: a width of 300 may differ by 0.03, while values below 1
    // may differ by 0.0001.
    return std::abs(a - b) <= 1e-4f * std::max(1.0f, std::abs(b));
  };
  const std::string_view family = FontFamily();
  const FitKey& k = fit_key_;
  if (k.text != text || k.family != family || k.size != fontSize || k.min != minFontSize ||
      !near(k.scale, scale) || !near(k.width, width) || !near(k.height, height) || k.wrap != wrap) {
    fit_key_ = {text, std::string(family), fontSize, minFontSize, scale, width, height, wrap};
    // A minimum of zero means no shrinking: both limits passed to the fit are then the full font
    // size. The returned reference stays the same object, and a later call with other measures
    // overwrites what it holds.
    const float min = minFontSize > 0 ? minFontSize : fontSize;
    fitted_ = FitText(text, fit_key_.family, fontSize * scale, min * scale, width, height, wrap);
  }
  return fitted_;
}

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // The search begins at the control itself, and one enabled group that is not interactable is
  // enough, however high up it sits.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
      return false;
  return true;
}

void Toggle::SetIsOn(bool on, bool notify) {
  const bool changed = on != is_on_;
  // The state and the graphic are updated before the event, so listeners read the new value. The
  // graphic is set even without a change, which brings it back in line.
  is_on_ = on;
  if (auto* g = graphic.Get()) g->SetActive(on);
  if (changed && notify) onValueChanged.Raise(on);
}

void Toggle::OnEnable() {
  if (auto* g = graphic.Get()) g->SetActive(is_on_);
}

// ---- ScrollView ----

glm::vec2 ScrollView::Range() const {
  auto* viewport = GetComponent<RectTransform>();
  RectTransform* c = content.Get();
  if (!viewport || !c) return {0, 0};
  // The distance the content can travel: 900 high in a viewport of 400 leaves 500, and content
  // that fits leaves zero.
  return glm::max(c->size() - viewport->size(), glm::vec2(0.0f));
}

// For y, 1 is the top and 0 the bottom. With a range of 500, content moved up by 125 stands at
// 0.75. An axis with no range reports its start, 0 for x and 1 for y, and so avoids a division by
// zero.
glm::vec2 ScrollView::normalizedPosition() const {
  RectTransform* c = content.Get();
  const glm::vec2 range = Range();
  if (!c) return {0, 1};
  const float x = range.x > 0 ? -c->anchoredPosition.x / range.x : 0.0f;
  const float y = range.y > 0 ? 1.0f - c->anchoredPosition.y / range.y : 1.0f;
  return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

void ScrollView::SetNormalizedPosition(glm::vec2 n) {
  RectTransform* c = content.Get();
  if (!c) return;
  const glm::vec2 range = Range();
  n = glm::clamp(n, glm::vec2(0.0f), glm::vec2(1.0f));
  const glm::vec2 before = c->anchoredPosition;
  if (horizontal) c->anchoredPosition.x = -n.x * range.x;
  if (vertical) c->anchoredPosition.y = (1.0f - n.y) * range.y;
  // The event is raised only when the content really moved, so a listener that sets the same
  // position again does not set off a loop.
  if (c->anchoredPosition != before) onValueChanged.Raise(normalizedPosition());
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollView::Scroll(glm::vec2 delta) {
  RectTransform* c = content.Get();
  if (!c || !enabled()) return;
  const glm::vec2 range = Range();
  const glm::vec2 before = c->anchoredPosition;
  // Content moves left from 0 to -range.x and up from 0 to range.y. With a range of 500, a step of
  // 50 from 480 stops at 500.
  if (horizontal) c->anchoredPosition.x = std::clamp(before.x + delta.x, -range.x, 0.0f);
  if (vertical) c->anchoredPosition.y = std::clamp(before.y + delta.y, 0.0f, range.y);
  if (c->anchoredPosition != before) onValueChanged.Raise(normalizedPosition());
}

// Stacks the active children from the top down. With padding 10, spacing 5 and heights 40 and 60,
// they go to -10 and -55, and the own height becomes 10 + 40 + 5 + 60 + 10 = 125.
void VerticalLayoutGroup::Apply() {
  auto* own = GetComponent<RectTransform>();
  if (!own) return;
  float y = padding;
  bool any = false;
  for (size_t i = 0; i < gameObject().childCount(); ++i) {
    GameObject* c = gameObject().child(i);
    auto* r = c->GetComponent<RectTransform>();
    if (!r || !c->activeSelf() || c->destroying()) continue;
    r->anchorMin = r->anchorMax = {0.5f, 1.0f};
    r->pivot = {0.5f, 1.0f};
    r->anchoredPosition = {0.0f, -y};
    if (childControlWidth) {
      // The child is stretched between the parent's sides, so its sizeDelta is what it lacks of
      // that width: the padding on both sides.
      r->anchorMin.x = 0.0f;
      r->anchorMax.x = 1.0f;
      r->sizeDelta.x = -2.0f * padding;
    }
    // Reads sizeDelta.y as the height, which holds because both vertical anchors were just put at
    // the top. Children need their heights before this runs.
    y += r->sizeDelta.y + spacing;
    any = true;
  }
  // Takes back the gap added after the last child; without children there is none to take.
  if (any) y -= spacing;
  own->sizeDelta.y = y + padding;
}

// ---- UiSystem ----

std::vector<UiItem> UiSystem::Collect() {
  std::vector<UiItem> items;
  Collect(items);
  return items;
}

void UiSystem::Collect(std::vector<UiItem>& items) {
  // The walk's own lists are kept from call to call: the drawing collects every frame.
  std::vector<Canvas*>& canvases = Context<Walk>().canvases;
  Canvas::All(canvases);
  Collect(items, canvases);
}

// The items come out in the order of the canvases given, so a caller with its own list should pass
// it sorted from back to front. The out pointer is valid only during this call and is reset at the
// end.
void UiSystem::Collect(std::vector<UiItem>& items, const std::vector<Canvas*>& canvases) {
  items.clear();
  Walk& w = Context<Walk>();
  w.out = &items;
  const Selectable* pressed = Pressed();
  w.pressed = pressed ? &pressed->gameObject() : nullptr;
  for (Canvas* c : canvases) {
    w.canvas = c;
    w.steps.clear();
    WalkObject(w, c->gameObject(), Above{}, std::nullopt, 1.0f, true);
  }
  w.out = nullptr;
}

Graphic* UiSystem::RaycastTop(glm::vec2 screen) {
  auto items = Collect();
  // Going from the end finds the top-most item first. The clip is tested as well as the corners,
  // so a part scrolled out of view does not take taps.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->hittable) continue;
    if (it->clip && !Inside(*it->clip, screen)) continue;
    if (Inside(it->corners, screen)) return it->graphic;
  }
  return nullptr;
}

bool UiSystem::IsOverUI(glm::vec2 screen) {
  return RaycastTop(screen) != nullptr;
}

bool UiSystem::IsPointerOverUI() {
  return IsOverUI(Input::mousePosition());
}

Selectable* UiSystem::TapTarget(glm::vec2 screen) {
  Graphic* g = RaycastTop(screen);
  if (!g) return nullptr;
  for (GameObject* o = &g->gameObject(); o; o = o->parent()) {
    std::vector<Selectable*> found;
    o->GetComponents(found);
    // The first active control on the way up decides. If it cannot be used the answer is null, so
    // a tap on a disabled button does not fall through to a control around it.
    for (Selectable* s : found)
      if (s->isActiveAndEnabled()) return s->IsInteractable() ? s : nullptr;
  }
  return nullptr;
}

Selectable* UiSystem::Pressed() {
  PressState& p = Press();
  return p.active && !p.dragging ? p.pressed.Get() : nullptr;
}

float UiSystem::DragThreshold() {
  // 24 canvas units given in screen pixels, so 48 at a scale of 2. It can be compared directly
  // with pointer distances.
  return 24.0f * Canvas::ScreenScale();
}

Selectable* UiSystem::Focused() {
  return Focus().focused.Get();
}

bool UiSystem::FocusVisible() {
  return Focus().visible && Focused();
}

void UiSystem::SetFocus(Selectable* control) {
  Focus().focused = control;
}

bool UiSystem::Reaches(Selectable& control) {
  auto* rect = control.GetComponent<RectTransform>();
  // Tests the centre alone: a control covered there, or scrolled out of its view, counts as out of
  // reach.
  return rect && control.IsInteractable() && TapTarget(rect->ScreenCenter()) == &control;
}

// The order is that of the collected items, which makes it the order of Tab as well, with the
// top-most last. The search through the result keeps a control with several graphics from being
// listed twice.
std::vector<Selectable*> UiSystem::Reachable() {
  std::vector<Selectable*> out;
  for (const UiItem& item : Collect()) {
    if (!item.hittable) continue;
    std::vector<Selectable*> found;
    item.graphic->gameObject().GetComponents(found);
    for (Selectable* s : found)
      if (Pressable(*s) && std::find(out.begin(), out.end(), s) == out.end() && Reaches(*s))
        out.push_back(s);
  }
  return out;
}

std::optional<ScreenRect> UiSystem::FocusRing() {
  if (!FocusVisible()) return std::nullopt;
  Selectable* s = Focused();
  auto* rect = s->GetComponent<RectTransform>();
  if (!rect || !s->isActiveAndEnabled()) return std::nullopt;
  return rect->ScreenBounds();
}

namespace {

void ProcessKeys() {
  FocusState& f = Focus();
  if (Input::GetKeyDown(KeyCode::Tab)) {
    std::vector<Selectable*> all = UiSystem::Reachable();
    if (!all.empty()) {
      auto at = std::find(all.begin(), all.end(), f.focused.Get());
      const bool back = Input::shiftHeld();
      size_t i = 0;
      // No focus yet, or a focused control that can no longer be reached: start from the first, or
      // from the last when going back.
      if (at == all.end())
        i = back ? all.size() - 1 : 0;
      else
        i = (static_cast<size_t>(at - all.begin()) + (back ? all.size() - 1 : 1)) % all.size();
      f.focused = all[i];
      f.visible = true;
    }
  }
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) {
    // Checked again at the key press, since a window may have opened over the control after it got
    // the focus.
    if (Selectable* s = f.focused.Get(); s && UiSystem::Reaches(*s)) {
      f.visible = true;
      s->OnTapFromKeyboard();
    }
  }
  if (Input::GetKeyDown(KeyCode::Escape)) {
    // The top-most way back the player can see and reach: a window over another closes first.
    Selectable* chosen = nullptr;
    // Each match replaces the one before, so the last in drawing order, the top-most, remains.
    for (Selectable* s : UiSystem::Reachable())
      if (s->GetComponent<CancelControl>()) chosen = s;
    if (chosen) chosen->OnTapFromKeyboard();
  }
}

void ProcessWheel() {
  const float dy = Input::scrollDelta();
  if (dy == 0.0f) return;
  Graphic* g = UiSystem::RaycastTop(Input::scrollPosition());
  // The nearest enabled scroll view takes the wheel even when it is already at its end, so one
  // around it does not start to move.
  for (GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
    if (auto* s = o->GetComponent<ScrollView>(); s && s->enabled()) {
      s->Scroll({0.0f, dy / Canvas::ScreenScale()});
      return;
    }
}

}  // namespace

// Keys and the wheel are handled on every call, before the pointer. A press, its movement and its
// release may all fall into one call, so the three steps stand in that order.
void UiSystem::Process() {
  ProcessKeys();
  ProcessWheel();
  PressState& p = Press();
  const glm::vec2 pos = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    Focus().visible = false;
    p = PressState{};
    p.active = true;
    p.start = p.last = pos;
    if (Graphic* g = RaycastTop(pos)) {
      p.pressed = TapTarget(pos);
      for (GameObject* o = &g->gameObject(); o; o = o->parent())
        if (auto* s = o->GetComponent<ScrollView>(); s && s->enabled()) {
          p.scroll = s;
          break;
        }
    }
  }
  if (!p.active) return;
  // The frame of the release counts as movement too: a last jump past the threshold becomes a drag
  // and not a tap.
  if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
    if (ScrollView* s = p.scroll.Get()) {
      if (!p.dragging && glm::length(pos - p.start) > DragThreshold()) {
        p.dragging = true;
        // A press that turns into scrolling gives up its control for good, even if the finger
        // comes back to it.
        p.pressed = nullptr;
        // Scrolling starts from where the finger went down, so the content catches up the
        // threshold distance and stays under the finger.
        p.last = p.start;
      }
      if (p.dragging) {
        const glm::vec2 d = (pos - p.last) / Canvas::ScreenScale();
        // Screen y grows downwards and content moves up for positive values. A finger going up 50
        // pixels at scale 2 gives d.y = -25 and scrolls by +25.
        s->Scroll({d.x, -d.y});
        p.last = pos;
      }
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    // Copied out and the state reset before OnTap, so that whatever the handler does finds no
    // press still under way. The tap counts only if the release is over the same control.
    Ref<Selectable> pressed = p.pressed;
    const bool dragging = p.dragging;
    p = PressState{};
    if (Selectable* s = pressed.Get(); s && !dragging && TapTarget(pos) == s) s->OnTap();
  }
}

// ---- WindowIntro ----

void WindowIntro::OnEnable() {
  Rest::Wake();
  time_ = 0.0f;
  playing_ = true;
  // Applied at once, so the window does not show for a frame at its final place before the
  // movement begins.
  Apply(0.0f);
}

void WindowIntro::OnDisable() {
  // When hidden halfway, it is brought to its end state; otherwise the sheet would keep the
  // leftover offset.
  if (playing_) Apply(1.0f);
  playing_ = false;
}

void WindowIntro::OnUpdate() {
  if (!playing_) return;
  // Unscaled time lets the window open even while the game's time is slowed or stopped.
  time_ += Time::unscaledDeltaTime();
  const float p = std::clamp(time_ / duration, 0.0f, 1.0f);
  Apply(p);
  if (p >= 1.0f) playing_ = false;
}

void WindowIntro::Apply(float p) {
  CanvasGroup* group = GetComponent<CanvasGroup>();
  if (!group) group = gameObject().AddComponent<CanvasGroup>();
  // Never quite transparent: what a window shows is drawn from its first frame.
  group->alpha = std::max(0.02f, Evaluate(Ease::OutQuad, p));
  const float offset =
      Screen::reducedMotion() ? 0.0f : -distance * (1.0f - Evaluate(Ease::OutCubic, p));
  if (RectTransform* r = sheet.Get()) {
    // Adds just the change since the last call, so a position set by other code in the meantime is
    // kept. With a distance of 100, the offset is -100 at p = 0 and -12.5 at p = 0.5, so that step
    // adds 87.5.
    r->anchoredPosition.y += offset - offset_;
    offset_ = offset;
  }
}

// ---- tweens ----

Tween DOSize(RectTransform& rect, glm::vec2 to, float duration) {
  // The rectangle is also the tween's target, so the raw pointer in both functions is no longer
  // used once it is destroyed. The tweens below rely on the same rule.
  RectTransform* r = &rect;
  return Tweens::To<glm::vec2>([r] { return r->sizeDelta; }, [r](glm::vec2 v) { r->sizeDelta = v; },
                               to, duration)
      .SetTarget(&rect);
}
Tween DOAnchorPos(RectTransform& rect, glm::vec2 to, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<glm::vec2>([r] { return r->anchoredPosition; },
                               [r](glm::vec2 v) { r->anchoredPosition = v; }, to, duration)
      .SetTarget(&rect);
}
Tween DOFillAmount(Image& image, float to, float duration) {
  Image* i = &image;
  // Writes through SetFillAmount, whose clamp catches an ease that overshoots 1.
  return Tweens::To<float>([i] { return i->fillAmount; }, [i](float v) { i->SetFillAmount(v); }, to,
                           duration)
      .SetTarget(&image);
}
Tween DOColor(Graphic& graphic, Color to, float duration) {
  Graphic* g = &graphic;
  return Tweens::To<Color>([g] { return g->color; }, [g](Color v) { g->color = v; }, to, duration)
      .SetTarget(&graphic);
}
Tween DOFade(Graphic& graphic, float alpha, float duration) {
  // Touches alpha alone. DOColor writes alpha as well, so when both run on one graphic, the one
  // advanced later in a frame decides it.
  Graphic* g = &graphic;
  return Tweens::To<float>([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, alpha,
                           duration)
      .SetTarget(&graphic);
}

}  // namespace leaf
