#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/game_object.hpp"
#include "platform/render_types.hpp"

namespace leaf {

// What one frame looks like, as a flat list of drawing commands in screen pixels (origin top
// left), painted in order. The web page draws it on a canvas in one call; the command-line
// program can print it. Every command starts with its opcode and its float count, so a reader can
// skip what it does not know.
//
//   Polygon   n, fill rgba, stroke width, stroke rgba, n points (x, y)
//   Disc      cx, cy, radius, rgba, fill (0..1: a pie from twelve o'clock, clockwise)
//   Ring      cx, cy, radius, width, rgba, fill (0..1, as Disc)
//
// A negative stroke width (Polygon) or ring width (Ring) draws the line dashed, as wide as its
// magnitude: the look of what is not there yet. A Polygon of stroke width 0 whose stroke colour
// is not clear (kSeam) is edged with a hairline in its own fill colour, which closes the seams
// between a solid's neighbouring faces; flat pictures need none and skip its cost.
//   RoundRect x, y, w, h, corner radius, fill rgba, stroke width, stroke rgba
//   Icon      name (string index), cx, cy, size, rgba
//   Text      string index, font index, x, y, size, align (0 left, 1 centre, 2 right),
//             rgba, outline width (pixels), outline rgba, max width (pixels; 0 none: the
//             page squeezes a line that would be wider)
//   ClipPush  x, y, w, h        ClipPop (none)
//
// Strings (texts, icon names, font families) are kept once per frame in strings().
class DrawList {
 public:
  // The page reads these, and TextAlign, from a module made from this header as it is built
  // (apps/web/tools/constants.mjs).
  enum Op : int {
    kPolygon = 1,
    kDisc = 2,
    kRing = 3,
    kRoundRect = 4,
    kIcon = 5,
    kText = 6,
    kClipPush = 7,
    kClipPop = 8
  };
  // A Text command's align field.
  enum TextAlign : int { kLeft = 0, kCentre = 1, kRight = 2 };

  static constexpr Color kSeam{0, 0, 0, 1};

  void Clear();
  void Polygon(const std::vector<glm::vec2>& points, Color fill, float stroke = 0,
               Color stroke_color = colors::kClear);
  void Polygon(const glm::vec2* points, size_t count, Color fill, float stroke = 0,
               Color stroke_color = colors::kClear);
  void Disc(glm::vec2 c, float radius, Color color, float fill = 1.0f);
  void Ring(glm::vec2 c, float radius, float width, Color color, float fill = 1.0f);
  void RoundRect(glm::vec2 pos, glm::vec2 size, float radius, Color fill, float stroke = 0,
                 Color stroke_color = colors::kClear);
  void Icon(std::string_view name, glm::vec2 c, float size, Color color);
  void Text(std::string_view text, std::string_view font, glm::vec2 pos, float size, int align,
            Color color, float outline = 0, Color outline_color = colors::kBlack,
            float max_width = 0);
  void ClipPush(glm::vec2 pos, glm::vec2 size);
  void ClipPop();

  const std::vector<float>& data() const { return data_; }
  std::span<const std::string> strings() const { return {strings_.data(), strings_used_}; }
  // All strings joined by NUL, for the page.
  std::string JoinedStrings() const;
  int commandCount() const { return commands_; }
  // Stable over runs with the same input: for determinism checks.
  uint64_t Hash() const;

 private:
  int String(std::string_view s);
  void Begin(Op op, int count);
  void Push(Color c);

  std::vector<float> data_;
  // Kept from list to list with their storage, so that a long text costs no allocation each
  // frame; the first strings_used_ are this list's.
  std::vector<std::string> strings_;
  size_t strings_used_ = 0;
  int commands_ = 0;
};

// A simple shaded solid in the room. Its size is in the object's local space (scaled with it).
class Shape : public Component {
 public:
  // Disc: a flat ellipse in the object's XZ plane (a rug, a shadow), one face of `sides` corners.
  enum class Kind { Box, Cylinder, Sphere, Leaf, Quad, Disc };
  Kind kind = Kind::Box;
  glm::vec3 size{1.0f};
  glm::vec3 offset{0.0f};
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  int sides = 12;  // cylinders and spheres
  // An edge around each face, in pixels at the reference size (an enabled Outline above wins);
  // dashed when asked.
  float stroke = 0.0f;
  Color strokeColor = colors::kClear;
  bool dashed = false;
  // Painted as if this much nearer the camera (negative: farther). The room's shell (walls,
  // floor, rug) is painted first whatever its faces' distances say.
  float depthBias = 0.0f;
  // When set, its "_Color" replaces color (shared materials restyle many shapes at once).
  std::shared_ptr<Material> material;
  // A growth layer of the nearest SkinnedMesh above: the layer's blend shape weight folds it away
  // (0 shows it whole, 100 hides it). -1: not a layer.
  int blendShape = -1;

  Color DrawColor() const { return material ? material->GetColor("_Color", color) : color; }
};

// Blend shapes as growth layers: each weight (0..100) folds away the shapes of its layer.
class SkinnedMesh : public Component {
 public:
  std::vector<float> weights;
  int blendShapeCount() const { return static_cast<int>(weights.size()); }
  void SetBlendShapeWeight(int index, float weight) {
    if (index >= 0 && index < blendShapeCount()) weights[index] = weight;
  }
  float GetBlendShapeWeight(int index) const {
    return index >= 0 && index < blendShapeCount() ? weights[index] : 0.0f;
  }
};

// How an object and everything under it is drawn this frame, without moving it: its scale about
// its own origin, its opacity, a flash towards white (0..1) and a lean, the screen's sideways
// shear of whatever stands above the object's origin (per pixel of height), as a plant sways.
// Hit tests, colliders and the points that follow the object do not see any of it.
class Look : public Component {
 public:
  glm::vec3 scale{1.0f};
  float alpha = 1.0f;
  float glow = 0.0f;
  float lean = 0.0f;
  bool Plain() const { return scale == glm::vec3(1.0f) && alpha == 1.0f && glow == 0.0f; }
  void Reset() {
    scale = glm::vec3(1.0f);
    alpha = 1.0f;
    glow = 0.0f;
  }
};

// Builds the frame's draw list from the main camera's view of the shapes, then the canvases.
//
// A frame is drawn in two steps: what it draws is gathered once into one description, the frame's
// inputs (each drawn shape's key, each drawing's place, tint, stroke and growth, the particles,
// the camera's view, the screen, each widget's place, clip, fade and look with its fitted lines,
// the focus ring), and the list is made from that description alone: the making cannot reach the
// scene or the widgets. While a frame's inputs equal those of the list last painted, the screen
// would not change, and BuildIfChanged makes nothing.
class Renderer {
 public:
  // Always makes the list (the command-line program's print, tests).
  static const DrawList& Build();
  // The list to paint this frame, or nullptr when it would equal the last one this returned:
  // nothing is made and the page leaves its canvas as it is.
  static const DrawList* BuildIfChanged();
  // Checking: a frame BuildIfChanged would skip is made all the same and compared with the last
  // list it returned; a difference is logged as an error, counted, and painted. For the test
  // page and tests, which then catch a making that reads something besides its inputs (a
  // registry, a clock).
  static void SetChecking(bool on);
  static int checkMisses();
  static const DrawList& current();
  // Light comes from above, in front and to the left.
  static constexpr glm::vec3 kLight{-0.35f, 0.8f, -0.5f};
};

}  // namespace leaf
