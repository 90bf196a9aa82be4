#pragma once
// The interface's layout rules that the camera frames against as well as the windows lay out
// by: kept in one place so that the room never hides behind a sheet the camera did not expect.
#include <algorithm>

namespace layout {

// Room kept at the top of the screen for the counters, in canvas units: sheets stop below it.
inline constexpr float kTopReserve = 200.0f;
// A sheet's gap to the screen's edge, in canvas units.
inline constexpr float kSheetMargin = 24.0f;

// The screen is wide enough for a sheet beside the room rather than over it.
inline bool Landscape(float width, float height) {
  return width > height * 1.2f;
}

// A sheet's width in canvas units beside the room (landscape) or over it.
inline float SheetWidth(float parent_width, bool beside) {
  return std::min(1040.0f, beside ? parent_width * 0.5f : parent_width - 40.0f);
}

}  // namespace layout
