#pragma once
// The interface's layout rules that the camera frames against as well as the windows lay out
// by: kept in one place so that the room never hides behind a sheet the camera did not expect.
#include <algorithm>

#include "platform/ui.hpp"

namespace layout {

// Room kept at the top of the screen for the counters, in canvas units: sheets stop below it.
inline constexpr float kTopReserve = 200.0f;
// A sheet's gap to the screen's edge, in canvas units.
inline constexpr float kSheetMargin = 24.0f;
// A button's caption keeps this far from its sides: 8 CSS px at 44/130 CSS px a unit, the
// smallest scale a screen gets.
inline constexpr float kCaptionPadding = 24.0f;

// The screen is wide enough for a sheet beside the room rather than over it.
inline bool Landscape(float width, float height) {
  return width > height * 1.2f;
}

// Whether the screen lies on its side as the HUD's round buttons are laid out for it: by the area
// a control stands in (its parent), or the screen's canvas for one without. A widget pointing at
// a button asks this, so that it never takes the other side of the line the buttons took.
inline bool LandscapeAround(const leaf::RectTransform& control) {
  const leaf::RectTransform* area = control.parentRect();
  const glm::vec2 size = area ? area->size() : leaf::Canvas::ScreenCanvasSize();
  return Landscape(size.x, size.y);
}

// A sheet's width in canvas units beside the room (landscape) or over it.
inline float SheetWidth(float parent_width, bool beside) {
  return std::min(1040.0f, beside ? parent_width * 0.5f : parent_width - 40.0f);
}

}  // namespace layout
