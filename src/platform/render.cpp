#include "platform/render.hpp"

#include "platform/app.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/ui.hpp"
#include "platform/vector_art.hpp"

namespace leaf {

// ---- DrawList ----

void DrawList::Clear() {
  data_.clear();
  strings_used_ = 0;
  commands_ = 0;
}

int DrawList::String(std::string_view s) {
  for (size_t i = strings_used_; i-- > 0 && i + 8 >= strings_used_;)
    if (strings_[i] == s) return static_cast<int>(i);  // repeats are usually neighbours
  if (strings_used_ < strings_.size())
    strings_[strings_used_].assign(s);
  else
    strings_.emplace_back(s);
  return static_cast<int>(strings_used_++);
}

void DrawList::Begin(Op op, int count) {
  data_.push_back(static_cast<float>(op));
  data_.push_back(static_cast<float>(count));
  ++commands_;
}

void DrawList::Push(Color c) {
  data_.insert(data_.end(), {c.r, c.g, c.b, c.a});
}

void DrawList::Polygon(const std::vector<glm::vec2>& points, Color fill, float stroke,
                       Color stroke_color) {
  Polygon(points.data(), points.size(), fill, stroke, stroke_color);
}

void DrawList::Polygon(const glm::vec2* points, size_t count, Color fill, float stroke,
                       Color stroke_color) {
  if (count < 3) return;
  // Written in place: most of a frame's numbers are polygon corners.
  const size_t at = data_.size();
  data_.resize(at + 12 + count * 2);
  float* out = data_.data() + at;
  *out++ = static_cast<float>(kPolygon);
  *out++ = static_cast<float>(10 + count * 2);
  *out++ = static_cast<float>(count);
  for (float c : {fill.r, fill.g, fill.b, fill.a, stroke, stroke_color.r, stroke_color.g,
                  stroke_color.b, stroke_color.a})
    *out++ = c;
  for (size_t i = 0; i < count; ++i) {
    *out++ = points[i].x;
    *out++ = points[i].y;
  }
  ++commands_;
}

void DrawList::Disc(glm::vec2 c, float radius, Color color, float fill) {
  Begin(kDisc, 8);
  data_.insert(data_.end(), {c.x, c.y, radius});
  Push(color);
  data_.push_back(fill);
}

void DrawList::Ring(glm::vec2 c, float radius, float width, Color color, float fill) {
  Begin(kRing, 9);
  data_.insert(data_.end(), {c.x, c.y, radius, width});
  Push(color);
  data_.push_back(fill);
}

void DrawList::RoundRect(glm::vec2 pos, glm::vec2 size, float radius, Color fill, float stroke,
                         Color stroke_color) {
  Begin(kRoundRect, 14);
  data_.insert(data_.end(), {pos.x, pos.y, size.x, size.y, radius});
  Push(fill);
  data_.push_back(stroke);
  Push(stroke_color);
}

void DrawList::Icon(std::string_view name, glm::vec2 c, float size, Color color) {
  Begin(kIcon, 8);
  data_.push_back(static_cast<float>(String(name)));
  data_.insert(data_.end(), {c.x, c.y, size});
  Push(color);
}

void DrawList::Text(std::string_view text, std::string_view font, glm::vec2 pos, float size,
                    int align, Color color, float outline, Color outline_color, float max_width) {
  if (text.empty()) return;
  Begin(kText, 16);
  data_.push_back(static_cast<float>(String(text)));
  data_.push_back(static_cast<float>(String(font)));
  data_.insert(data_.end(), {pos.x, pos.y, size, static_cast<float>(align)});
  Push(color);
  data_.push_back(outline);
  Push(outline_color);
  data_.push_back(max_width);
}

void DrawList::ClipPush(glm::vec2 pos, glm::vec2 size) {
  Begin(kClipPush, 4);
  data_.insert(data_.end(), {pos.x, pos.y, size.x, size.y});
}

void DrawList::ClipPop() {
  Begin(kClipPop, 0);
}

std::string DrawList::JoinedStrings() const {
  std::string out;
  for (size_t i = 0; i < strings_used_; ++i) {
    if (i) out += '\0';
    out += strings_[i];
  }
  return out;
}

uint64_t DrawList::Hash() const {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the rounded numbers and the strings
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (float f : data_)
    mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(f * 16.0f))));
  for (const auto& s : strings())
    for (unsigned char c : s)
      mix(c);
  return h;
}

// ---- Renderer ----

namespace {

// The part of a distance-field font's padding that its outline width of 1 stands for, as a
// fraction of the letter size.
constexpr float kSdfOutlineScale = 0.12f;

Color Shade(Color base, glm::vec3 normal) {
  const float lambert =
      std::max(0.0f, glm::dot(glm::normalize(normal), glm::normalize(Renderer::kLight)));
  // Bright and soft: a face turned from the light is shaded, never dark.
  const float k = 0.7f + 0.36f * lambert;
  return {std::min(1.0f, base.r * k), std::min(1.0f, base.g * k), std::min(1.0f, base.b * k),
          base.a};
}

// The main camera's view, worked out once a frame instead of once a point: its transform sits
// under a parent chain that every projection would otherwise walk again.
struct View {
  glm::vec3 eye{0.0f}, right{0.0f}, up{0.0f};
  glm::quat to_view{1.0f, 0.0f, 0.0f, 0.0f};  // the inverse of the camera's rotation
  float focal = 0, cx = 0, cy = 0, near_plane = 0, width = 0, height = 0;

