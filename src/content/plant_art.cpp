// The plants, pots and spot marks, painted as flat polygons. Each plant is drawn grown; its five
// growth layers fold away in order (layer 4 is the sprout a level-1 plant shows, layer 0 comes at
// level 5), so every level is the same plant a little fuller.
#include "content/plant_art.hpp"

#include "content/draw_kit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace {

using leaf::Color;
using leaf::Drawing;
using namespace draw;

// Collects the polygons of one drawing. The current layer and front flag are stamped on each
// polygon as it is added, so both must be set before the Add calls they are meant for. Later
// polygons are painted over earlier ones. Pots and marks never call Layer, so their polygons keep
// layer -1 and belong to no growth stage.
struct Pen {
  Drawing d;
  int layer = -1;
  bool front = false;
  void Add(Points pts, Color c, bool tinted = true) {
    d.polys.push_back({std::move(pts), c, layer, front, tinted});
  }
  // Makes l the layer of the polygons that follow and notes the point that layer grows from. The
  // first call makes room for five pivots, so l must be 0 to 4, but a plant may take its layers in
  // any order, as Cactus does.
  void Layer(int l, V pivot) {
    layer = l;
    if (d.pivots.size() < 5) d.pivots.resize(5, V(0.0f));
    d.pivots[l] = pivot;
  }
};

struct LeafStyle {
  float width = 0.1f;
  float widest = 0.5f;  // where along the leaf it is widest (0 base, 1 tip)
  float bend = 0.0f;    // the midrib's sideways curve, as a share of the length (+: rightwards)
  // The exponent on the sine profile: below 1 the leaf stays broad towards both ends, above 1 it
  // pinches. Where the sine is 0.5, a fullness of 0.6 still leaves 0.66 of the width.
  float fullness = 0.8f;
  float lobes = 0.0f;  // the width left at the base: a heart's lobes
  float teeth = 0.0f;  // every other edge point pulled in by this share: fronds, teeth
  // Steps from base to tip. Teeth fall on the odd samples, so the fern's n = 18 gives nine notches
  // a side.
  int n = 8;
  std::vector<int> splits{};  // edge samples after which a slit cuts towards the midrib
};

V Mid(V base, V dir, V perp, float len, float bend, float t) {
  return base + dir * (len * t) + perp * (bend * len * t * t);
}

// A leaf from its base along `deg`, as one polygon.
Points Leaf(V base, float deg, float len, const LeafStyle& st) {
  // perp points to the right of dir, which is what makes a positive bend go rightwards and side -1
  // the left edge.
  const V dir = Dir(deg), perp{dir.y, -dir.x};
  auto width = [&](int i) {
    const float t = static_cast<float>(i) / static_cast<float>(st.n);
    // Stretches t so that the sine below peaks at the widest point instead of the middle. With
    // widest = 0.4, t = 0.2 gives u = 0.25, t = 0.4 gives 0.5 and t = 0.7 gives 0.75.
    const float u =
        t < st.widest ? 0.5f * t / st.widest : 0.5f + 0.5f * (t - st.widest) / (1.0f - st.widest);
    // The clamp matters because pow of a slightly negative sine with a fractional exponent would
    // be NaN.
    float w = std::pow(std::max(0.0f, std::sin(kPi * u)), st.fullness);
    // A floor under the width near the base, fading to nothing at the widest point, so a lobed
    // leaf need not start from a thin neck.
    if (t < st.widest) w = std::max(w, st.lobes * (1.0f - t / st.widest));
    if (st.teeth > 0 && i % 2 == 1) w *= 1.0f - st.teeth;
    return 0.5f * st.width * w;
  };
  auto has_split = [&](int i) {
    return std::find(st.splits.begin(), st.splits.end(), i) != st.splits.end();
  };
  Points p;
  // With lobes the outline starts a little up the midrib. The lobe corners added below sit behind
  // the base, and the two together make the notch of a heart.
  p.push_back(base + dir * (st.lobes > 0 ? len * 0.06f : 0.0f));
  // The outline runs from the base up the left edge, over the tip and down the right edge. Both
  // halves are built from base to tip, so the right one has to be appended in reverse.
  for (int side : {-1, 1}) {
    Points half;
    for (int i = 1; i < st.n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(st.n);
      const V c = Mid(base, dir, perp, len, st.bend, t);
      half.push_back(c + perp * (width(i) * static_cast<float>(side)));
      // A slit is one extra point halfway to the next sample, at a fifth of the half-width from
      // the midrib. The edge dives in to it and comes back out at the next sample.
      if (has_split(i)) {
        const float tm = (static_cast<float>(i) + 0.5f) / static_cast<float>(st.n);
        const V cm = Mid(base, dir, perp, len, st.bend, tm);
        half.push_back(cm + perp * (0.2f * width(i) * static_cast<float>(side)));
      }
    }
    // Put at the front of the half so that it comes next to the base point on both sides: second
    // in the outline on the left, last on the right.
    if (st.lobes > 0)
      half.insert(half.begin(),
                  base + perp * (0.5f * st.width * st.lobes * 0.8f * side) - dir * (len * 0.04f));
    if (side == -1) {
      p.insert(p.end(), half.begin(), half.end());
      p.push_back(Mid(base, dir, perp, len, st.bend, 1.0f));
    } else {
      p.insert(p.end(), half.rbegin(), half.rend());
    }
  }
  return p;
}

