// Every main screen at the five screen shapes players bring, in both languages, read off what
// the renderer draws: every text inside its box and clear of the controls beside it, every
// control a finger can hit (44 CSS pixels), nothing under the safe-area insets, and text that
// stands out from what is drawn under it (contrast 4.5:1).
#include <algorithm>
#include <cmath>

#include "game_fixture.hpp"
#include "localization/localized_text.hpp"
#include "platform/format.hpp"
#include "platform/text_layout.hpp"
#include "platform/ui.hpp"

namespace leaf::automation {
namespace {

struct Shape {
  const char* name;
  int css_w, css_h;
  float ratio;
  float left, top, right, bottom;  // safe-area insets, CSS pixels
};

// Phones with a notch (upright and on their side), a small phone, a tablet, a desktop window.
const Shape kShapes[] = {
    {"390x844", 390, 844, 3, 0, 47, 0, 34}, {"844x390", 844, 390, 3, 47, 0, 47, 21},
    {"320x568", 320, 568, 2, 0, 20, 0, 0},  {"820x1180", 820, 1180, 2, 0, 24, 0, 20},
    {"1280x800", 1280, 800, 1, 0, 0, 0, 0},
};

// A figure for a message, to two decimals.
double R(float v) {
  return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

float Luminance(Color c) {
  auto lin = [](float v) {
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float Contrast(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05f) / (lb + 0.05f);
}

Color Over(Color top, Color under) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
          top.b * a + under.b * (1 - a), 1.0f};
}

bool Contains(const ScreenRect& r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
         b.y < a.y + a.height - 0.5f;
}

bool IsAncestor(const GameObject& maybe, const GameObject& of) {
  for (const GameObject* o = &of; o; o = o->parent())
    if (o == &maybe) return true;
  return false;
}

std::string PathOf(const GameObject& o) {
  std::string path;
  for (const GameObject* p = &o; p; p = p->parent())
    path = path.empty() ? p->name() : p->name() + "/" + path;
  return path;
}

// What is wrong with the screen as drawn now, one line per fault.
std::vector<std::string> Faults(const Shape& shape) {
  std::vector<std::string> out;
  const float ratio = Screen::pixelRatio();
  const ScreenRect safe_up = Screen::safeArea();  // from the bottom left
  const ScreenRect safe{safe_up.x, Screen::height() - safe_up.y - safe_up.height, safe_up.width,
                        safe_up.height};
  auto inside_safe = [&](const ScreenRect& r) {
    const float e = 0.5f * ratio;
    return r.x >= safe.x - e && r.y >= safe.y - e && r.x + r.width <= safe.x + safe.width + e &&
           r.y + r.height <= safe.y + safe.height + e;
  };
  const std::vector<UiItem> items = UiSystem::Collect();
  const std::vector<Selectable*> controls = UiSystem::Reachable();
  for (Selectable* s : controls) {
    const ScreenRect b = s->GetComponent<RectTransform>()->ScreenBounds();
    const std::string name = PathOf(s->gameObject());
    if (b.width / ratio < 43.99f || b.height / ratio < 43.99f)
      out.push_back(
          leaf::Format("{}: control {}x{} CSS px", name, R(b.width / ratio), R(b.height / ratio)));
    if (!inside_safe(b)) out.push_back(leaf::Format("{}: control under the safe area", name));
  }
  const Color page{0.914f, 0.937f, 0.886f, 1};  // the page's own colour, where the room shows
  // Behind a window's veil (something drawn later that takes the taps there): not the screen
  // the player reads now.
  auto covered = [&](size_t i) {
    const ScreenRect b = CornerBounds(items[i].corners);
    const glm::vec2 mid{b.x + b.width / 2, b.y + b.height / 2};
    for (size_t k = i + 1; k < items.size(); ++k)
      if (items[k].hittable && !dynamic_cast<const TextLabel*>(items[k].graphic) &&
          Contains(CornerBounds(items[k].corners), mid) &&
          (!items[k].clip || Contains(*items[k].clip, mid)) &&
          items[k].canvas->renderMode == Canvas::RenderMode::ScreenSpace &&
          !IsAncestor(items[k].graphic->gameObject(), items[i].graphic->gameObject()) &&
          CornerBounds(items[k].corners).width * CornerBounds(items[k].corners).height >
              b.width * b.height * 4)
        return true;
    return false;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* label = dynamic_cast<const TextLabel*>(items[i].graphic);
    if (!label || label->text.empty() || covered(i)) continue;
    Color color = label->DrawColor();
    color.a *= items[i].alpha;
    if (color.a <= 0.01f) continue;
    const ScreenRect box = CornerBounds(items[i].corners);
    if (items[i].clip && !Overlap(*items[i].clip, box)) continue;  // scrolled out of sight
    const float scale =
        box.height / std::max(1e-3f, label->GetComponent<RectTransform>()->size().y);
    const FittedText& fit = label->Fitted(scale, box.width, box.height);
    const std::string name = leaf::Format("{} \"{}\"", PathOf(label->gameObject()), label->text);
    if (!fit.fits)
      out.push_back(leaf::Format("{}: does not fit its box of {}x{} CSS px", name,
                                 R(box.width / ratio), R(box.height / ratio)));
    if (fit.size / ratio < 13.99f)
      out.push_back(leaf::Format("{}: text {} CSS px", name, R(fit.size / ratio)));
    float widest = 0;
    for (const std::string& line : fit.lines)
      widest = std::max(widest, TextMeasure::Width(line, label->FontFamily(), fit.size));
    widest = std::min(widest, box.width);
    const float tall = fit.lines.size() * fit.size * TextMeasure::kLineHeight;
    const float x = label->alignment == TextLabel::Align::Left ? box.x
                    : label->alignment == TextLabel::Align::Right
                        ? box.x + box.width - widest
                        : box.x + (box.width - widest) / 2;
    const ScreenRect ink{x, box.y + (box.height - tall) / 2 + fit.size * 0.1f, widest,
                         tall - fit.size * 0.2f};
    ScreenRect seen = ink;  // what a list's edge leaves of it
    if (items[i].clip) {
      const ScreenRect& c = *items[i].clip;
      const float x0 = std::max(ink.x, c.x), y0 = std::max(ink.y, c.y);
      seen = {x0, y0, std::max(0.0f, std::min(ink.x + ink.width, c.x + c.width) - x0),
              std::max(0.0f, std::min(ink.y + ink.height, c.y + c.height) - y0)};
    }
    if (items[i].canvas->renderMode == Canvas::RenderMode::ScreenSpace && !inside_safe(seen))
      out.push_back(leaf::Format("{}: under the safe area", name));
    // A button's caption keeps 8 CSS px from its button's sides.
    for (const GameObject *o = label->gameObject().parent(), *up = nullptr; o && o != up;
         up = o, o = nullptr) {
      const GameObject* button = label->gameObject().GetComponent<Selectable>()
                                     ? &label->gameObject()
                                     : (o->GetComponent<Selectable>() ? o : nullptr);
      if (!button || !button->GetComponent<Image>()) break;
      const ScreenRect b = button->GetComponent<RectTransform>()->ScreenBounds();
      // A caption under a round button, or a list row's face, is not a caption inside it.
      if (!Contains(b, {box.x + box.width / 2, box.y + box.height / 2}) || b.height / ratio > 80)
        break;
      const float left = (seen.x - b.x) / ratio,
                  right = (b.x + b.width - seen.x - seen.width) / ratio;
      if (std::min(left, right) < 7.99f)
        out.push_back(
            leaf::Format("{}: {} CSS px from its button's side", name, R(std::min(left, right))));
    }
    for (Selectable* s : controls) {
      if (IsAncestor(s->gameObject(), label->gameObject())) continue;
      if (IsAncestor(label->gameObject(), s->gameObject())) continue;
      // A card's whole face is a control too; what stands on it is its own.
      if (IsAncestor(*s->gameObject().parent(), label->gameObject()) == false &&
          Overlap(ink, s->GetComponent<RectTransform>()->ScreenBounds()))
        out.push_back(leaf::Format("{}: touches {}", name, PathOf(s->gameObject())));
    }
    // An icon beside the text (a coin by its price, a lock by its word) keeps clear of it.
    for (size_t k = 0; k < items.size(); ++k) {
      const auto* img = dynamic_cast<const Image*>(items[k].graphic);
      if (!img || img->activeSprite().rfind("icon:", 0) != 0 || items[k].alpha <= 0.01f) continue;
      if (IsAncestor(img->gameObject(), label->gameObject())) continue;
      if (img->DrawColor().a <= 0.01f) continue;
      if (items[k].canvas != items[i].canvas || covered(k)) continue;
      // An icon's drawing fills the middle of its box, not the corners.
      ScreenRect icon = CornerBounds(items[k].corners);
      icon = {icon.x + icon.width * 0.1f, icon.y + icon.height * 0.1f, icon.width * 0.8f,
              icon.height * 0.8f};
      if (Overlap(ink, icon))
        out.push_back(leaf::Format("{}: under the icon {}", name, PathOf(img->gameObject())));
    }
    // What is drawn under the middle of the text, painted in order.
    Color under = page;
    const glm::vec2 mid{ink.x + ink.width / 2, ink.y + ink.height / 2};
    if (items[i].clip && !Contains(*items[i].clip, mid)) continue;  // mostly scrolled away
    for (size_t k = 0; k < i; ++k) {
      const auto* img = dynamic_cast<const Image*>(items[k].graphic);
      if (!img || img->activeSprite().rfind("icon:", 0) == 0) continue;
      if (items[k].clip && !Contains(*items[k].clip, mid)) continue;
      if (!Contains(CornerBounds(items[k].corners), mid)) continue;
      Color c = img->DrawColor();
      c.a *= items[k].alpha;
      under = Over(c, under);
    }
    Color drawn = Over(color, under);
    // A veil drawn after it (a locked row's) covers the text and what is under it alike.
    for (size_t k = i + 1; k < items.size(); ++k) {
      const auto* img = dynamic_cast<const Image*>(items[k].graphic);
      if (!img || img->activeSprite().rfind("icon:", 0) == 0) continue;
      if (items[k].clip && !Contains(*items[k].clip, mid)) continue;
      if (!Contains(CornerBounds(items[k].corners), mid)) continue;
      Color c = img->DrawColor();
      c.a *= items[k].alpha;
      drawn = Over(c, drawn);
      under = Over(c, under);
    }
    float contrast = Contrast(drawn, under);
    const float outline = label->EffectiveOutlineWidth() * fit.size;
    if (outline >= ratio)
      contrast = std::max(contrast, Contrast(drawn, label->EffectiveOutlineColor()));
    if (contrast < 4.5f) out.push_back(leaf::Format("{}: contrast {}", name, R(contrast)));
  }
  // The counters and the guide's banner keep a margin inside the safe area.
  auto margin = [&](const GameObject* o, const char* what) {
    if (!o || !o->activeInHierarchy()) return;
    const ScreenRect r = o->GetComponent<RectTransform>()->ScreenBounds();
    const float m = std::min({r.x - safe.x, r.y - safe.y, safe.x + safe.width - r.x - r.width,
                              safe.y + safe.height - r.y - r.height}) /
                    ratio;
    if (m < 7.99f)
      out.push_back(leaf::Format("{}: {} CSS px from the safe area's edge", what, R(m)));
  };
  if (GameObject* game = Scene::Current().FindRoot("Game")) {
    margin(game->Find("Safe/Counters/Gold"), "the gold counter");
    margin(game->Find("Safe/Counters/Likes"), "the likes counter");
    if (const auto* banner = game->GetComponentInChildren<PromtHolder>(true);
        banner && banner->Showing())
      margin(&banner->gameObject(), "the guide's banner");
  }
  (void)shape;
  return out;
}

class LayoutTest : public GameTest {
 protected:
  void Check(const Shape& shape, const std::string& lang, const std::string& screen) {
    for (const std::string& f : Faults(shape))
      ADD_FAILURE() << shape.name << " " << lang << " " << screen << ": " << f;
  }
};

TEST_F(LayoutTest, EveryMainScreenReadsAndTakesFingersAtEveryShapeInBothLanguages) {
  for (const Shape& s : kShapes)
    for (const std::string lang : {"en", "ru"}) {
      driver_.reset();
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      Restart();
      const float r = s.ratio;
      Do(leaf::Format("screen {} {} {} {} {} {} {}", int(s.css_w * r), int(s.css_h * r), r,
                      s.left * r, s.top * r, s.right * r, s.bottom * r));
      Do("locale " + lang + "\ndebug gold 100000\ndebug likes 100000\nwait 0.8");
      Check(s, lang, "room");
      Do("press Settings/Switch\nwait 0.8");
      Check(s, lang, "settings");
      Do("press Settings/Switch\npress Plants/showButton\nwait 0.8");
      Check(s, lang, "plant shop");
      Do("press Plants/items/0/buyButton\nwait 0.8");
      Check(s, lang, "placement");
      Do("key Escape\nkey Escape\nwait 0.8");
      ASSERT_FALSE(State()["windows"]["Plants"]) << s.name;
      Do("debug place Plant_0 Level/Racks/0/Zones/0\nwait 0.6\n"
         "tap-world Level/Racks/0/Zones/0/Plant\nwait 0.6");
      ASSERT_TRUE(State()["windows"]["PlantView"]) << s.name;
      Check(s, lang, "plant view");
      Do("press PlantView/upgradeButton\nwait 0.8");
      Check(s, lang, "plant view, upgrading");
      Do("press PlantView/OpenPots\nwait 0.8");
      Check(s, lang, "pots");
      Do("key Escape\nkey Escape\nwait 1\npress Building/showButton\nwait 0.8");
      Check(s, lang, "building shop");
      Do("key Escape\nwait 1\npress Tasks/showButton\nwait 0.8");
      Check(s, lang, "tasks");
      Do("key Escape\nwait 1\ntap-world Level/Racks/0/Zones/4\nwait 0.8");
      ASSERT_TRUE(State()["windows"]["BuyZone"]) << s.name;
      Check(s, lang, "zone purchase");
      Do("key Escape\nwait 1\ndebug tutorial-step 0\nwait 0.8");
      ASSERT_FALSE(State()["tutorial"]["text"].is_null());
      Check(s, lang, "the guide's banner");
    }
}

}  // namespace
}  // namespace leaf::automation