  View() = default;
  bool operator==(const View&) const = default;
  explicit View(const Camera& cam) {
    const Transform& t = cam.transform();
    eye = t.position();
    right = t.right();
    up = t.up();
    to_view = glm::inverse(t.rotation());
    focal = cam.FocalLength();
    width = static_cast<float>(Screen::width());
    height = static_cast<float>(Screen::height());
    cx = Screen::width() * 0.5f;
    cy = Screen::height() * 0.5f;
    near_plane = cam.nearClipPlane;
  }
  // As Camera::WorldToScreenPoint.
  glm::vec3 Project(glm::vec3 world) const {
    const glm::vec3 view = to_view * (world - eye);
    const float z = std::abs(view.z) < 1e-6f ? (view.z < 0 ? -1e-6f : 1e-6f) : view.z;
    return {cx + view.x / z * focal, cy - view.y / z * focal, view.z};
  }
};

// A shape's faces depend only on these and on the view: while none of them changes (the room and
// the camera standing still, as they mostly do), the faces of the last frame are used again.
struct ShapeKey {
  glm::mat4 to_world;
  glm::quat rotation;
  glm::vec3 size, offset, scale;
  Color color, stroke_color;
  float grow, stroke, depth_bias;
  int kind, sides;
  bool operator==(const ShapeKey&) const = default;
};

// A drawing's polygons on the screen depend only on these (and its growth layers, kept beside
// them in FrameInputs::art_grow) and on the view.
struct ArtKey {
  const Drawing* drawing;
  glm::mat4 to_world;
  Color tint, stroke_color;
  float depth_bias, stroke;  // the stroke in pixels, negative when dashed
  float alpha, glow, lean, lean_base_y;
  uint32_t grow_whole, layers, grow_first;  // the layers' growth in art_grow
};

// A shape the frame draws: its faces are made from its key (and kept by the shape, see
// FaceCache), then leant by `lean` about `lean_base_y` on the screen.
struct DrawnShape {
  const Shape* shape;
  ShapeKey key;
  float lean, lean_base_y;
};

// A playing effect's sparkles: where, how far into its play, how wide and of what colour.
struct Sparkle {
  glm::vec3 centre;
  float time, radius;
  Color color;
};

// Characters of FrameInputs::chars.
struct Chars {
  uint32_t at = 0, size = 0;
};

// What DrawItem draws of a widget, taken from it as the frame is gathered.
struct DrawnWidget {
  enum class Kind : uint8_t { kNothing, kImage, kText };
  bool world = false;  // on a world canvas, which is drawn under every screen canvas
  std::optional<ScreenRect> clip;
  ScreenRect bounds;
  float scale = 1.0f;          // screen pixels to a unit of its rectangle
  Color color{0.0f};           // its colour, faded by the groups above
  float alpha = 1.0f;          // the groups' fading
  Kind kind = Kind::kNothing;  // nothing when wholly faded
  // An image's.
  Chars sprite;
  Image::Type type = Image::Type::Simple;
  Image::FillMethod fill_method = Image::FillMethod::Horizontal;
  float fill_amount = 0.0f, corner_radius = 0.0f, outline_width = 0.0f;
  Color outline_color{0.0f};
  bool shine = false;
  // A label's, fitted to its rectangle: `lines` lines in `text`, each ended by a NUL (which no
  // text holds: the page's strings are parted by it), each `size` pixels high; its outline as
  // its own width, before a
  // distance-field font's scale.
  Chars text;
  uint32_t lines = 0;
  float size = 0.0f;
  Chars family;
  TextLabel::Align align = TextLabel::Align::Center;
  bool sdf = false;
};

// The keyboard's focus ring as it is drawn: the focused control's bounds and corner radius.
struct FocusRingLook {
  ScreenRect rect{};
  float radius = 0.0f;
  bool operator==(const FocusRingLook&) const = default;
};

// What a frame draws, gathered once from the scene and the widgets (Gather): the list is made
// from it alone (MakeList), so two frames with equal inputs draw the same list, and a frame whose
// inputs equal those of the list last painted is not made at all. Kept from frame to frame, its
// buffers grow and are never given back: a steady frame allocates nothing.
struct FrameInputs {
  int width = 0, height = 0;  // the screen
  float pixel_ratio = 1.0f;
  bool world = false;  // a main camera looks at a scene
  View view;
  float screen_scale = 1.0f;  // Canvas::ScreenScale
  std::vector<DrawnShape> shapes;
  std::vector<ArtKey> arts;
  std::vector<float> art_grow;
  std::vector<Sparkle> sparkles;
  std::vector<DrawnWidget> widgets;  // in drawing order
  std::string chars;                 // every text and name the widgets draw
  std::optional<FocusRingLook> focus;
  bool Same(const FrameInputs& other) const;