// A column with a rounded top, from its foot; spiky adds spines all round its edge.
Points Column(V foot, float w, float h, int n = 10, float spikes = 0.0f) {
  Points p;
  const float r = w * 0.5f;
  // The dome takes the top w / 2 of the height. A column of width 0.14 and height 0.38 has
  // straight sides up to 0.31; one lower than its own radius is all dome.
  const float straight = std::max(0.0f, h - r);
  int k = 0;
  auto push = [&](V q, V out) {
    // Even-numbered points are pushed outwards and odd ones stay put, which makes the zigzag. The
    // counter runs on through sides and dome, so the rhythm does not break at the shoulders.
    p.push_back(q + out * (spikes > 0 && (k++ % 2 == 0) ? spikes : 0.0f));
  };
  for (int i = 0; i <= 3; ++i)
    push(foot + V(-r, straight * i / 3.0f), V(-1, 0));
  // The dome skips both of its end points, since the side loops already put a point on each
  // shoulder.
  for (int i = 1; i < n; ++i) {
    const float a = kPi - kPi * static_cast<float>(i) / static_cast<float>(n);
    const V out{std::cos(a), std::sin(a)};
    push(foot + V(0, straight) + out * r, out);
  }
  for (int i = 3; i >= 0; --i)
    push(foot + V(r, straight * i / 3.0f), V(1, 0));
  return p;
}

// Shrinks a plant whole, if need be, into the box a grown plant may fill above its soil.
void FitPlant(Drawing& d) {
  glm::vec2 lo, hi;
  d.Bounds(lo, hi);
  const float half = std::max(std::abs(lo.x), std::abs(hi.x));
  // Takes the smallest of the three ratios, and never more than 1, so small plants are not blown
  // up. A plant reaching 0.25 below its soil gets k = 0.8 from the last test.
  float k = 1.0f;
  if (half > kPlantHalfWidth) k = std::min(k, kPlantHalfWidth / half);
  if (hi.y > kPlantHeight) k = std::min(k, kPlantHeight / hi.y);
  if (lo.y < -0.2f) k = std::min(k, 0.2f / -lo.y);
  if (k >= 1.0f) return;
  // Scaling about the origin keeps the stem's foot on the soil. The pivots must shrink by the same
  // factor, or the layers would grow from points beside the plant.
  for (auto& p : d.polys)
    for (V& q : p.points)
      q *= k;
  for (V& q : d.pivots)
    q *= k;
}

// ---- the plants ----

const Color kSoilShade = Rgb(0.2f, 0.14f, 0.1f, 0.35f);

// The lowest, widest fronds belong to layer 0 and are painted first, so the young upright ones
// stand in front. Each bend has the sign of the frond's lean, which makes the tips droop outwards.
Drawing Fern() {
  Pen pen;
  const Color dark = Rgb(0.25f, 0.5f, 0.22f), mid = Rgb(0.36f, 0.62f, 0.26f),
              light = Rgb(0.5f, 0.74f, 0.32f);
  LeafStyle frond{
      .width = 0.12f, .widest = 0.35f, .bend = 0.0f, .fullness = 0.6f, .teeth = 0.6f, .n = 18};
  auto fr = [&](float deg, float len, float bend, Color c) {
    LeafStyle st = frond;
    st.bend = bend;
    // Longer fronds are broader too: 0.13 at a length of 0.5. This replaces the width set in the
    // shared style.
    st.width = 0.08f + 0.1f * len;
    pen.Add(Leaf({0, 0}, deg, len, st), c);
  };
  pen.Layer(0, {0, 0});
  fr(-76, 0.26f, -0.35f, dark);
  fr(76, 0.26f, 0.35f, dark);
  pen.Layer(1, {0, 0});
  fr(-52, 0.38f, -0.3f, mid);
  fr(52, 0.38f, 0.3f, mid);
  pen.Layer(2, {0, 0});
  fr(-30, 0.5f, -0.22f, dark);
  fr(30, 0.5f, 0.22f, dark);
  pen.Layer(3, {0, 0});
  fr(-12, 0.58f, -0.1f, mid);
  fr(14, 0.56f, 0.1f, light);
  pen.Layer(4, {0, 0});
  fr(-20, 0.4f, -0.15f, light);
  fr(0, 0.54f, 0.04f, light);
  fr(22, 0.4f, 0.15f, light);
  return pen.d;
}

Drawing Cactus() {
  Pen pen;
  const Color body = Rgb(0.34f, 0.6f, 0.38f), rib = Rgb(0.45f, 0.72f, 0.46f),
              spine = Rgb(0.98f, 0.95f, 0.82f), shade = Rgb(0.26f, 0.48f, 0.31f);
  auto column = [&](V foot, float w, float h) {
    // The spines are a larger, spiked column behind the body. Adding 0.02 to the width and 0.01 to
    // the height leaves the centre of the dome where it was, so an even rim of 0.01 shows all
    // round between the spikes.
    pen.Add(Column(foot, w + 0.02f, h + 0.01f, 12, 0.022f), spine);
    pen.Add(Column(foot, w, h), body);
    // The shaded and the lit strip are shorter than the body, so their tops stay under its dome.
    pen.Add(Column(foot + V(w * 0.22f, 0), w * 0.32f, h * 0.9f), shade);
    pen.Add(Column(foot - V(w * 0.2f, 0), w * 0.22f, h * 0.86f), rib);
  };
  // An arm is a short sideways ribbon, spines first, ending in an upright column. It starts at the
  // middle of the trunk, and the trunk painted later hides that root.
  auto arm = [&](float side, float y, float out, float up) {
    const float w = 0.075f;
    pen.Add(Ribbon({{0, y}, {side * out * 0.6f, y - 0.005f}, {side * out, y + 0.02f}}, w + 0.03f,
                   w + 0.03f),
            spine);
    pen.Add(Ribbon({{0, y}, {side * out * 0.6f, y - 0.005f}, {side * out, y + 0.02f}}, w, w), body);
    column({side * out, y}, w, up);
  };
  // Arms behind the trunk; each new trunk taller and painted over the one before.
  pen.Layer(0, {0, 0.22f});
  arm(-1, 0.26f, 0.14f, 0.18f);
  pen.Layer(1, {0, 0.14f});
  arm(1, 0.17f, 0.15f, 0.22f);
  // The layers are painted 4, 3, 2 here. Each new trunk is a little wider and taller than the last
  // and covers it, so the old tops do not show on the grown plant.
  pen.Layer(4, {0, 0});
  column({0, 0}, 0.14f, 0.38f);
  pen.Layer(3, {0, 0});
  column({0, 0}, 0.15f, 0.48f);
  pen.Layer(2, {0, 0});
  column({0, 0}, 0.16f, 0.58f);
  // The flower sits at 0.6 on the 0.58 trunk and shares its layer, so it cannot appear before
  // there is a top to carry it.
  pen.Add(Ellipse({0, 0.6f}, 0.035f, 0.022f, 10), Rgb(0.95f, 0.45f, 0.55f));
  pen.Add(Ellipse({0, 0.605f}, 0.014f, 0.01f, 8), Rgb(1.0f, 0.85f, 0.4f));
  return pen.d;
}

