/*
 * Turns a few numbers into lists of outline points: an ellipse or arc, a curve, and a band around
 * a line such as that curve.
 */
#include "content/draw_kit.hpp"

namespace content::draw {

Points Ellipse(V c, float rx, float ry, int n, float from, float to) {
  Points p;
  // A full turn leaves out the closing point, which would repeat the first; an arc keeps both
  // ends, so n = 3 gives 4 points.
  const bool whole = to - from >= 2.0f * kPi - 1e-4f;
  const int count = whole ? n : n + 1;
  for (int i = 0; i < count; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
    p.push_back(c + V(std::cos(a) * rx, std::sin(a) * ry));
  }
  return p;
}

Points Ribbon(const Points& line, float w0, float w1) {
  Points left, right;
  const size_t n = line.size();
  for (size_t i = 0; i < n; ++i) {
    const V a = line[i > 0 ? i - 1 : 0], b = line[i + 1 < n ? i + 1 : n - 1];
    V d = b - a;
    const float l = std::max(1e-5f, glm::length(d));
    d /= l;
    const V perp{d.y, -d.x};
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    const float w = 0.5f * (w0 + (w1 - w0) * t);
    left.push_back(line[i] - perp * w);
    right.push_back(line[i] + perp * w);
  }
  // Up the left edge and back down the right one, so the outline never crosses itself at the ends.
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

Points Curve(V a, V b, V c, int n) {
  Points p;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    p.push_back(a * ((1 - t) * (1 - t)) + b * (2 * t * (1 - t)) + c * (t * t));
  }
  return p;
}

}  // namespace content::draw