  Chars Keep(std::string_view text) {
    const Chars kept{static_cast<uint32_t>(chars.size()), static_cast<uint32_t>(text.size())};
    chars += text;
    return kept;
  }
  std::string_view Text(Chars c) const { return std::string_view(chars).substr(c.at, c.size); }
};

// What the world's walk finds (Collect, for GatherWorld), kept from frame to frame so that a
// steady frame allocates nothing. The making never sees it.
struct WorldWalk {
  // A shape with what its drawing needs from the objects above it, found on the way down.
  struct Item {
    const Shape* shape;
    glm::mat4 to_world;
    glm::quat rotation;
    const Outline* outline;   // the nearest enabled one, itself included
    const SkinnedMesh* mesh;  // the nearest, itself included
    float alpha, glow;        // from the looks above
    float lean;               // of the nearest leaning look, about lean_base_y on the screen
    float lean_base_y;
  };
  // What the looks above an object ask of it, handed down the walk.
  struct Looks {
    float alpha = 1.0f, glow = 0.0f, lean = 0.0f, lean_base_y = 0.0f;
  };
  struct Art {
    const VectorArt* art;
    glm::mat4 to_world;
    const Outline* outline;
    const SkinnedMesh* mesh;
    float alpha, glow, lean, lean_base_y;  // as an Item's
  };
  std::vector<Item> shapes;
  std::vector<Art> arts;
  std::vector<ParticleEffect*> particles;
  std::vector<Canvas*> canvases;  // the root canvases, in drawing order
  // One object's, reused.
  std::vector<Shape*> found_shapes;
  std::vector<ParticleEffect*> found_effects;
  std::vector<VectorArt*> found_arts;
};

// What the world's making keeps from frame to frame, so that a steady frame allocates nothing:
// one face's corners, and every face's screen corners one after another.
struct WorldScratch {
  struct Face {
    float depth;
    uint32_t first, count;
    Color color;
    float stroke;
    Color stroke_color;
    // A drawing's polygons share one depth and keep their own order: sorted as one face, they
    // stand for `art_faces` [art_first, art_first + art_count).
    uint32_t art_first = 0, art_count = 0;
  };
  std::vector<Face> art_faces;
  std::vector<glm::vec3> corners;
  std::vector<glm::vec2> points;
  std::vector<Face> faces;
  std::vector<uint64_t> order;
};

// The face whose world corners are in `scratch.corners`.
void AddFace(WorldScratch& scratch, const View& view, glm::vec3 normal, Color color, float stroke,
             Color stroke_color, bool two_sided) {
  const std::vector<glm::vec3>& world = scratch.corners;
  glm::vec3 centre(0.0f);
  for (auto& p : world)
    centre += p;
  centre /= static_cast<float>(world.size());
  if (glm::dot(normal, view.eye - centre) <= 0.0f) {
    if (!two_sided) return;  // facing away
    normal = -normal;
  }
  const uint32_t first = static_cast<uint32_t>(scratch.points.size());
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  for (auto& p : world) {
    const glm::vec3 s = view.Project(p);
    if (s.z <= view.near_plane) {  // too close or behind: leave the face out
      scratch.points.resize(first);
      return;
    }
    scratch.points.push_back({s.x, s.y});
    lo = glm::min(lo, glm::vec2(s));
    hi = glm::max(hi, glm::vec2(s));
  }
  // Wholly off the screen: nothing to draw (outlines are a few pixels; keep a margin for them).
  const float margin = std::abs(stroke) + 2.0f;
  if (hi.x < -margin || hi.y < -margin || lo.x > view.width + margin ||
      lo.y > view.height + margin) {
    scratch.points.resize(first);
    return;
  }
  // An opaque solid's faces meet edge to edge: a hairline closes the seam between them.
  const bool seam = stroke == 0.0f && color.a >= 1.0f;
  scratch.faces.push_back({glm::length(centre - view.eye), first,
                           static_cast<uint32_t>(world.size()), Shade(color, normal), stroke,
                           seam ? DrawList::kSeam : stroke_color});
}

// Reads nothing but its key: what the key leaves out would outlive a change in the kept faces.
void BuildShapeFaces(WorldScratch& scratch, const View& view, const ShapeKey& s) {
  const glm::mat4& to_world = s.to_world;
  const glm::quat rotation = s.rotation;
  const float grow = s.grow;
  const Color color = s.color, stroke_color = s.stroke_color;
  const float stroke = s.stroke;
  const int sides = s.sides;
  std::vector<glm::vec3>& corners = scratch.corners;
  auto W = [&](glm::vec3 local) {
    return glm::vec3(to_world * glm::vec4(local * grow + s.offset * glm::vec3(1, grow, 1), 1.0f));
  };
  auto N = [&](glm::vec3 local) { return glm::normalize(rotation * local); };
  auto Corners = [&](std::initializer_list<glm::vec3> local) {
    corners.clear();
    for (glm::vec3 p : local)
      corners.push_back(W(p));
  };
  const glm::vec3 h = s.size * 0.5f;
  switch (static_cast<Shape::Kind>(s.kind)) {
    case Shape::Kind::Box: {
      const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (int a = 0; a < 3; ++a)
        for (float sign : {-1.0f, 1.0f}) {
          const glm::vec3 n = axes[a] * sign;
          const glm::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
          const glm::vec3 c = n * h;
          const glm::vec3 hu = u * h, hv = v * h;
          Corners({c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv});
          AddFace(scratch, view, N(n), color, stroke, stroke_color, false);
        }
      break;
    }
    case Shape::Kind::Cylinder: {
      const int n = std::max(3, sides);
      const glm::vec3 up{0, h.y, 0};
      auto rim = [&](int i) {
        const float a = 6.2831853f * i / n;
        return glm::vec3{std::cos(a) * h.x, 0, std::sin(a) * h.z};
      };
      for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
        const glm::vec3 p0 = rim(i), p1 = rim(i + 1);
        const float am = (a0 + a1) * 0.5f;
        Corners({p0 - up, p1 - up, p1 + up, p0 + up});
        AddFace(scratch, view, N({std::cos(am), 0, std::sin(am)}), color, stroke, stroke_color,
                false);
      }
      corners.clear();
      for (int i = 0; i < n; ++i)
        corners.push_back(W(rim(i) + up));
      AddFace(scratch, view, N({0, 1, 0}), color, stroke, stroke_color, false);
      corners.clear();
      for (int i = n; i-- > 0;)
        corners.push_back(W(rim(i) - up));
      AddFace(scratch, view, N({0, -1, 0}), color, stroke, stroke_color, false);
      break;
    }
    case Shape::Kind::Sphere: {
      // Drawn as a disc facing the camera, shaded as its centre would be.
      const glm::vec3 c = W({0, 0, 0});
      const glm::vec3 scale = s.scale;
      const float r = std::max({std::abs(h.x * scale.x), std::abs(h.y * scale.y)});
      corners.clear();
      const int n = std::max(8, sides);
      for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * i / n;
        corners.push_back(c + (view.right * std::cos(a) + view.up * std::sin(a)) * r);
      }
      AddFace(scratch, view, glm::normalize(view.eye - c) + view.up * 0.4f, color, stroke,
              stroke_color, true);
      break;
    }
    case Shape::Kind::Leaf: {
      // A pointed leaf in the object's XY plane, tip up.
      corners.clear();
      const int n = 8;
      for (int i = 0; i <= n; ++i) {
        const float y = -h.y + 2 * h.y * i / n;
        const float w = std::sin(3.14159265f * i / n) * h.x;
        corners.push_back(W({w, y, 0}));
      }
      for (int i = n - 1; i > 0; --i) {
        const float y = -h.y + 2 * h.y * i / n;
        const float w = std::sin(3.14159265f * i / n) * h.x;
        corners.push_back(W({-w, y, 0}));
      }
      AddFace(scratch, view, N({0, 0, -1}), color, stroke, stroke_color, true);
      break;
    }
    case Shape::Kind::Disc: {
      corners.clear();
      const int n = std::max(3, sides);
      for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * i / n;
        corners.push_back(W({std::cos(a) * h.x, 0, std::sin(a) * h.z}));
      }
      AddFace(scratch, view, N({0, 1, 0}), color, stroke, stroke_color, true);
      break;
    }
    case Shape::Kind::Quad:
      Corners({{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}});
      AddFace(scratch, view, N({0, 0, -1}), color, stroke, stroke_color, true);
      break;
  }
}