Drawing Monstera() {
  Pen pen;
  const Color stem = Rgb(0.3f, 0.5f, 0.26f), dark = Rgb(0.13f, 0.4f, 0.25f),
              mid = Rgb(0.18f, 0.5f, 0.3f), vein = Rgb(0.35f, 0.64f, 0.42f);
  // The stalk sets off at half its final angle and then leans out to the tip, where the leaf is
  // hung at an angle of its own. The vein is a straight ribbon and fits because these leaves have
  // no bend.
  auto leaf = [&](float stem_deg, float stem_len, float leaf_deg, float size, Color c, bool split) {
    const V tip = Dir(stem_deg) * stem_len;
    pen.Add(Ribbon(Curve({0, 0}, Dir(stem_deg * 0.5f) * (stem_len * 0.5f), tip), 0.016f, 0.01f),
            stem);
    LeafStyle st{.width = size * 0.95f,
                 .widest = 0.4f,
                 .bend = 0.0f,
                 .fullness = 0.55f,
                 .lobes = 0.55f,
                 .n = 10};
    if (split) st.splits = {2, 4, 6};
    pen.Add(Leaf(tip, leaf_deg, size, st), c);
    pen.Add(Ribbon({tip, tip + Dir(leaf_deg) * (size * 0.8f)}, 0.008f, 0.002f), vein);
  };
  pen.Layer(0, {0, 0});
  leaf(-60, 0.2f, -105, 0.22f, dark, true);
  leaf(62, 0.2f, 105, 0.22f, dark, true);
  pen.Layer(1, {0, 0});
  leaf(-8, 0.44f, -40, 0.24f, mid, true);
  pen.Layer(2, {0, 0});
  leaf(38, 0.26f, 75, 0.23f, dark, true);
  pen.Layer(3, {0, 0});
  leaf(-30, 0.3f, -55, 0.2f, mid, true);
  pen.Layer(4, {0, 0});
  // The sprout's leaf is the one left whole; all the later ones are slit.
  leaf(6, 0.37f, 14, 0.2f, Rgb(0.25f, 0.58f, 0.34f), false);
  return pen.d;
}

Drawing SnakePlant() {
  Pen pen;
  const Color edge = Rgb(0.82f, 0.78f, 0.38f), dark = Rgb(0.16f, 0.38f, 0.24f),
              band = Rgb(0.3f, 0.52f, 0.34f);
  // Three leaves laid on one another: the pale edge, a dark one at 72% of the width, and a narrow
  // band. On a blade 0.08 wide that leaves an edge of about 0.011 on each side at the broadest
  // part.
  auto blade = [&](float x, float deg, float len, float w) {
    LeafStyle st{.width = w, .widest = 0.35f, .bend = 0.0f, .fullness = 0.45f, .n = 8};
    pen.Add(Leaf({x, 0}, deg, len, st), edge);
    st.width = w * 0.72f;
    pen.Add(Leaf({x, 0}, deg, len * 0.97f, st), dark);
    st.width = w * 0.25f;
    pen.Add(Leaf({x, len * 0.1f}, deg, len * 0.75f, st), band);
  };
  pen.Layer(0, {0, 0});
  blade(-0.05f, -26, 0.32f, 0.075f);
  blade(0.05f, 26, 0.32f, 0.075f);
  pen.Layer(1, {0, 0});
  blade(-0.03f, -6, 0.64f, 0.08f);
  pen.Layer(2, {0, 0});
  blade(0.04f, 12, 0.54f, 0.08f);
  blade(-0.06f, -16, 0.46f, 0.075f);
  pen.Layer(3, {0, 0});
  blade(0.02f, 3, 0.5f, 0.08f);
  pen.Layer(4, {0, 0});
  blade(-0.025f, -8, 0.42f, 0.07f);
  blade(0.025f, 9, 0.36f, 0.065f);
  return pen.d;
}

// A heart-shaped leaf hanging from `at` along `deg`, with a pale splash.
void HeartLeaf(Pen& pen, V at, float deg, float size, Color c, Color splash) {
  // Draws with the caller's pen, so the leaf lands on whichever layer and side of the pot are set
  // at the time. The splash starts 15% along and is 55% as long, so it ends well short of the tip.
  LeafStyle st{
      .width = size * 0.9f, .widest = 0.35f, .bend = 0.0f, .fullness = 0.6f, .lobes = 0.6f, .n = 8};
  pen.Add(Leaf(at, deg, size, st), c);
  st.width = size * 0.3f;
  st.lobes = 0;
  pen.Add(Leaf(at + Dir(deg) * (size * 0.15f), deg + 8, size * 0.55f, st), splash);
}

