/*
 * Holds the surface's size, safe area, pixel ratio and motion preference in one State per run,
 * which the static setters write and the getters read.
 */
#include "platform/screen.hpp"

#include "platform/app.hpp"

namespace leaf {
namespace {
struct State {
  static constexpr std::string_view kRunState = "screen";
  int width = 1080;
  int height = 1920;
  bool safe_area_set = false;
  ScreenRect safe_area;
  float pixel_ratio = 1.0f;
  bool reduced_motion = false;
};
State& S() {
  return Context<State>();
}
}  // namespace

int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
ScreenRect Screen::safeArea() {
  // Until SetSafeArea is called the whole surface counts as safe and follows each SetSize;
  // afterwards the stored area is returned as given.
  return S().safe_area_set
             ? S().safe_area
             : ScreenRect{0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}
void Screen::SetSize(int width, int height) {
  S().width = width > 0 ? width : 1;
  S().height = height > 0 ? height : 1;
}
void Screen::SetSafeArea(ScreenRect area) {
  S().safe_area = area;
  S().safe_area_set = true;
}

float Screen::pixelRatio() {
  return S().pixel_ratio;
}
void Screen::SetPixelRatio(float ratio) {
  // A ratio of 0, below 0, NaN or 100 and more becomes 1.
  S().pixel_ratio = ratio > 0.0f && ratio < 100.0f ? ratio : 1.0f;
}
bool Screen::reducedMotion() {
  return S().reduced_motion;
}
void Screen::SetReducedMotion(bool reduced) {
  S().reduced_motion = reduced;
}

}  // namespace leaf
