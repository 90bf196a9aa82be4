#pragma once

namespace leaf {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The drawing surface in device pixels, and the part of it not covered by notches and bars.
// The safe area is measured from the bottom left, as UI anchors are; pointer positions are not.
class Screen {
 public:
  static int width();
  static int height();
  static ScreenRect safeArea();
  static void SetSize(int width, int height);
  static void SetSafeArea(ScreenRect area);
  // Device pixels to a CSS pixel (the size a finger is measured in): 1 unless the page says.
  static float pixelRatio();
  static void SetPixelRatio(float ratio);
  // The player asked for less motion (the browser's prefers-reduced-motion): the game's looks
  // then only fade, nothing slides, bobs, sways or bounces.
  static bool reducedMotion();
  static void SetReducedMotion(bool reduced);
};

}  // namespace leaf