Drawing Pothos() {
  Pen pen;
  const Color leaf = Rgb(0.42f, 0.68f, 0.28f), deep = Rgb(0.32f, 0.56f, 0.22f),
              splash = Rgb(0.86f, 0.88f, 0.5f), vine = Rgb(0.36f, 0.55f, 0.24f);
  auto trail = [&](float side, float drop, float out, int leaves) {
    const V a{side * 0.1f, 0.0f}, b{side * (0.1f + out), 0.02f},
        c{side * (0.1f + out * 0.9f), -drop};
    const Points line = Curve(a, b, c, 8);
    pen.Add(Ribbon(line, 0.012f, 0.008f), vine);
    for (int i = 0; i < leaves; ++i) {
      // Spreads the leaves from about a third of the way down the vine to its end, by picking
      // points of the line. Three leaves on nine points land on indices 2, 5 and 8. The max avoids
      // a division by zero when there is one leaf.
      const float t = 0.35f + 0.65f * static_cast<float>(i) / std::max(1, leaves - 1);
      const size_t k = std::min(line.size() - 1, static_cast<size_t>(t * (line.size() - 1)));
      // Alternate leaves hang to either side of the vine, and multiplying by side mirrors the
      // pattern for the left trail.
      const float deg = (i % 2 ? 120.0f : 200.0f) * side;
      HeartLeaf(pen, line[k], deg, 0.075f, i % 2 ? leaf : deep, splash);
    }
  };
  // The trailing vines hang over the pot's rim, so they are marked to be painted after the pot.
  // The flag stays set until it is cleared, which has to happen before the upright layers below.
  pen.front = true;
  pen.Layer(0, {-0.1f, 0});
  // The end of this vine is 0.19 down, and its last leaf hangs to about 0.26, past the 0.2 at
  // which FitPlant starts to shrink a plant.
  trail(-1, 0.19f, 0.1f, 3);
  pen.Layer(1, {0.1f, 0});
  trail(1, 0.14f, 0.12f, 3);
  pen.front = false;
  pen.Layer(2, {0, 0});
  HeartLeaf(pen, {0, 0.02f}, -55, 0.13f, deep, splash);
  HeartLeaf(pen, {0, 0.02f}, 58, 0.13f, deep, splash);
  pen.Layer(3, {0, 0});
  pen.Add(Ribbon(Curve({0, 0}, {-0.06f, 0.22f}, {-0.1f, 0.36f}), 0.012f, 0.008f), vine);
  HeartLeaf(pen, {-0.1f, 0.36f}, -25, 0.12f, leaf, splash);
  pen.Add(Ribbon(Curve({0, 0}, {0.07f, 0.18f}, {0.11f, 0.28f}), 0.012f, 0.008f), vine);
  HeartLeaf(pen, {0.11f, 0.28f}, 35, 0.12f, leaf, splash);
  pen.Layer(4, {0, 0});
  // A young vine climbs before it trails.
  pen.Add(Ribbon(Curve({0, 0}, {-0.03f, 0.22f}, {0.0f, 0.37f}), 0.014f, 0.009f), vine);
  HeartLeaf(pen, {0.0f, 0.37f}, -8, 0.13f, leaf, splash);
  HeartLeaf(pen, {-0.02f, 0.14f}, -60, 0.11f, deep, splash);
  HeartLeaf(pen, {0, 0.02f}, 30, 0.12f, deep, splash);
  return pen.d;
}

Drawing PeaceLily() {
  Pen pen;
  const Color dark = Rgb(0.12f, 0.36f, 0.22f), mid = Rgb(0.18f, 0.46f, 0.28f),
              white = Rgb(0.98f, 0.98f, 0.94f), cream = Rgb(0.95f, 0.86f, 0.5f),
              stalk = Rgb(0.3f, 0.52f, 0.3f);
  auto leaf = [&](float deg, float len, float bend, Color c) {
    LeafStyle st{.width = 0.1f, .widest = 0.45f, .bend = bend, .fullness = 0.7f, .n = 9};
    pen.Add(Leaf({0, 0}, deg, len, st), c);
  };
  // Stalk, white spathe and cream spadix, in that order so the spadix shows on top. The sign of x
  // decides which way the flower leans, always away from the middle.
  auto flower = [&](float x, float h) {
    pen.Add(Ribbon(Curve({0, 0}, {x * 0.3f, h * 0.6f}, {x, h}), 0.012f, 0.008f), stalk);
    LeafStyle spathe{.width = 0.09f, .widest = 0.45f, .bend = 0.0f, .fullness = 0.7f, .n = 8};
    pen.Add(Leaf({x, h - 0.02f}, x < 0 ? -8.0f : 8.0f, 0.15f, spathe), white);
    pen.Add(Column({x + (x < 0 ? -0.004f : 0.004f), h + 0.005f}, 0.022f, 0.07f, 6), cream);
  };
  pen.Layer(0, {0, 0});
  leaf(-72, 0.3f, -0.2f, dark);
  leaf(72, 0.3f, 0.2f, dark);
  flower(0.1f, 0.44f);
  pen.Layer(1, {0, 0});
  flower(-0.05f, 0.48f);
  pen.Layer(2, {0, 0});
  leaf(-45, 0.36f, -0.18f, mid);
  leaf(46, 0.36f, 0.18f, mid);
  pen.Layer(3, {0, 0});
  leaf(-20, 0.48f, -0.12f, dark);
  leaf(24, 0.46f, 0.12f, dark);
  pen.Layer(4, {0, 0});
  leaf(-8, 0.45f, -0.05f, mid);
  leaf(12, 0.4f, 0.06f, Rgb(0.24f, 0.54f, 0.32f));
  return pen.d;
}

