// The cat and the sunbeam chest, flat and shaded as the plants are. Nothing here runs before a
// cat walks in or a chest is opened.
#include "content/attraction_art.hpp"

#include <cmath>
#include <string>

#include "content/draw_kit.hpp"
#include "content/ui_kit.hpp"
#include "platform/rest.hpp"
#include "platform/screen.hpp"
#include "platform/time.hpp"

namespace content {
namespace {

using leaf::Color;
using leaf::Drawing;
using namespace draw;

// Draws the cat and the sunbeam chest as lists of flat polygons and plays the chest's opening.
// Each drawing function fills a Paint back to front, since a later shape covers an earlier one,
// and returns its Drawing. MakeCat and MakeChest choose the function by the full picture name and
// are registered under the prefixes "Cat/" and "Chest/". ChestLook builds its images the first
// time it is enabled, names the same pictures with "art:" in front, and from then on sets every
// moving part each frame from the animator's state and the time spent in it.
struct Paint {
  Drawing d;
  void Add(Points pts, Color c) { d.polys.push_back({std::move(pts), c, -1, false, true}); }
};

// ---- the cat ----

const Color kFur = Rgb(0.94f, 0.6f, 0.3f), kFarFur = Rgb(0.8f, 0.48f, 0.22f),
            kStripe = Rgb(0.78f, 0.41f, 0.17f), kCream = Rgb(1.0f, 0.9f, 0.74f),
            kPink = Rgb(0.96f, 0.6f, 0.64f), kEye = Rgb(0.22f, 0.17f, 0.12f),
            kShadow = Rgb(0.2f, 0.14f, 0.1f, 0.22f);

// Turns anticlockwise with y up, so a vector that hangs down swings towards +x for a positive
// angle, which is forwards for a cat facing right. (0, -0.1) at 24 degrees becomes about (0.041,
// -0.091).
V Rotate(V v, float deg) {
  const float r = deg * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A leg from its hip down to a paw, swung `deg` forwards, bent a little at the knee.
void Leg(Paint& p, V hip, float deg, Color fur, float length = 0.19f) {
  // The upper part takes 55% of the length and the lower part the remaining 45%, so `length` is
  // the reach of a straight leg.
  const V knee = hip + Rotate({0.0f, -length * 0.55f}, deg);
  // The lower part follows only 0.4 of the swing and is set back 6 degrees, so the knee stays a
  // little bent even at rest: 24 gives 3.6, 0 gives -6, and -24 gives -15.6.
  const V paw = knee + Rotate({0.0f, -length * 0.45f}, deg * 0.4f - 6.0f);
  p.Add(Ribbon({hip, knee, paw}, 0.062f, 0.044f), fur);
  p.Add(Ellipse(paw + V(0.012f, 0.004f), 0.032f, 0.016f, 10), fur);
}

// The head facing right, its middle at `c`.
void Head(Paint& p, V c) {
  // Ears go in before the skull, so its ellipse hides their feet, and the pink triangles lie over
  // the fur ones.
  p.Add({c + V(-0.075f, 0.045f), c + V(-0.06f, 0.15f), c + V(-0.012f, 0.075f)}, kFur);
  p.Add({c + V(0.0f, 0.078f), c + V(0.04f, 0.155f), c + V(0.07f, 0.05f)}, kFur);
  p.Add({c + V(-0.06f, 0.06f), c + V(-0.053f, 0.12f), c + V(-0.026f, 0.074f)}, kPink);
  p.Add({c + V(0.015f, 0.075f), c + V(0.038f, 0.125f), c + V(0.055f, 0.058f)}, kPink);
  p.Add(Ellipse(c, 0.1f, 0.088f, 18), kFur);
  p.Add(Ribbon(Curve(c + V(-0.02f, 0.085f), c + V(-0.012f, 0.06f), c + V(-0.02f, 0.035f), 3),
               0.018f, 0.008f),
        kStripe);
  p.Add(Ellipse(c + V(0.06f, -0.028f), 0.055f, 0.04f, 14), kCream);
  p.Add({c + V(0.1f, -0.004f), c + V(0.114f, -0.02f), c + V(0.094f, -0.026f)}, kPink);
  p.Add(Ellipse(c + V(0.035f, 0.02f), 0.016f, 0.023f, 10), kEye);
  p.Add(Ellipse(c + V(0.04f, 0.028f), 0.005f, 0.006f, 6), Rgb(1, 1, 1, 0.9f));
  // The two whiskers fan apart: the upper runs from -0.02 to -0.016 and the lower from -0.036 to
  // -0.04.
  for (float dy : {-0.02f, -0.036f})
    p.Add(Ribbon({c + V(0.1f, dy), c + V(0.16f, dy + (dy + 0.028f) * 0.5f)}, 0.005f, 0.003f),
          Rgb(1, 1, 1, 0.8f));
}

// `back` is the top of the leftmost stripe and each next one stands 0.085 further right: three
// from -0.13 start at -0.13, -0.045 and 0.04. The caller picks a point on the body's outline, as
// nothing here clips a stripe to it.
void Stripes(Paint& p, V back, int n) {
  for (int i = 0; i < n; ++i) {
    const V top = back + V(0.085f * static_cast<float>(i), 0.0f);
    p.Add(Ribbon(Curve(top, top + V(0.02f, -0.03f), top + V(0.012f, -0.065f), 3), 0.026f, 0.01f),
          kStripe);
  }
}

// Walking (a step of the cycle, 0 .. kCatWalkFrames - 1) or standing: the body level, four legs,
// the tail up.
Drawing CatOnFour(int frame, bool walking) {
  Paint p;
  // Four frames make quarter turns of the cycle. The sine is 0 on frames 0 and 2, so the legs pass
  // each other there, and 1 or -1 on frames 1 and 3, where they are spread by the full 24 degrees.
  const float phase = 2.0f * kPi * static_cast<float>(frame) / kCatWalkFrames;
  const float swing = walking ? 24.0f : 0.0f;
  // Twice the leg frequency: the body is 0.008 up while the legs pass and 0.008 down while they
  // are spread. Hips, trunk, stripes, tail root and head all add it, or they would come apart; the
  // shadow stays on the ground.
  const float bob = walking ? 0.008f * std::cos(2.0f * phase) : 0.0f;
  p.Add(Ellipse({0.02f, 0.004f}, 0.3f, 0.026f, 16), kShadow);
  const V hip{-0.15f, 0.22f + bob}, shoulder{0.15f, 0.22f + bob};
  // The far legs behind the body, half a step from the near ones.
  Leg(p, hip + V(0.02f, 0), -swing * std::sin(phase), kFarFur);
  // The legs move in diagonal pairs: this one has the sign of the near hind leg, and the far hind
  // leg that of the near front one.
  Leg(p, shoulder + V(-0.02f, 0), swing * std::sin(phase), kFarFur);
  const V root{-0.22f, 0.27f + bob};
  const float sway = walking ? 0.03f * std::sin(phase) : 0.0f;
  const Points tail = walking ? Curve(root, root + V(-0.16f, 0.03f + sway), root + V(-0.13f, 0.2f))
                              : Curve(root, root + V(-0.1f, 0.1f), root + V(-0.06f, 0.3f));
  p.Add(Ribbon(tail, 0.055f, 0.036f), kFur);
  // Colours the tail's tip by drawing over its last segment, so the curve must have at least two
  // points.
  p.Add(Ribbon({tail[tail.size() - 2], tail.back()}, 0.04f, 0.034f), kStripe);
  p.Add(Ellipse({0.0f, 0.255f + bob}, 0.245f, 0.105f, 22), kFur);
  p.Add(Ellipse({0.03f, 0.2f + bob}, 0.15f, 0.045f, 16), kCream);
  Stripes(p, {-0.13f, 0.35f + bob}, 3);
  Leg(p, hip, swing * std::sin(phase), kFur);
  Leg(p, shoulder, -swing * std::sin(phase), kFur);
  // Painted last, so the head lies over the near shoulder. It is carried lower on a walk than when
  // standing.
  Head(p, {0.29f, walking ? 0.37f + bob : 0.4f});
  return p.d;
}

// Sitting up, facing right, the tail round its front paws.
Drawing CatSitting() {
  Paint p;
  p.Add(Ellipse({0.0f, 0.004f}, 0.22f, 0.026f, 16), kShadow);
  p.Add(Ellipse({-0.06f, 0.13f}, 0.15f, 0.13f, 20), kFur);
  // Hip height and leg length are both 0.22 here, longer than the default 0.19, to bring the paws
  // of the raised chest down to the ground. The far leg comes before the chest and the near one
  // after it.
  Leg(p, {0.06f, 0.22f}, -4.0f, kFarFur, 0.22f);
  p.Add(Ellipse({0.05f, 0.23f}, 0.095f, 0.16f, 18), kFur);
  p.Add(Ellipse({0.1f, 0.22f}, 0.045f, 0.1f, 14), kCream);
  Stripes(p, {-0.16f, 0.24f}, 2);
  p.Add(Ellipse({-0.02f, 0.035f}, 0.08f, 0.035f, 12), kFur);
  Leg(p, {0.1f, 0.22f}, 2.0f, kFur, 0.22f);
  // The tail's tip comes round in front of the paws.
  p.Add(Ribbon(Curve({-0.2f, 0.02f}, {-0.02f, -0.015f}, {0.2f, 0.025f}), 0.045f, 0.034f), kFur);
  p.Add(Ribbon(Curve({0.14f, 0.012f}, {0.18f, 0.018f}, {0.21f, 0.028f}, 2), 0.036f, 0.032f),
        kStripe);
  Head(p, {0.12f, 0.43f});
  return p.d;
}

// Compares whole names, prefix included. A name outside the set, such as "Cat/Walk4" with four
// frames, gives null.
std::shared_ptr<const Drawing> MakeCat(std::string_view name) {
  auto made = [](Drawing d) { return std::make_shared<const Drawing>(std::move(d)); };
  if (name == "Cat/Sit") return made(CatSitting());
  if (name == "Cat/Stand") return made(CatOnFour(0, false));
  for (int k = 0; k < kCatWalkFrames; ++k)
    if (name == "Cat/Walk" + std::to_string(k)) return made(CatOnFour(k, true));
  return nullptr;
}

// ---- the chest ----

const Color kWood = Rgb(0.66f, 0.4f, 0.22f), kDarkWood = Rgb(0.5f, 0.29f, 0.15f),
            kInside = Rgb(0.3f, 0.16f, 0.08f), kGold = Rgb(0.98f, 0.78f, 0.26f),
            kDeepGold = Rgb(0.84f, 0.58f, 0.14f);

// Corners run anticlockwise from the lower left; x0, y0 must be the smaller pair for that to hold.
Points Box(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Every chest picture in one frame: the images of one rectangle lay them over each other.
Paint ChestFrame() {
  Paint p;
  // An unseen square, 1.24 each way, that gives a picture its extent. The lids reach only 0.56 to
  // each side and 1.06 up, so without it their own outline would set their scale and they would no
  // longer sit on the body.
  p.Add(Box(-0.62f, -0.04f, 0.62f, 1.2f), leaf::colors::kClear);
  return p;
}

Drawing ChestBody() {
  Paint p = ChestFrame();
  p.Add(Ellipse({0.0f, 0.0f}, 0.56f, 0.05f, 18), Rgb(0.2f, 0.12f, 0.06f, 0.25f));
  p.Add(Box(-0.5f, 0.0f, 0.5f, 0.56f), kWood);
  for (float y : {0.18f, 0.36f})
    p.Add(Box(-0.5f, y - 0.012f, 0.5f, y + 0.012f), kDarkWood);
  // The shaded right side covers the ends of the plank lines, and the gold corner that follows
  // covers its outer 0.08, so this order matters.
  p.Add(Box(0.3f, 0.0f, 0.5f, 0.56f), Rgb(0.58f, 0.34f, 0.18f));
  for (float x : {-0.5f, 0.42f})
    p.Add(Box(x, 0.0f, x + 0.08f, 0.56f), kGold);
  p.Add(Box(-0.5f, 0.5f, 0.5f, 0.56f), kDeepGold);
  // The lock hangs from the lid's edge.
  p.Add(Box(-0.08f, 0.34f, 0.08f, 0.54f), kGold);
  p.Add(Ellipse({0.0f, 0.43f}, 0.026f, 0.03f, 10), kInside);
  p.Add(Box(-0.01f, 0.37f, 0.01f, 0.43f), kInside);
  return p.d;
}

Drawing ChestLid(bool open) {
  Paint p = ChestFrame();
  if (!open) {
    // A rounded lid from the front: a low arch with two gold bands.
    Points arch = Ellipse({0.0f, 0.56f}, 0.5f, 0.26f, 20, 0.0f, kPi);
    p.Add(arch, kWood);
    p.Add(Ellipse({0.22f, 0.56f}, 0.28f, 0.2f, 12, 0.0f, kPi * 0.5f), Rgb(0.58f, 0.34f, 0.18f));
    for (float x : {-0.42f, 0.34f}) {
      Points band = Ellipse({0.0f, 0.56f}, 0.5f, 0.26f, 20, 0.0f, kPi);
      Points strip;
      for (V q : band)
        if (q.x >= x && q.x <= x + 0.08f) strip.push_back(q);
      strip.push_back({x + 0.08f, 0.56f});
      strip.insert(strip.begin(), {x, 0.56f});
      p.Add(strip, kGold);
    }
    p.Add(Box(-0.5f, 0.54f, 0.5f, 0.6f), kDeepGold);
    return p.d;
  }
  // Thrown back: the inside of the box full of light, the lid's dark underside above it.
  p.Add(Box(-0.46f, 0.5f, 0.46f, 0.6f), kInside);
  p.Add(Ellipse({0.0f, 0.57f}, 0.38f, 0.05f, 16), Rgb(1.0f, 0.93f, 0.6f));
  // The underside widens from 0.5 to 0.56 on each side as it rises, which makes the lid seem to
  // lean towards the viewer.
  p.Add({{-0.5f, 0.6f}, {0.5f, 0.6f}, {0.56f, 1.02f}, {-0.56f, 1.02f}}, kDarkWood);
  p.Add({{-0.44f, 0.64f}, {0.44f, 0.64f}, {0.48f, 0.98f}, {-0.48f, 0.98f}}, kInside);
  p.Add(Box(-0.56f, 1.0f, 0.56f, 1.06f), kGold);
  for (float x : {-0.52f, 0.44f})
    p.Add({{x + 0.02f, 0.6f}, {x + 0.08f, 0.6f}, {x + 0.1f, 1.02f}, {x, 1.02f}}, kGold);
  return p.d;
}

// Rays round a middle, long and short in turn.
Drawing ChestBurst() {
  // Starts from a bare Paint and not ChestFrame: the burst is an image of its own, centred on the
  // origin, which ChestLook scales about its middle.
  Paint p;
  const int rays = 14;
  for (int i = 0; i < rays; ++i) {
    // Rays stand about 25.7 degrees apart. Keep their number even: with an odd one the last and
    // the first would both be long and side by side.
    const float a = 2.0f * kPi * static_cast<float>(i) / rays;
    const float len = i % 2 ? 0.7f : 1.0f, half = 0.09f;
    p.Add({V(std::cos(a - half), std::sin(a - half)) * 0.12f, V(std::cos(a), std::sin(a)) * len,
           V(std::cos(a + half), std::sin(a + half)) * 0.12f},
          Rgb(1.0f, 0.76f, 0.24f, i % 2 ? 0.75f : 0.95f));
  }
  return p.d;
}

std::shared_ptr<const Drawing> MakeChest(std::string_view name) {
  auto made = [](Drawing d) { return std::make_shared<const Drawing>(std::move(d)); };
  if (name == "Chest/Body") return made(ChestBody());
  if (name == "Chest/Lid") return made(ChestLid(false));
  if (name == "Chest/LidOpen") return made(ChestLid(true));
  if (name == "Chest/Burst") return made(ChestBurst());
  return nullptr;
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void RegisterAttractionDrawings() {
  leaf::Drawings::RegisterFamily("Cat/", MakeCat);
  leaf::Drawings::RegisterFamily("Chest/", MakeChest);
}

// The animator must already be on `chest`; without it OnUpdate returns at once and the picture
// never moves. OnEnable doesn't read it, so it may be set after the component is added.
void BuildChestLook(leaf::GameObject* chest) {
  chest->AddComponent<ChestLook>()->animator = chest->GetComponent<leaf::Animator>();
}

void ChestLook::OnEnable() {
  // `chest` doubles as the mark that the parts exist. Without this test each later enabling would
  // add a second set.
  if (chest) return;
  // Made the first time the window shows: a new player's start builds none of it.
  using namespace ui;
  leaf::GameObject* root = &gameObject();
  auto image = [](leaf::GameObject* parent, const char* name, glm::vec2 at, glm::vec2 size,
                  const char* sprite, Color color = leaf::colors::kWhite) {
    leaf::Image* i = Panel(Rect(parent, name, kCentre, at, size), color, 0, false);
    i->sprite = sprite;
    return i;
  };
  // Alpha starts at 0, so no glow shows before the first update.
  glow = image(root, "Glow", {0, 40}, {420, 420}, "circle", {1.0f, 0.9f, 0.5f, 0.0f});
  burst = image(root, "Burst", {0, 40}, {240, 240}, "art:Chest/Burst");
  // Body and lid hang under one box, so moving it shakes both together, while glow, burst and
  // sparkles stay put on the root.
  leaf::GameObject* box = Rect(root, "Box", kCentre, {0, 0}, {380, 380});
  chest = box->GetComponent<leaf::RectTransform>();
  image(box, "Body", {0, 0}, {380, 380}, "art:Chest/Body");
  lid = image(box, "Lid", {0, 0}, {380, 380}, "art:Chest/Lid");
  for (int k = 0; k < 6; ++k)
    sparkles.push_back(
        image(root, "Sparkle", {0, 0}, {64, 64}, "icon:sparkle", {1.0f, 0.85f, 0.3f, 1.0f}));
}

void ChestLook::OnUpdate() {
  const leaf::Animator* a = animator.Get();
  leaf::RectTransform* c = chest.Get();
  if (!a || !c) return;
  const bool open = a->currentState() == "Open";
  // Time counts only in "Open"; in any other state it is 0 and all below falls back to the closed
  // look, so nothing has to be reset.
  const float t = open ? a->stateTime() : 0.0f;
  // With reduced motion the shake, hop, breathing, burst and sparkles are left out, but the lid
  // still opens and the glow still fades in.
  const bool still = leaf::Screen::reducedMotion();
  // It shakes harder and harder, then hops as the lid flies open.
  constexpr float kShake = 0.45f;
  // The shake grows to 16 units by 0.45 s. Its sine is then at 31.5 radians, just past five full
  // turns, so the box is about 1 unit off centre when the hop takes over. The hop peaks at 26
  // units at 0.575 s and is back at 0 from 0.7 s on.
  glm::vec2 at{0.0f, 0.0f};
  if (!still) {
    if (!open)  // breathing while it waits, till the room rests
      at.y = 6.0f * leaf::Rest::motion() * std::sin(leaf::Time::time() * 2.4f);
    else if (t < kShake)
      at.x = 16.0f * (t / kShake) * std::sin(t * 70.0f);
    else
      at.y = 26.0f * std::sin(kPi * Clamp01((t - kShake) / 0.25f));
  }
  c->anchoredPosition = at;
  const bool lid_open = open && t >= kShake;
  if (leaf::Image* l = lid.Get()) l->sprite = lid_open ? "art:Chest/LidOpen" : "art:Chest/Lid";
  if (leaf::Image* g = glow.Get()) {
    // Fades in over 0.3 s after the lid opens, then wavers between 0.6 and 0.9 alpha, or holds
    // 0.75 with reduced motion.
    const float in = lid_open ? Clamp01((t - kShake) / 0.3f) : 0.0f;
    g->color.a = in * (0.75f + (still ? 0.0f : 0.15f * std::sin(t * 5.0f)));
  }
  // Progress of the burst over 0.8 s; 1 means finished, which also keeps it hidden while the lid
  // is closed. At 0.85 s it is 0.5: size 550, alpha 0.5.
  const float u = lid_open ? (t - kShake) / 0.8f : 1.0f;
  if (leaf::Image* b = burst.Get()) {
    b->gameObject().SetActive(!still && u < 1.0f);
    if (auto* r = b->GetComponent<leaf::RectTransform>()) {
      const float size = 240.0f + 620.0f * Clamp01(u);
      r->sizeDelta = {size, size};
    }
    b->color.a = 1.0f - Clamp01(u);
  }
  // Sparkles start 0.05 s after the lid, so this is negative at first, and the test for s > 0
  // keeps them hidden until then. They end at 1.4 s.
  const float s = lid_open ? (t - kShake - 0.05f) / 0.9f : 1.0f;
  for (size_t i = 0; i < sparkles.size(); ++i) {
    leaf::Image* img = sparkles[i].Get();
    if (!img) continue;
    img->gameObject().SetActive(!still && s > 0.0f && s < 1.0f);
    if (auto* r = img->GetComponent<leaf::RectTransform>()) {
      const float ang = 0.4f + 2.0f * kPi * static_cast<float>(i) / sparkles.size();
      // Every second sparkle travels only 0.8 as far: halfway through, the even ones are 255 from
      // the middle and the odd ones 222. The 40 added to y below is the centre of glow and burst.
      const float dist = 90.0f + 330.0f * Clamp01(s) * (i % 2 ? 0.8f : 1.0f);
      r->anchoredPosition = {std::cos(ang) * dist, 40.0f + std::sin(ang) * dist};
    }
    img->color.a = 1.0f - Clamp01(s);
  }
}

}  // namespace content
