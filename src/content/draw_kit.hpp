#pragma once
// The few shapes the room's flat pictures are drawn from (plants, pots, the cat, the chest), in
// metres, x to the right and y up.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/vector_art.hpp"

namespace content::draw {

using V = glm::vec2;
using Points = std::vector<V>;

inline constexpr float kPi = 3.14159265f;

inline leaf::Color Rgb(float r, float g, float b, float a = 1.0f) {
  return {r, g, b, a};
}

// 0 degrees points up; positive leans to the right.
inline V Dir(float deg) {
  const float r = deg * kPi / 180.0f;
  return {std::sin(r), std::cos(r)};
}

// An ellipse, or the arc of one from `from` to `to` (radians, anticlockwise from +x).
Points Ellipse(V c, float rx, float ry, int n = 14, float from = 0.0f, float to = 2.0f * kPi);
// A band of changing width along a polyline: stems, vines, trunks, tails, legs.
Points Ribbon(const Points& line, float w0, float w1);
// A quadratic curve from a through b's pull to c.
Points Curve(V a, V b, V c, int n = 6);

}  // namespace content::draw