Drawing Aloe() {
  Pen pen;
  const Color base = Rgb(0.44f, 0.64f, 0.5f), light = Rgb(0.6f, 0.78f, 0.62f),
              deep = Rgb(0.34f, 0.54f, 0.42f);
  // The bends run against the lean, so the tips curl upwards. The teeth are slight and belong to
  // the outer blade; the pale stripe is drawn with them turned off and keeps the same bend.
  auto leaf = [&](float deg, float len, float bend, Color c) {
    LeafStyle st{
        .width = 0.075f, .widest = 0.18f, .bend = bend, .fullness = 0.9f, .teeth = 0.16f, .n = 12};
    pen.Add(Leaf({0, 0}, deg, len, st), c);
    st.width = 0.022f;
    st.teeth = 0;
    pen.Add(Leaf({0, 0.01f}, deg, len * 0.8f, st), light);
  };
  pen.Layer(0, {0, 0});
  leaf(-80, 0.3f, 0.25f, deep);
  leaf(80, 0.3f, -0.25f, deep);
  pen.Layer(1, {0, 0});
  leaf(-58, 0.34f, 0.15f, base);
  leaf(58, 0.34f, -0.15f, base);
  pen.Layer(2, {0, 0});
  leaf(-34, 0.38f, 0.1f, deep);
  leaf(36, 0.38f, -0.1f, deep);
  pen.Layer(3, {0, 0});
  leaf(-14, 0.48f, 0.05f, base);
  leaf(16, 0.46f, -0.05f, base);
  pen.Layer(4, {0, 0});
  leaf(-24, 0.36f, 0.05f, Rgb(0.5f, 0.7f, 0.55f));
  leaf(2, 0.42f, 0.0f, base);
  leaf(26, 0.34f, -0.05f, Rgb(0.5f, 0.7f, 0.55f));
  return pen.d;
}

Drawing FiddleFig() {
  Pen pen;
  const Color bark = Rgb(0.48f, 0.34f, 0.24f), leaf = Rgb(0.25f, 0.5f, 0.24f),
              deep = Rgb(0.18f, 0.4f, 0.2f), vein = Rgb(0.5f, 0.7f, 0.4f);
  auto big = [&](V at, float deg, float size, Color c) {
    LeafStyle st{.width = size * 0.78f, .widest = 0.66f, .bend = 0.0f, .fullness = 0.55f, .n = 9};
    pen.Add(Leaf(at, deg, size, st), c);
    pen.Add(Ribbon({at, at + Dir(deg) * (size * 0.85f)}, 0.008f, 0.002f), vein);
  };
  // The trunk grows a stretch with every level and carries that level's leaves.
  const float y[6] = {0.0f, 0.27f, 0.35f, 0.42f, 0.49f, 0.54f};
  // Six points bound five stretches of trunk. Stretch s runs from point s to s + 1, and small
  // sideways steps keep the trunk from looking ruled.
  const float x[6] = {0.0f, 0.006f, -0.004f, 0.008f, 0.0f, 0.004f};
  for (int step = 0; step < 5; ++step) {
    // Step 0 is the sprout's layer 4 and step 4 the last to come, so the trunk is painted from the
    // ground up.
    const int layer = 4 - step;
    pen.Layer(layer, {x[step], y[step]});
    // Each stretch reaches slightly past both of its ends to hide the joint. Its upper width
    // equals the lower width of the next one: 0.03 at the top of step 0 and at the foot of step 1.
    pen.Add(Ribbon({{x[step], y[step] - 0.005f}, {x[step + 1], y[step + 1] + 0.004f}},
                   0.034f - 0.004f * step, 0.03f - 0.004f * step),
            bark);
    const V at{x[step + 1], y[step + 1]};
    const float size = 0.15f + 0.01f * step;
    const Color c = step % 2 ? leaf : deep;
    big(at, step % 2 ? 78.0f : -80.0f, size, c);
    big(at, step % 2 ? -40.0f : 42.0f, size * 0.9f, step % 2 ? deep : leaf);
    // An upright leaf crowns the youngest plant and the full-grown one; the stretches between
    // carry only their side pairs.
    if (step == 0 || step == 4) big(at, 4, step ? 0.12f : 0.13f, leaf);
  }
  return pen.d;
}