struct CachedFaces {
  ShapeKey key;
  uint64_t view = 0;  // WorldScratch::view_epoch when made
  uint64_t seen = 0;  // the last frame that drew them
  std::vector<glm::vec2> points;
  std::vector<WorldScratch::Face> faces;  // `first` counts from the start of `points`
};

struct FaceCache {
  std::unordered_map<const Shape*, CachedFaces> by_shape;
  View last_view{};
  uint64_t view_epoch = 1, frame = 0;
};

// What a shape's faces are made from this frame; false when it draws nothing.
bool ShapeInputs(const WorldWalk::Item& item, float screen_scale, ShapeKey& key) {
  const Shape& s = *item.shape;
  // A growth layer shrinks towards its base as its blend shape folds it away.
  float grow = 1.0f;
  if (s.blendShape >= 0)
    if (const SkinnedMesh* mesh = item.mesh)
      grow = 1.0f - std::clamp(mesh->GetBlendShapeWeight(s.blendShape), 0.0f, 100.0f) / 100.0f;
  if (grow <= 0.001f) return false;
  Color color = s.DrawColor();
  // A sphere paints its own colour, whatever its material says.
  if (s.kind == Shape::Kind::Sphere) color = s.color;
  if (item.glow > 0.0f)
    color = Color(glm::mix(glm::vec3(color), glm::vec3(1.0f), item.glow), color.a);
  color.a *= item.alpha;
  // The moving plant's outline wins over a shape's own edge.
  float stroke = item.outline ? item.outline->width : s.stroke * screen_scale;
  Color stroke_color = item.outline ? item.outline->color : s.strokeColor;
  stroke_color.a *= item.alpha;
  if (!item.outline && s.dashed) stroke = -stroke;
  if (color.a <= 0.0f && (stroke == 0.0f || stroke_color.a <= 0.0f)) return false;
  key = {item.to_world,
         item.rotation,
         s.size,
         s.offset,
         s.kind == Shape::Kind::Sphere ? s.transform().lossyScale() : glm::vec3(1.0f),
         color,  // what is painted
         stroke_color,
         grow,
         stroke,
         s.depthBias,
         static_cast<int>(s.kind),
         s.sides};
  return true;
}

void ShapeFaces(WorldScratch& scratch, FaceCache& cache, const View& view, const DrawnShape& item) {
  const ShapeKey& key = item.key;
  CachedFaces& cached = cache.by_shape[item.shape];
  cached.seen = cache.frame;
  const uint32_t first_point = static_cast<uint32_t>(scratch.points.size());
  // The lean shears what the faces cover on the screen, after they are kept: a swaying plant
  // keeps its faces from frame to frame.
  auto lean = [&] {
    if (item.lean == 0.0f) return;
    for (size_t i = first_point; i < scratch.points.size(); ++i)
      scratch.points[i].x += item.lean * (item.lean_base_y - scratch.points[i].y);
  };
  if (cached.view == cache.view_epoch && cached.key == key) {
    scratch.points.insert(scratch.points.end(), cached.points.begin(), cached.points.end());
    for (WorldScratch::Face f : cached.faces) {
      f.first += first_point;
      scratch.faces.push_back(f);
    }
    lean();
    return;
  }
  const size_t first_face = scratch.faces.size();
  BuildShapeFaces(scratch, view, key);
  if (key.depth_bias != 0.0f)
    for (size_t i = first_face; i < scratch.faces.size(); ++i)
      scratch.faces[i].depth -= key.depth_bias;
  cached.key = key;
  cached.view = cache.view_epoch;
  cached.points.assign(scratch.points.begin() + first_point, scratch.points.end());
  cached.faces.assign(scratch.faces.begin() + static_cast<std::ptrdiff_t>(first_face),
                      scratch.faces.end());
  for (WorldScratch::Face& f : cached.faces)
    f.first -= first_point;
  lean();
}

// A drawing's polygons on the screen: a card facing the camera at its object's place, each
// growth layer unfolded from its pivot. Its polygons are few and their placing is two multiplies
// a point, cheaper to redo than to look up; the drawing itself is shared by every plant of a kind.
void ArtInputs(FrameInputs& in, const WorldWalk::Art& item) {
  const VectorArt& art = *item.art;
  const SkinnedMesh* mesh = item.mesh;
  const int layers = mesh ? mesh->blendShapeCount() : 0;
  const uint32_t grow_first = static_cast<uint32_t>(in.art_grow.size());
  for (int i = 0; i < layers; ++i)
    in.art_grow.push_back(1.0f - std::clamp(mesh->GetBlendShapeWeight(i), 0.0f, 100.0f) / 100.0f);
  float stroke = item.outline ? item.outline->width : art.stroke * in.screen_scale;
  const Color stroke_color = item.outline ? item.outline->color : art.strokeColor;
  if (!item.outline && art.dashed) stroke = -stroke;
  ArtKey& key = in.arts.emplace_back();
  key = {art.drawing.get(),
         item.to_world,
         art.tint,
         stroke_color,
         art.depthBias,
         stroke,
         item.alpha,
         item.glow,
         item.lean,
         item.lean_base_y,
         art.growWhole ? 1u : 0u,
         static_cast<uint32_t>(layers),
         grow_first};
}

