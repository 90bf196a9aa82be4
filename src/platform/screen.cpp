#include "platform/screen.hpp"

namespace leaf {
namespace {
int screen_width = 1080;
int screen_height = 1920;
bool safe_area_set = false;
ScreenRect safe_area;
}  // namespace

int Screen::width() {
  return screen_width;
}
int Screen::height() {
  return screen_height;
}
ScreenRect Screen::safeArea() {
  return safe_area_set ? safe_area
                       : ScreenRect{0, 0, static_cast<float>(screen_width),
                                    static_cast<float>(screen_height)};
}
void Screen::SetSize(int width, int height) {
  screen_width = width > 0 ? width : 1;
  screen_height = height > 0 ? height : 1;
}
void Screen::SetSafeArea(ScreenRect area) {
  safe_area = area;
  safe_area_set = true;
}

}  // namespace leaf