Drawing Bonsai() {
  Pen pen;
  const Color bark = Rgb(0.45f, 0.31f, 0.22f), bark_light = Rgb(0.58f, 0.42f, 0.3f),
              foliage = Rgb(0.24f, 0.46f, 0.24f), top = Rgb(0.38f, 0.6f, 0.3f),
              moss = Rgb(0.44f, 0.62f, 0.3f);
  // A cushion of foliage: two dark ellipses for the mass and a lighter one set higher for the lit
  // top. All sizes are shares of w.
  auto pad = [&](V c, float w) {
    pen.Add(Ellipse(c, w, w * 0.45f, 14), foliage);
    pen.Add(Ellipse(c + V(-w * 0.45f, w * 0.12f), w * 0.55f, w * 0.32f, 12), foliage);
    pen.Add(Ellipse(c + V(w * 0.1f, w * 0.16f), w * 0.7f, w * 0.26f, 12), top);
  };
  // For the three branches the pivot is the first point of the branch itself, so each one grows
  // out of the wood. The trunks of layers 3 and 4 are painted afterwards and cover where the
  // branches begin.
  pen.Layer(0, {0.04f, 0.3f});
  pen.Add(Ribbon(Curve({0.04f, 0.3f}, {0.0f, 0.42f}, {-0.02f, 0.5f}), 0.03f, 0.018f), bark);
  pad({-0.02f, 0.52f}, 0.13f);
  pen.Layer(1, {0.07f, 0.2f});
  pen.Add(Ribbon(Curve({0.07f, 0.2f}, {0.14f, 0.24f}, {0.18f, 0.3f}), 0.03f, 0.015f), bark);
  pad({0.17f, 0.32f}, 0.09f);
  pen.Layer(2, {-0.02f, 0.12f});
  pen.Add(Ribbon(Curve({-0.02f, 0.12f}, {-0.1f, 0.15f}, {-0.16f, 0.22f}), 0.032f, 0.015f), bark);
  pad({-0.15f, 0.24f}, 0.1f);
  pen.Layer(3, {0, 0});
  pen.Add(Ribbon(Curve({0, 0}, {0.12f, 0.14f}, {0.04f, 0.31f}), 0.075f, 0.04f), bark);
  pen.Add(Ribbon(Curve({-0.01f, 0.02f}, {0.1f, 0.14f}, {0.03f, 0.28f}), 0.018f, 0.01f), bark_light);
  pen.Layer(4, {0, 0});
  pen.Add(Ribbon(Curve({0, 0}, {-0.08f, 0.16f}, {-0.02f, 0.3f}), 0.055f, 0.03f), bark);
  pad({-0.02f, 0.32f}, 0.1f);
  pen.Add(Ellipse({0, 0.005f}, 0.12f, 0.018f, 12), moss);
  return pen.d;
}

// ---- pots ----

Drawing Pot(int kind) {
  // Any kind other than 0, 1 or 2 gives the golden urn; MakePot asks for 0 to 3.
  Pen pen;
  const float h = kPotSoil;
  // The shadow must stay the first polygon: Icon and MakeIcon drop it by erasing the front of the
  // list.
  pen.Add(Ellipse({0.015f, 0.012f}, 0.2f, 0.022f, 14),
          Rgb(0.15f, 0.1f, 0.06f, 0.28f));  // its shadow
  // A symmetrical outline from y0 to y1, up the left side and down the right. The width goes
  // evenly from bottom to top, plus a belly that is zero at both ends: the bowl of case 1 is 0.225
  // + 0.06 = 0.285 wide halfway up.
  auto body = [&](float top, float bottom, float y0, float y1, Color c, float belly = 0.0f) {
    Points p;
    const int n = 6;
    for (int i = 0; i <= n; ++i) {
      const float t = static_cast<float>(i) / n;
      const float w = bottom + (top - bottom) * t + belly * std::sin(kPi * t);
      p.push_back({-w * 0.5f, y0 + (y1 - y0) * t});
    }
    for (int i = n; i >= 0; --i) {
      const float t = static_cast<float>(i) / n;
      const float w = bottom + (top - bottom) * t + belly * std::sin(kPi * t);
      p.push_back({w * 0.5f, y0 + (y1 - y0) * t});
    }
    pen.Add(p, c);
  };
  const Color soil = Rgb(0.3f, 0.2f, 0.13f);
  switch (kind) {
    case 0: {  // clay: terracotta, a thick rim
      const Color clay = Rgb(0.8f, 0.46f, 0.3f), rim = Rgb(0.86f, 0.53f, 0.36f),
                  shade = Rgb(0.66f, 0.36f, 0.24f);
      body(0.28f, 0.21f, 0.0f, h - 0.05f, clay);
      pen.Add({{0.06f, 0.0f}, {0.105f, 0.0f}, {0.135f, h - 0.05f}, {0.08f, h - 0.05f}}, shade);
      pen.Add({{-0.165f, h - 0.06f}, {0.165f, h - 0.06f}, {0.165f, h}, {-0.165f, h}}, rim);
      pen.Add({{0.09f, h - 0.06f}, {0.165f, h - 0.06f}, {0.165f, h}, {0.09f, h}}, shade);
      pen.Add(Ellipse({0, h}, 0.15f, 0.018f, 12), soil);
      break;
    }
    case 1: {  // ceramic: a round cream bowl with a sage band
      const Color glaze = Rgb(0.95f, 0.93f, 0.87f), band = Rgb(0.55f, 0.7f, 0.66f),
                  shade = Rgb(0.82f, 0.8f, 0.74f);
      body(0.28f, 0.17f, 0.0f, h, glaze, 0.06f);
      pen.Add({{0.07f, 0.01f},
               {0.1f, 0.01f},
               {0.16f, h * 0.5f},
               {0.14f, h},
               {0.1f, h},
               {0.12f, h * 0.5f}},
              shade);
      body(0.3f, 0.29f, h * 0.52f, h * 0.7f, band, 0.004f);
      pen.Add(Ellipse({-0.08f, h * 0.8f}, 0.018f, 0.028f, 8), Rgb(1, 1, 1, 0.8f));
      pen.Add(Ellipse({0, h}, 0.135f, 0.017f, 12), soil);
      break;
    }
    case 2: {  // woven basket: straight sides, bands of weave
      const Color straw = Rgb(0.82f, 0.66f, 0.42f), weave = Rgb(0.66f, 0.5f, 0.3f),
                  light = Rgb(0.9f, 0.77f, 0.52f);
      body(0.32f, 0.27f, 0.0f, h, straw);
      // Bands of weave, and the stakes they run round.
      for (int row = 0; row < 3; ++row) {
        const float y = 0.035f + row * 0.065f;
        // Follows the basket's own taper, 0.27 at the foot and 0.32 at the top, so the bands end
        // at its sides. A change to the body above needs the same change here.
        const float w0 = 0.27f + 0.05f * y / h, w1 = 0.27f + 0.05f * (y + 0.03f) / h;
        pen.Add({{-w0 * 0.5f, y}, {w0 * 0.5f, y}, {w1 * 0.5f, y + 0.03f}, {-w1 * 0.5f, y + 0.03f}},
                weave);
      }
      for (float x : {-0.07f, 0.0f, 0.07f})
        pen.Add({{x - 0.008f, 0.0f},
                 {x + 0.008f, 0.0f},
                 {x * 1.1f + 0.008f, h},
                 {x * 1.1f - 0.008f, h}},
                light);
      pen.Add({{-0.17f, h - 0.03f}, {0.17f, h - 0.03f}, {0.17f, h + 0.01f}, {-0.17f, h + 0.01f}},
              light);
      // The soil is 0.01 higher than in the other pots because this rim rises that far above h.
      pen.Add(Ellipse({0, h + 0.01f}, 0.15f, 0.016f, 12), soil);
      break;
    }
    default: {  // golden: a footed urn with a shine
      const Color gold = Rgb(0.95f, 0.74f, 0.24f), shine = Rgb(1.0f, 0.92f, 0.6f),
                  deep = Rgb(0.8f, 0.56f, 0.16f);
      body(0.13f, 0.16f, 0.0f, 0.03f, deep);
      body(0.3f, 0.14f, 0.03f, h - 0.03f, gold, 0.04f);
      pen.Add({{0.08f, 0.04f},
               {0.1f, 0.04f},
               {0.17f, h * 0.55f},
               {0.15f, h - 0.03f},
               {0.11f, h - 0.03f},
               {0.13f, h * 0.55f}},
              deep);
      pen.Add({{-0.1f, 0.06f}, {-0.075f, 0.06f}, {-0.1f, h - 0.05f}, {-0.13f, h - 0.05f}}, shine);
      pen.Add({{-0.165f, h - 0.035f}, {0.165f, h - 0.035f}, {0.165f, h}, {-0.165f, h}}, deep);
      pen.Add(Ellipse({-0.02f, h * 0.45f}, 0.022f, 0.022f, 10), shine);
      pen.Add(Ellipse({0, h}, 0.15f, 0.016f, 12), soil);
      break;
    }
  }
  return pen.d;
}