// Reads nothing but its key and the growth kept with it, as BuildShapeFaces.
void ArtFaces(WorldScratch& scratch, const View& view, const ArtKey& item, const float* art_grow) {
  const Drawing& d = *item.drawing;
  const float* grow = art_grow + item.grow_first;
  const int layers = static_cast<int>(item.layers);
  float shown = 0.0f;
  for (int i = 0; i < layers; ++i)
    shown += grow[i];
  const float whole = item.grow_whole ? VectorArt::WholeScale(shown, layers) : 1.0f;
  const glm::vec3 at(item.to_world[3]);
  const glm::vec3 s = view.Project(at);
  if (s.z <= view.near_plane) return;
  // A squash of the looks above stretches the card as it does a solid.
  const float k = view.focal / s.z * whole;
  const float kx = k * glm::length(glm::vec3(item.to_world[0])),
              ky = k * glm::length(glm::vec3(item.to_world[1]));
  const float depth = glm::length(at - view.eye) - item.depth_bias;
  const float stroke = item.stroke;
  const Color stroke_color = item.stroke_color;
  const Color tint = item.tint;
  const float margin = std::abs(stroke) + 2.0f;
  for (int front = 0; front < 2; ++front) {
    const uint32_t art_first = static_cast<uint32_t>(scratch.art_faces.size());
    for (const Drawing::Poly& p : d.polys) {
      if (p.front != (front == 1)) continue;
      const float g = p.layer >= 0 ? (p.layer < layers ? grow[p.layer] : 1.0f) : 1.0f;
      if (g <= 0.001f) continue;
      const glm::vec2 pivot = d.pivot(p.layer);
      const uint32_t first = static_cast<uint32_t>(scratch.points.size());
      glm::vec2 lo(INFINITY), hi(-INFINITY);
      for (glm::vec2 q : p.points) {
        const glm::vec2 local = pivot + (q - pivot) * g;
        glm::vec2 screen{s.x + local.x * kx, s.y - local.y * ky};
        screen.x += item.lean * (item.lean_base_y - screen.y);
        lo = glm::min(lo, screen);
        hi = glm::max(hi, screen);
        scratch.points.push_back(screen);
      }
      if (hi.x < -margin || hi.y < -margin || lo.x > view.width + margin ||
          lo.y > view.height + margin) {
        scratch.points.resize(first);
        continue;
      }
      Color c = p.tinted ? p.color * tint : Color(glm::vec3(p.color), p.color.a * tint.a);
      if (item.glow > 0.0f) c = Color(glm::mix(glm::vec3(c), glm::vec3(1.0f), item.glow), c.a);
      c.a *= item.alpha;
      scratch.art_faces.push_back(
          {depth, first, static_cast<uint32_t>(p.points.size()), c, stroke, stroke_color});
    }
    const uint32_t count = static_cast<uint32_t>(scratch.art_faces.size()) - art_first;
    if (count > 0)
      scratch.faces.push_back({depth - 0.02f * static_cast<float>(front), 0, 0, colors::kClear,
                               0.0f, colors::kClear, art_first, count});
  }
}

// Which of the kinds the drawing reads a component is, as bits, so that each component is asked
// once: asking for each kind in turn went over every component of the room six times a frame.
enum DrawnKind : int {
  kLook = 1 << 0,
  kOutline = 1 << 1,
  kMesh = 1 << 2,
  kShape = 1 << 3,
  kEffect = 1 << 4,
  kArt = 1 << 5,
  kCanvas = 1 << 6,
};
int DrawnKinds(Component* c) {
  return (dynamic_cast<Look*>(c) ? kLook : 0) | (dynamic_cast<Outline*>(c) ? kOutline : 0) |
         (dynamic_cast<SkinnedMesh*>(c) ? kMesh : 0) | (dynamic_cast<Shape*>(c) ? kShape : 0) |
         (dynamic_cast<ParticleEffect*>(c) ? kEffect : 0) |
         (dynamic_cast<VectorArt*>(c) ? kArt : 0) | (dynamic_cast<Canvas*>(c) ? kCanvas : 0);
}

