#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera.hpp"
#include "platform/render.hpp"
#include "platform/text_layout.hpp"
#include "platform/ui.hpp"
#include "support.hpp"

namespace leaf {
namespace {

class RenderTest : public test::AppTest {
 protected:
  RenderTest() {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
  }
  Shape* Box(const char* name, glm::vec3 at, Color color) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetLocalPosition(at);
    auto* s = o->AddComponent<Shape>();
    s->color = color;
    return s;
  }
  // The opcodes in drawing order, with the first colour channel of each polygon.
  static std::vector<std::pair<int, float>> Ops(const DrawList& list) {
    std::vector<std::pair<int, float>> out;
    const auto& d = list.data();
    for (size_t i = 0; i + 1 < d.size(); i += 2 + static_cast<size_t>(d[i + 1]))
      out.push_back({static_cast<int>(d[i]),
                     static_cast<int>(d[i]) == DrawList::kPolygon ? d[i + 3] : -1.0f});
    return out;
  }
};

TEST_F(RenderTest, WorldShapesArePaintedBackToFrontWithHiddenFacesLeftOut) {
  Box("near", {0, 0, 0}, {1, 0, 0, 1});
  Box("far", {0.3f, 0, 5}, {0, 0, 1, 1});
  Box("behind", {0, 0, -20}, {0, 1, 0, 1});
  auto ops = Ops(Renderer::Build());
  // A box straight ahead shows its front face and at most two side faces, never its back.
  ASSERT_GE(ops.size(), 2u);
  ASSERT_LE(ops.size(), 6u);
  bool seen_near = false;
  for (auto [op, red] : ops) {
    EXPECT_EQ(op, DrawList::kPolygon);
    if (red > 0) seen_near = true;
    if (seen_near) {
      EXPECT_GT(red, 0.0f) << "a far face was painted over the near box";
    }
  }
  EXPECT_TRUE(seen_near);
}

// The faces of a frame where nothing moved are kept; any change of a shape, of what it hangs
// from, or of the camera draws it anew, exactly as a first frame would.
TEST_F(RenderTest, KeptFacesNeverOutliveAChange) {
  Shape* box = Box("box", {0, 0, 0}, {1, 0, 0, 1});
  GameObject* parent = GameObject::Create("parent");
  box->gameObject().transform().SetParent(&parent->transform(), false);
  auto frame = [] { return Renderer::Build().data(); };
  const std::vector<float> first = frame();
  EXPECT_EQ(frame(), first) << "a still frame draws the same";

  struct Change {
    const char* what;
    std::function<void()> make, undo;
  };
  GameObject* cam = Camera::main() ? &Camera::main()->gameObject() : nullptr;
  ASSERT_TRUE(cam);
  const Change changes[] = {
      {"colour",
       [&] {
         box->color = {0, 1, 0, 1};
       },
       [&] {
         box->color = {1, 0, 0, 1};
       }},
      {"size",
       [&] {
         box->size = {2, 1, 1};
       },
       [&] {
         box->size = {1, 1, 1};
       }},
      {"parent moved",
       [&] {
         parent->transform().SetLocalPosition({0.5f, 0, 0});
       },
       [&] {
         parent->transform().SetLocalPosition({0, 0, 0});
       }},
      {"parent turned",
       [&] {
         parent->transform().SetLocalEulerAngles({0, 30, 0});
       },
       [&] {
         parent->transform().SetLocalEulerAngles({0, 0, 0});
       }},
      {"camera moved",
       [&] {
         cam->transform().SetLocalPosition({1, 0, -10});
       },
       [&] {
         cam->transform().SetLocalPosition({0, 0, -10});
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    const std::vector<float> changed = frame();
    EXPECT_NE(changed, first);
    c.undo();
    EXPECT_EQ(frame(), first) << "and back";
  }
}

// A sphere is painted in its own colour even when a material is set: a change of that colour
// is a change of its faces.
TEST_F(RenderTest, ASpheresOwnColourIsPartOfWhatItsKeptFacesHangOn) {
  Shape* ball = Box("ball", {0, 0, 0}, {1, 0, 0, 1});
  ball->kind = Shape::Kind::Sphere;
  ball->material = std::make_shared<Material>();
  ball->material->colors["_Color"] = {0.5f, 0.5f, 0.5f, 1};
  const std::vector<float> red = Renderer::Build().data();
  ball->color = {0, 1, 0, 1};
  const std::vector<float> green = Renderer::Build().data();
  EXPECT_NE(green, red);
}

TEST_F(RenderTest, InterfaceDrawsOverTheRoomAndClipsScrolledContent) {
  Box("box", {0, 0, 0}, {1, 0, 0, 1});
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* view = GameObject::Create("View", canvas);
  view->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {400, 400});
  view->AddComponent<ScrollView>();
  GameObject* item = GameObject::Create("Item", view);
  item->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
  item->AddComponent<Image>();
  GameObject* label = GameObject::Create("Label", canvas);
  label->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -100}, {400, 80});
  label->AddComponent<TextLabel>()->text = "Hello";

  const DrawList& list = Renderer::Build();
  auto ops = Ops(list);
  std::vector<int> tail;
  for (auto [op, red] : ops)
    if (op != DrawList::kPolygon) tail.push_back(op);
  EXPECT_EQ(tail, (std::vector<int>{DrawList::kClipPush, DrawList::kRoundRect, DrawList::kClipPop,
                                    DrawList::kText}));
  EXPECT_EQ(ops.front().first, DrawList::kPolygon) << "the room comes first";
  EXPECT_EQ(list.strings().front(), "Hello");