// ---- marks ----

// A ring as one polygon: round the outer edge, then back round the inner one.
Points Ring(V c, float outer, float inner) {
  Points ring = Ellipse(c, outer, outer, 28);
  Points hole = Ellipse(c, inner, inner, 28);
  // Both circles start at angle 0, and repeating that point closes each of them. The way in and
  // the way back then run along the same line, so the cut through the ring has no width.
  ring.push_back(ring.front());
  hole.push_back(hole.front());
  ring.insert(ring.end(), hole.rbegin(), hole.rend());
  return ring;
}

// A free spot: a soft glow with a bright ring and a plus, all in the spot's colour.
Drawing FreeSpot() {
  Pen pen;
  const V c{0, 0.28f};
  pen.Add(Ellipse(c, 0.3f, 0.3f, 24), Rgb(1, 1, 1, 0.2f));
  pen.Add(Ellipse(c, 0.24f, 0.24f, 24), Rgb(1, 1, 1, 0.26f));
  pen.Add(Ring(c, 0.275f, 0.235f), Rgb(1, 1, 1, 1));
  // Unlike the glow and the ring, the two bars of the plus are added with tinted off.
  pen.Add({c + V(-0.085f, -0.025f), c + V(0.085f, -0.025f), c + V(0.085f, 0.025f),
           c + V(-0.085f, 0.025f)},
          Rgb(1, 1, 1, 0.95f), false);
  pen.Add({c + V(-0.025f, -0.085f), c + V(0.025f, -0.085f), c + V(0.025f, 0.085f),
           c + V(-0.025f, 0.085f)},
          Rgb(1, 1, 1, 0.95f), false);
  return pen.d;
}

// A spot for sale: a dashed ring on the shelf where a pot would stand; its price tag stands in it
// (a world canvas of the room).
Drawing SaleSpot() {
  Pen pen;
  const V c{0, 0.05f};
  pen.Add(Ellipse(c, 0.25f, 0.075f, 24), Rgb(1, 1, 1, 0.22f));
  const int dashes = 14;
  for (int i = 0; i < dashes; ++i) {
    // Each dash takes 55% of its share of the turn, about 14 of 26 degrees, and the rest is the
    // gap. Both arcs have four points, joined into one polygon by running the inner one backwards.
    const float a0 = 2 * kPi * i / dashes, a1 = a0 + 2 * kPi / dashes * 0.55f;
    Points outer = Ellipse(c, 0.26f, 0.085f, 3, a0, a1);
    Points inner = Ellipse(c, 0.225f, 0.06f, 3, a0, a1);
    outer.insert(outer.end(), inner.rbegin(), inner.rend());
    pen.Add(outer, Rgb(1, 1, 1, 1));
  }
  return pen.d;
}

// A spot that cannot take the plant in hand (or holds one): a barred circle, low behind it.
Drawing TakenSpot() {
  Pen pen;
  const V c{0, 0.27f};
  pen.Add(Ellipse(c, 0.25f, 0.25f, 24), Rgb(1, 1, 1, 0.18f));
  pen.Add(Ring(c, 0.27f, 0.225f), Rgb(1, 1, 1, 1));
  // d is half the bar's length and n, at right angles to it, half its width. At 0.235 the ends
  // fall between the ring's radii of 0.225 and 0.27, so they merge with it and do not stick out.
  const V d = Dir(45) * 0.235f, n = V(d.y, -d.x) * (0.028f / 0.235f);
  pen.Add({c - d - n, c - d + n, c + d + n, c + d - n}, Rgb(1, 1, 1, 1));
  return pen.d;
}