// The enabled shapes and playing effects of the active objects, in hierarchy order. Each object's
// place in the world is worked out once, from its parent's, on the way down (asked of a shape's
// transform, it would walk the whole chain above again for every shape). The same walk finds the
// root canvases as Canvas::All does (the first canvas on each path down), which would otherwise
// walk the whole room again.
void Collect(const GameObject& o, const glm::mat4& parent_world, const glm::quat& parent_rotation,
             const Outline* outline, const SkinnedMesh* mesh, WorldWalk::Looks looks,
             bool canvas_above, const View& view, WorldWalk& walk) {
  if (!o.activeInHierarchy()) return;
  // The first look, outline, mesh and canvas of the object, and all its shapes, effects and
  // drawings.
  const Look* look = nullptr;
  const Outline* own_outline = nullptr;
  const SkinnedMesh* own_mesh = nullptr;
  Canvas* canvas = nullptr;
  walk.found_shapes.clear();
  walk.found_effects.clear();
  walk.found_arts.clear();
  o.EachOfKinds(&DrawnKinds, [&](int kinds, Component& c) {
    if ((kinds & kLook) && !look) look = static_cast<const Look*>(&c);
    if ((kinds & kOutline) && !own_outline) own_outline = static_cast<const Outline*>(&c);
    if ((kinds & kMesh) && !own_mesh) own_mesh = static_cast<const SkinnedMesh*>(&c);
    if ((kinds & kCanvas) && !canvas) canvas = static_cast<Canvas*>(&c);
    if (kinds & kShape) walk.found_shapes.push_back(static_cast<Shape*>(&c));
    if (kinds & kEffect) walk.found_effects.push_back(static_cast<ParticleEffect*>(&c));
    if (kinds & kArt) walk.found_arts.push_back(static_cast<VectorArt*>(&c));
  });
  const Transform& t = o.transform();
  glm::mat4 world = parent_world * t.localMatrix();
  const glm::quat rotation = parent_rotation * t.localRotation();
  if (look && look->enabled()) {
    if (look->lean != 0.0f) {
      looks.lean = look->lean;
      looks.lean_base_y = view.Project(glm::vec3(world[3])).y;
    }
    if (!look->Plain()) {
      world =
          world * glm::mat4(glm::vec4(look->scale.x, 0, 0, 0), glm::vec4(0, look->scale.y, 0, 0),
                            glm::vec4(0, 0, look->scale.z, 0), glm::vec4(0, 0, 0, 1));
      looks.alpha *= std::clamp(look->alpha, 0.0f, 1.0f);
      looks.glow = std::max(looks.glow, std::clamp(look->glow, 0.0f, 1.0f));
    }
  }
  // The nearest outline and mesh, this object's own first.
  if (own_outline && own_outline->enabled()) outline = own_outline;
  if (own_mesh) mesh = own_mesh;
  for (const Shape* shape : walk.found_shapes)
    if (shape->enabled())
      walk.shapes.push_back({shape, world, rotation, outline, mesh, looks.alpha, looks.glow,
                             looks.lean, looks.lean_base_y});
  for (ParticleEffect* effect : walk.found_effects)
    if (effect->enabled() && effect->isPlaying()) walk.particles.push_back(effect);
  for (const VectorArt* art : walk.found_arts)
    if (art->enabled() && art->drawing)
      walk.arts.push_back(
          {art, world, outline, mesh, looks.alpha, looks.glow, looks.lean, looks.lean_base_y});
  if (canvas && !canvas_above) {
    if (canvas->enabled()) walk.canvases.push_back(canvas);
    canvas_above = true;
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    Collect(*o.child(i), world, rotation, outline, mesh, looks, canvas_above, view, walk);
}

// What the world's drawing reads this frame, into `in` (the walk's finds into `walk`); false
// without a main camera.
bool GatherWorld(WorldWalk& walk, FrameInputs& in) {
  walk.shapes.clear();
  walk.arts.clear();
  walk.particles.clear();
  walk.canvases.clear();
  in.view = View();
  in.screen_scale = 1.0f;
  in.shapes.clear();
  in.arts.clear();
  in.art_grow.clear();
  in.sparkles.clear();
  Camera* cam = Camera::main();
  if (!cam || !Scene::HasCurrent()) return false;
  in.view = View(*cam);
  in.screen_scale = Canvas::ScreenScale();
  for (auto& root : Scene::Current().roots())
    Collect(*root, glm::mat4(1.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr, nullptr, {}, false,
            in.view, walk);
  Canvas::Order(walk.canvases);
  for (const WorldWalk::Item& item : walk.shapes) {
    ShapeKey key;
    if (ShapeInputs(item, in.screen_scale, key))
      in.shapes.emplace_back() = {item.shape, key, item.lean, item.lean_base_y};
  }
  for (const WorldWalk::Art& art : walk.arts)
    ArtInputs(in, art);
  for (const ParticleEffect* p : walk.particles)
    in.sparkles.emplace_back() = {p->transform().position(), p->playingTime(), p->radius, p->color};
  return true;
}

void MakeWorld(DrawList& list, WorldScratch& scratch, FaceCache& cache, const FrameInputs& in) {
  const View& view = in.view;
  scratch.art_faces.clear();
  scratch.points.clear();
  scratch.faces.clear();
  ++cache.frame;
  if (!(view == cache.last_view)) {
    cache.last_view = view;
    ++cache.view_epoch;
  }
  for (const DrawnShape& shape : in.shapes)
    ShapeFaces(scratch, cache, view, shape);
  for (const ArtKey& art : in.arts)
    ArtFaces(scratch, view, art, in.art_grow.data());
  // Shapes gone from the room: their faces go too, now and then.
  if (cache.by_shape.size() > 2 * in.shapes.size() + 64)
    std::erase_if(cache.by_shape, [&](const auto& e) { return e.second.seen != cache.frame; });
  // Far to near, and in the order made among equals (a stable sort, without its buffer). A
  // distance is never negative, so its bits order as the distance does: one key holds both.
  scratch.order.resize(scratch.faces.size());
  for (uint32_t i = 0; i < scratch.order.size(); ++i) {
    // The shell's biased faces go below zero: shifted, every depth stays positive.
    const float distance = std::max(0.0f, scratch.faces[i].depth + 1000.0f);
    uint32_t depth;  // the float's bits (the web's library has no std::bit_cast yet)
    std::memcpy(&depth, &distance, sizeof depth);
    scratch.order[i] = (uint64_t{0xFFFFFFFFu - depth} << 32) | i;
  }
  std::sort(scratch.order.begin(), scratch.order.end());
  for (uint64_t key : scratch.order) {
    const WorldScratch::Face& f = scratch.faces[static_cast<uint32_t>(key)];
    if (f.art_count == 0) {
      list.Polygon(scratch.points.data() + f.first, f.count, f.color, f.stroke, f.stroke_color);
      continue;
    }
    for (uint32_t i = f.art_first; i < f.art_first + f.art_count; ++i) {
      const WorldScratch::Face& a = scratch.art_faces[i];
      list.Polygon(scratch.points.data() + a.first, a.count, a.color, a.stroke, a.stroke_color);
    }
  }

  for (const Sparkle& p : in.sparkles) {
    const float t = p.time;
    for (int i = 0; i < 6; ++i) {
      const float a = 1.047f * i + t * 2.0f;
      const float r = p.radius * (0.6f + 0.4f * std::sin(t * 3.0f + i));
      const glm::vec3 w = p.centre + glm::vec3(std::cos(a) * r, std::sin(a) * r, 0);
      const glm::vec3 s = view.Project(w);
      if (s.z > view.near_plane) list.Icon("sparkle", {s.x, s.y}, 24.0f * in.screen_scale, p.color);
    }
  }
}

int Align(TextLabel::Align a) {
  return a == TextLabel::Align::Left    ? DrawList::kLeft
         : a == TextLabel::Align::Right ? DrawList::kRight
                                        : DrawList::kCentre;
}

// Whether two runs of plain values hold the same bytes. Each element is made by emplace_back,
// which zeroes it whole, padding included, before its fields are set: equal fields are equal
// bytes. (A float's -0 and 0 differ so, and make a frame more, never one less.)
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool FrameInputs::Same(const FrameInputs& o) const {
  return width == o.width && height == o.height && pixel_ratio == o.pixel_ratio &&
         world == o.world && view == o.view && screen_scale == o.screen_scale &&
         SameBytes(shapes, o.shapes) && SameBytes(arts, o.arts) &&
         SameBytes(art_grow, o.art_grow) && SameBytes(sparkles, o.sparkles) &&
         SameBytes(widgets, o.widgets) && chars == o.chars && focus == o.focus;
}

// What DrawItem will draw of the widget `item`, into `in`.
void GatherWidget(FrameInputs& in, const UiItem& item) {
  DrawnWidget& w = in.widgets.emplace_back();
  w.world = item.canvas->renderMode == Canvas::RenderMode::WorldSpace;
  w.clip = item.clip;
  w.bounds = CornerBounds(item.corners);
  w.scale =
      w.bounds.height / std::max(1e-3f, item.graphic->GetComponent<RectTransform>()->size().y);
  w.color = item.graphic->DrawColor();
  w.color.a *= item.alpha;
  w.alpha = item.alpha;
  if (w.color.a <= 0.0f) return;
  if (auto* img = dynamic_cast<const Image*>(item.graphic)) {
    w.kind = DrawnWidget::Kind::kImage;
    w.sprite = in.Keep(img->activeSprite());
    w.type = img->type;
    w.fill_method = img->fillMethod;
    w.fill_amount = img->fillAmount;
    w.corner_radius = img->cornerRadius;
    w.outline_width = img->outlineWidth;
    w.outline_color = img->outlineColor;
    auto* shine = img->GetComponent<ShineEffect>();
    w.shine = shine && shine->enabled();
  } else if (auto* text = dynamic_cast<const TextLabel*>(item.graphic)) {
    w.kind = DrawnWidget::Kind::kText;
    const FittedText& fit = text->Fitted(w.scale, w.bounds.width, w.bounds.height);
    w.text.at = static_cast<uint32_t>(in.chars.size());
    for (const std::string& line : fit.lines) {
      in.chars += line;
      in.chars += '\0';
    }
    w.text.size = static_cast<uint32_t>(in.chars.size()) - w.text.at;
    w.lines = static_cast<uint32_t>(fit.lines.size());
    w.size = fit.size;
    w.family = in.Keep(text->FontFamily());
    w.align = text->alignment;
    w.outline_width = text->EffectiveOutlineWidth();
    w.outline_color = text->EffectiveOutlineColor();
    // A font material's "_OutlineWidth" is a distance-field font's.
    const Material* m = text->ActiveMaterial();
    w.sdf = m && m->floats.count("_OutlineWidth");
  }
}

// `points`: room for a drawing's corners.
void DrawItem(DrawList& list, std::vector<glm::vec2>& points, const FrameInputs& in,
              const DrawnWidget& w) {
  const Color color = w.color;
  const glm::vec2 pos{w.bounds.x, w.bounds.y}, size{w.bounds.width, w.bounds.height};
  const glm::vec2 centre = pos + size * 0.5f;
  if (w.kind == DrawnWidget::Kind::kImage) {
    const std::string_view sprite = in.Text(w.sprite);
    const float radius = w.corner_radius * w.scale;
    if (w.type == Image::Type::Filled) {
      switch (w.fill_method) {
        case Image::FillMethod::Radial360:
          if (sprite.starts_with("ring"))
            list.Ring(centre, std::min(size.x, size.y) * 0.45f, std::min(size.x, size.y) * 0.1f,
                      color, w.fill_amount);
          else
            list.Disc(centre, std::min(size.x, size.y) * 0.5f, color, w.fill_amount);
          return;
        case Image::FillMethod::Horizontal:
          if (w.fill_amount > 0)
            list.RoundRect(pos, {size.x * w.fill_amount, size.y}, radius, color);
          return;
        case Image::FillMethod::Vertical:
          if (w.fill_amount > 0)
            list.RoundRect({pos.x, pos.y + size.y * (1 - w.fill_amount)},
                           {size.x, size.y * w.fill_amount}, radius, color);
          return;
      }
    }
    if (sprite.starts_with("art:")) {
      // The room's own drawing, fitted into the rectangle; the image's colour gives only its
      // fading (a shop card's tint is for its flat icons).
      if (const Drawing* d = Drawings::Find(sprite.substr(4))) {
        glm::vec2 lo, hi;
        d->Bounds(lo, hi);
        const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-4f));
        const float k = std::min(size.x / extent.x, size.y / extent.y) * 0.92f;
        const glm::vec2 mid = (lo + hi) * 0.5f;
        for (const Drawing::Poly& p : d->polys) {
          points.clear();
          for (glm::vec2 q : p.points)
            points.push_back({centre.x + (q.x - mid.x) * k, centre.y - (q.y - mid.y) * k});
          list.Polygon(points, {glm::vec3(p.color), p.color.a * color.a});
        }
      }
      return;
    }
    if (sprite.starts_with("icon:")) {
      list.Icon(sprite.substr(5), centre, std::min(size.x, size.y), color);
      return;
    }
    if (sprite == "circle") {
      list.Disc(centre, std::min(size.x, size.y) * 0.5f, color);
      return;
    }
    float outline_width = w.outline_width * w.scale;
    Color outline(glm::vec3(w.outline_color), w.outline_color.a * w.alpha);
    // A shining control wears a bright rim, so the player sees what is worth a tap.
    if (w.shine) {
      outline_width = std::max(outline_width, 10.0f * w.scale);
      outline = Color{1.0f, 0.93f, 0.55f, w.alpha};
    }
    list.RoundRect(pos, size, radius, color, outline_width, outline);
    return;
  }
  if (w.kind == DrawnWidget::Kind::kText) {
    const float px = w.size;
    const float x = w.align == TextLabel::Align::Left    ? pos.x
                    : w.align == TextLabel::Align::Right ? pos.x + size.x
                                                         : centre.x;
    Color outline = w.outline_color;
    outline.a *= w.alpha;
    // A distance-field font's outline width of 1 would take the glyphs' whole padding, a small
    // part of the letter height. A label's own width is of its size.
    const float outline_scale = w.sdf ? kSdfOutlineScale : 1.0f;
    const std::string_view family = in.Text(w.family);
    const float step = px * TextMeasure::kLineHeight;
    const float first = centre.y - step * (static_cast<float>(w.lines) - 1) * 0.5f;
    std::string_view rest = in.Text(w.text);
    for (uint32_t i = 0; i < w.lines; ++i) {
      const size_t end = rest.find('\0');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      list.Text(line, family, {x, first + step * static_cast<float>(i)}, px, Align(w.align), color,
                w.outline_width * outline_scale * px, outline, size.x);
    }
  }
}

