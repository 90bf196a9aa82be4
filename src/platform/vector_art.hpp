#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/game_object.hpp"
#include "platform/render_types.hpp"
#include "platform/screen.hpp"

namespace leaf {

// A flat picture made of filled polygons, in metres, x to the right and y up from its base. The
// same picture stands in the room (VectorArt) and in the windows (an Image whose sprite is
// "art:" and its name), so a plant in the shop is the plant on the shelf.
struct Drawing {
  struct Poly {
    std::vector<glm::vec2> points;
    Color color;
    int layer = -1;      // a growth layer of the nearest SkinnedMesh above; -1: always whole
    bool front = false;  // painted over whatever stands just in front of the picture (a pot)
    bool tinted = true;  // takes the VectorArt's tint (a coin on a coloured mark keeps its gold)
  };
  std::vector<Poly> polys;
  // Where each growth layer unfolds from (the stem's foot of its leaves).
  std::vector<glm::vec2> pivots;

  glm::vec2 pivot(int layer) const {
    return layer >= 0 && layer < static_cast<int>(pivots.size()) ? pivots[layer] : glm::vec2(0);
  }
  // Bounds of the polygons drawn with each layer grown as `grow` says (1: whole, 0: gone).
  // Without `grow`, every layer whole.
  void Bounds(glm::vec2& lo, glm::vec2& hi, const float* grow = nullptr, int layers = 0) const;
};

// Named drawings, registered by the content once and shared by every object that shows one.
class Drawings {
 public:
  static void Register(std::string name, std::shared_ptr<const Drawing> drawing);
  // Drawings made when first asked for: every name that begins with `prefix` is made by `make`
  // then, and kept (a name it does not know, null, is not). Pictures that a new player's first
  // seconds never show cost the start nothing: the code that draws them comes later.
  using Maker = std::shared_ptr<const Drawing> (*)(std::string_view name);
  static void RegisterFamily(std::string prefix, Maker make);
  static const Drawing* Find(std::string_view name);
  static std::shared_ptr<const Drawing> Get(std::string_view name);
};

// A drawing standing in the room, always facing the camera as a painted card does, at its
// object's place and scale. Its growth layers fold with the nearest SkinnedMesh above; with
// `growWhole` the whole picture also grows from 80% to full size with the shown layers.
class VectorArt : public Component {
 public:
  std::shared_ptr<const Drawing> drawing;
  Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies every polygon's colour
  // Painted as if this much nearer the camera than its place: a pot on a shelf comes after the
  // shelf top it stands on.
  float depthBias = 0.0f;
  bool growWhole = false;
  // An edge around every polygon, in screen pixels at the reference size; dashed when asked.
  float stroke = 0.0f;
  Color strokeColor = colors::kClear;
  bool dashed = false;

  // How big a `growWhole` picture is drawn with `shown` of its `layers` growth layers unfolded.
  static float WholeScale(float shown, int layers) {
    return layers > 0 ? 0.8f + 0.2f * shown / static_cast<float>(layers) : 1.0f;
  }
  // The growth of each layer now (1 whole, 0 folded), filled into `out` (size = layer count);
  // returns the whole picture's scale.
  float Growth(std::vector<float>& out) const;
};

// Where things are, for layout checks: the world box of an object's active shapes and drawings
// (its children's too), and that box as the main camera shows it.
struct WorldBox {
  glm::vec3 min{0.0f}, max{0.0f};
  bool empty = true;
  void Add(glm::vec3 p);
};
WorldBox WorldBounds(const GameObject& o);
// The screen rectangle (pixels, origin top left) of a world box; empty without a main camera.
ScreenRect ScreenBounds(const WorldBox& box);

}  // namespace leaf