// The upgrade badge: a green coin with a white arrow up, worn at the pot's corner.
Drawing UpgradeMark() {
  // Drawn about its own centre, while the spots are raised above the origin. The dark disc is
  // shifted slightly right and down so that it peeps out as a shadow.
  Pen pen;
  pen.Add(Ellipse({0.004f, -0.006f}, 0.075f, 0.075f, 18), Rgb(0.1f, 0.3f, 0.1f, 0.35f));
  pen.Add(Ellipse({0, 0}, 0.075f, 0.075f, 18), Rgb(0.3f, 0.72f, 0.32f));
  pen.Add(Ellipse({0, 0}, 0.062f, 0.062f, 18), Rgb(0.4f, 0.82f, 0.38f));
  pen.Add({{0, 0.05f},
           {0.042f, 0.006f},
           {0.016f, 0.006f},
           {0.016f, -0.045f},
           {-0.016f, -0.045f},
           {-0.016f, 0.006f},
           {-0.042f, 0.006f}},
          Rgb(1, 1, 1));
  return pen.d;
}

// The position here is the digit in "Plants/Plant_3" and "Icons/Plant_3", so reordering changes
// which plant a name shows. The count of 9 is repeated in MakePlant and MakeIcon.
Drawing (*const kPlants[9])() = {Fern,      Cactus, Monstera,  SnakePlant, Pothos,
                                 PeaceLily, Aloe,   FiddleFig, Bonsai};

// A grown plant standing in a clay pot, for the shop's cards.
Drawing Icon(const Drawing& plant, const Drawing& pot) {
  Drawing d = pot;
  d.polys.erase(d.polys.begin());  // a card needs no floor shadow
  // Works on a copy, raised from the plant's own origin to the soil of the pot. Layer -1 takes the
  // polygon out of the growth stages, so a card shows the plant grown.
  auto shift = [](Drawing::Poly p, float dy) {
    for (V& q : p.points)
      q.y += dy;
    p.layer = -1;
    return p;
  };
  // The plant's own back and front around the pot, as in the room.
  std::vector<Drawing::Poly> back, front;
  for (const auto& p : plant.polys)
    (p.front ? front : back).push_back(shift(p, kPotSoil));
  // The final order is back of the plant, pot, front of the plant. Within each group the plant's
  // own painting order is kept.
  d.polys.insert(d.polys.begin(), back.begin(), back.end());
  d.polys.insert(d.polys.end(), front.begin(), front.end());
  return d;
}

// The index at the end of a name of a family ("Plants/Plant_3"), when it is one of `count`.
int IndexIn(std::string_view name, std::string_view stem, int count) {
  // Exactly one character may follow the stem, so a family holds ten members at most. With a count
  // of 9, "Plants/Plant_8" gives 8, while "Plants/Plant_9" and "Plants/Plant_12" give -1.
  if (name.size() != stem.size() + 1 || name.substr(0, stem.size()) != stem) return -1;
  const int k = name.back() - '0';
  return k >= 0 && k < count ? k : -1;
}

std::shared_ptr<const Drawing> MakePot(std::string_view name) {
  const int k = IndexIn(name, "Pots/Pot_", 4);
  return k < 0 ? nullptr : std::make_shared<const Drawing>(Pot(k));
}

std::shared_ptr<const Drawing> MakePlant(std::string_view name) {
  const int k = IndexIn(name, "Plants/Plant_", 9);
  if (k < 0) return nullptr;
  Drawing plant = kPlants[k]();
  // Fitted before it is shared as const, so the room and the shop's card get the same proportions.
  FitPlant(plant);
  return std::make_shared<const Drawing>(std::move(plant));
}

std::shared_ptr<const Drawing> MakeIcon(std::string_view name) {
  if (const int k = IndexIn(name, "Icons/Pot_", 4); k >= 0) {
    // Copies the pot before erasing, because the registered one is shared and still needs its
    // shadow in the room. The result of Get is used unchecked, so the counts 4 and 9 here must
    // match those in MakePot and MakePlant.
    Drawing icon = *leaf::Drawings::Get("Pots/Pot_" + std::to_string(k));
    icon.polys.erase(icon.polys.begin());  // a card needs no floor shadow
    return std::make_shared<const Drawing>(std::move(icon));
  }
  const int k = IndexIn(name, "Icons/Plant_", 9);
  if (k < 0) return nullptr;
  return std::make_shared<const Drawing>(
      Icon(*leaf::Drawings::Get("Plants/Plant_" + std::to_string(k)),
           *leaf::Drawings::Get("Pots/Pot_0")));
}

}  // namespace

// Has to run before the first request for any of these names.
void RegisterDrawings() {
  using leaf::Drawings;
  // The plants and pots are made when a shop or the room first shows one: a new room has none.
  Drawings::RegisterFamily("Pots/", MakePot);
  Drawings::RegisterFamily("Plants/", MakePlant);
  // MakeIcon fetches its pot and plant through Drawings, so an icon can only be made once the two
  // families above are registered.
  Drawings::RegisterFamily("Icons/", MakeIcon);
  // Spots and marks are few and small, and are built right away under their full names.
  Drawings::Register("Spots/Free", std::make_shared<const Drawing>(FreeSpot()));
  Drawings::Register("Spots/Sale", std::make_shared<const Drawing>(SaleSpot()));
  Drawings::Register("Spots/Taken", std::make_shared<const Drawing>(TakenSpot()));
  Drawings::Register("Marks/Upgrade", std::make_shared<const Drawing>(UpgradeMark()));
}

std::shared_ptr<const leaf::Drawing> GetDrawing(std::string_view name) {
  return leaf::Drawings::Get(name);
}

}  // namespace content