std::optional<FocusRingLook> GatherFocusRing() {
  std::optional<ScreenRect> ring = UiSystem::FocusRing();
  if (!ring) return std::nullopt;
  FocusRingLook look{*ring, 0.0f};
  if (Selectable* s = UiSystem::Focused())
    if (auto* img = s->GetComponent<Image>())
      look.radius = img->cornerRadius * ring->height /
                    std::max(1e-3f, s->GetComponent<RectTransform>()->size().y);
  return look;
}

void MakeUi(DrawList& list, std::vector<glm::vec2>& points, const FrameInputs& in) {
  // World canvases first: they belong to the room, under every screen canvas.
  for (int pass = 0; pass < 2; ++pass) {
    std::optional<ScreenRect> current;
    for (const DrawnWidget& w : in.widgets) {
      if (w.world != (pass == 0)) continue;
      if (current != w.clip) {
        if (current) list.ClipPop();
        current = w.clip;
        if (current) list.ClipPush({current->x, current->y}, {current->width, current->height});
      }
      DrawItem(list, points, in, w);
    }
    if (current) list.ClipPop();
  }
  // The keyboard's focus: a dark ring inside a light one, so it shows on any colour.
  if (const auto& focus = in.focus) {
    const ScreenRect* ring = &focus->rect;
    const float css = in.pixel_ratio;
    const float radius = focus->radius;
    const float gap = 3.0f * css;
    list.RoundRect({ring->x - gap, ring->y - gap}, {ring->width + 2 * gap, ring->height + 2 * gap},
                   radius + gap, colors::kClear, 6.0f * css, colors::kWhite);
    list.RoundRect({ring->x - gap, ring->y - gap}, {ring->width + 2 * gap, ring->height + 2 * gap},
                   radius + gap, colors::kClear, 3.0f * css, Color{0.1f, 0.25f, 0.6f, 1.0f});
  }
}