  // The same scene gives the same list; a change shows in the hash.
  const uint64_t h = list.Hash();
  EXPECT_EQ(Renderer::Build().Hash(), h);
  label->GetComponent<TextLabel>()->text = "Hullo";
  EXPECT_NE(Renderer::Build().Hash(), h);
}

// The interface drawn over the room is that of the canvases the hit test sees, in the same order:
// world canvases first, then by sorting order, equals in hierarchy order; the first canvas on each
// path down is a root, enabled or not, one being destroyed is passed over.
TEST_F(RenderTest, TheDrawnCanvasesAreThoseTheHitTestSees) {
  auto canvas = [](const char* name, GameObject* parent, int order, const char* text) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    Canvas* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    GameObject* label = GameObject::Create("Label", o);
    label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {400, 80});
    label->AddComponent<TextLabel>()->text = text;
    return c;
  };
  Box("box", {0, 0, 0}, {1, 0, 0, 1});
  canvas("A", nullptr, 2, "a");
  canvas("W", nullptr, 5, "w")->renderMode = Canvas::RenderMode::WorldSpace;
  Canvas* off = canvas("Off", nullptr, 0, "off");
  off->SetEnabled(false);
  canvas("UnderOff", &off->gameObject(), 9, "under off");
  GameObject* holder = GameObject::Create("Holder");
  Canvas* b = canvas("B", holder, 0, "b");
  canvas("Inner", &b->gameObject(), -3, "inner");
  Canvas* gone = canvas("Gone", nullptr, 7, "gone");
  canvas("UnderGone", &gone->gameObject(), 0, "under gone");
  GameObject::Destroy(gone);
  canvas("Hidden", nullptr, 1, "hidden")->gameObject().SetActive(false);

  std::vector<std::string> seen;
  for (const UiItem& item : UiSystem::Collect())
    if (auto* t = dynamic_cast<const TextLabel*>(item.graphic)) seen.push_back(t->text);
  EXPECT_EQ(seen, (std::vector<std::string>{"w", "b", "inner", "under gone", "a"}));
  const DrawList& list = Renderer::Build();
  const std::vector<std::string> labels = {"a",     "w",          "off",  "under off", "b",
                                           "inner", "under gone", "gone", "hidden"};
  std::vector<std::string> drawn;  // the labels among the list's strings (fonts, icons)
  for (const std::string& text : list.strings())
    if (std::find(labels.begin(), labels.end(), text) != labels.end()) drawn.push_back(text);
  EXPECT_EQ(drawn, seen);
}

// A label's text in its box: as large as fits on one line, else wrapped at spaces, never below
// its floor; what cannot fit even so says so. Widths are the stand-in table's (no page here).
TEST_F(RenderTest, ALabelShrinksThenWrapsIntoItsBoxAndSaysWhenNothingFits) {
  const float one_line = TextMeasure::Estimate("Woven Basket", 50);  // about 400 px
  struct Case {
    const char* name;
    const char* text;
    float size, min, width, height;
    size_t lines;
    bool fits;
    float at_least, at_most;  // the size chosen
  };
  const Case cases[] = {
      {"fits as it is", "Woven Basket", 50, 40, one_line + 1, 60, 1, true, 50, 50},
      {"a little too wide: a little smaller", "Woven Basket", 50, 40, one_line * 0.95f, 60, 1, true,
       47, 48},
      {"much too wide: two lines at full size", "Woven Basket", 50, 40, one_line * 0.6f, 130, 2,
       true, 50, 50},
      // At its floor already, a hair too wide: two lines, not one line that spills over.
      {"a hair too wide at the floor", "Woven Basket", 50, 50, one_line * 0.9995f, 130, 2, true, 50,
       50},
      {"no room for two lines: smaller on one", "Woven Basket", 50, 30, one_line * 0.7f, 60, 1,
       true, 34, 36},
      {"one long word cannot wrap", "Woven", 50, 45, 50, 60, 1, false, 45, 45},
      {"too tall for any line", "Woven Basket", 50, 45, one_line * 2, 30, 1, false, 45, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedText f = FitText(c.text, "sans-serif", c.size, c.min, c.width, c.height, true);
    EXPECT_EQ(f.lines.size(), c.lines);
    EXPECT_EQ(f.fits, c.fits);
    EXPECT_GE(f.size, c.at_least - 0.01f);
    EXPECT_LE(f.size, c.at_most + 0.01f);
    if (f.fits) {
      for (const std::string& line : f.lines)
        EXPECT_LE(TextMeasure::Width(line, "sans-serif", f.size), c.width + 0.01f) << line;
    }
  }
}

// The page sets its measurer (the browser's own fonts) before it starts a run: every run after
// that fits its labels by it.
TEST(TextMeasureTest, AMeasurerSetBeforeAnyRunMeasuresTheLabelsOfEveryRun) {
  int asked = 0;
  TextMeasure::SetMeasurer([&asked](std::string_view text, std::string_view, float size) {
    ++asked;
    return static_cast<float>(text.size()) * size;
  });
  for (int run = 0; run < 2; ++run) {
    App app;
    const int before = asked;
    EXPECT_EQ(TextMeasure::Width("Fern", "sans-serif", 10), 40.0f);
    EXPECT_EQ(FitText("Fern", "sans-serif", 10, 10, 100, 20, true).lines.size(), 1u);
    EXPECT_GT(asked, before + 1);
  }
  TextMeasure::SetMeasurer({});
}

}  // namespace
}  // namespace leaf