// What the gathering keeps from frame to frame: the widgets and the world's walk, before their
// inputs are taken.
struct Gathering {
  std::vector<UiItem> items;
  WorldWalk walk;
};

// What the making keeps from frame to frame: the list, and its buffers.
struct Making {
  DrawList list;
  WorldScratch scratch;
  FaceCache cache;
  std::vector<glm::vec2> art_points;
};

// What the renderer keeps from one frame to the next in one run.
struct RendererState {
  static constexpr std::string_view kRunState = "renderer";
  Gathering gathering;
  // Two frames' inputs: those of the list last handed out to be painted (painted, -1 before the
  // first), and this frame's, gathered into the other.
  FrameInputs inputs[2];
  int painted = -1;
  Making making;
  uint64_t painted_hash = 0;
  bool checking = false;
  int misses = 0;
};

RendererState& State() {
  return Context<RendererState>();
}

// This frame's inputs, into `in`.
void Gather(Gathering& g, FrameInputs& in) {
  in.width = Screen::width();
  in.height = Screen::height();
  in.pixel_ratio = Screen::pixelRatio();
  in.world = GatherWorld(g.walk, in);
  // The world's walk found the canvases, unless there was no world to walk.
  if (in.world)
    UiSystem::Collect(g.items, g.walk.canvases);
  else
    UiSystem::Collect(g.items);
  in.widgets.clear();
  in.chars.clear();
  for (const UiItem& item : g.items)
    GatherWidget(in, item);
  in.focus = GatherFocusRing();
}

// The list of `in` alone, into m.list.
void MakeList(const FrameInputs& in, Making& m) {
  m.list.Clear();
  if (in.world) MakeWorld(m.list, m.scratch, m.cache, in);
  MakeUi(m.list, m.art_points, in);
}

}  // namespace

const DrawList& Renderer::Build() {
  RendererState& r = State();
  FrameInputs& now = r.inputs[r.painted == 0 ? 1 : 0];
  Gather(r.gathering, now);
  MakeList(now, r.making);
  return r.making.list;
}

const DrawList* Renderer::BuildIfChanged() {
  RendererState& r = State();
  FrameInputs& now = r.inputs[r.painted == 0 ? 1 : 0];
  Gather(r.gathering, now);
  const DrawList& list = r.making.list;
  if (r.painted >= 0 && now.Same(r.inputs[r.painted])) {
    if (!r.checking) return nullptr;
    MakeList(now, r.making);
    const uint64_t hash = list.Hash();
    if (hash == r.painted_hash) return nullptr;
    ++r.misses;
    Log::Error(
        "A frame that gathered what the last one gathered drew something else: the renderer's "
        "making reads something its inputs leave out");
    r.painted_hash = hash;
    return &list;
  }
  MakeList(now, r.making);
  r.painted = &now == &r.inputs[0] ? 0 : 1;
  if (r.checking) r.painted_hash = list.Hash();
  return &list;
}

void Renderer::SetChecking(bool on) {
  State().checking = on;
}

int Renderer::checkMisses() {
  return State().misses;
}

const DrawList& Renderer::current() {
  return State().making.list;
}

}  // namespace leaf
