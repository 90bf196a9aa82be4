#include "platform/render.hpp"

#include "platform/app.hpp"

#include <algorithm>
#include <cmath>

#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/scene.hpp"
#include "platform/ui.hpp"

namespace leaf {

// ---- DrawList ----

void DrawList::Clear() {
  data_.clear();
  strings_.clear();
  commands_ = 0;
}

int DrawList::String(std::string_view s) {
  for (size_t i = strings_.size(); i-- > 0 && i + 8 >= strings_.size();)
    if (strings_[i] == s) return static_cast<int>(i);  // repeats are usually neighbours
  strings_.emplace_back(s);
  return static_cast<int>(strings_.size() - 1);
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
  if (points.size() < 3) return;
  Begin(kPolygon, 10 + static_cast<int>(points.size()) * 2);
  data_.push_back(static_cast<float>(points.size()));
  Push(fill);
  data_.push_back(stroke);
  Push(stroke_color);
  for (glm::vec2 p : points)
    data_.insert(data_.end(), {p.x, p.y});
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
                    int align, Color color, float outline, Color outline_color) {
  if (text.empty()) return;
  Begin(kText, 15);
  data_.push_back(static_cast<float>(String(text)));
  data_.push_back(static_cast<float>(String(font)));
  data_.insert(data_.end(), {pos.x, pos.y, size, static_cast<float>(align)});
  Push(color);
  data_.push_back(outline);
  Push(outline_color);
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
  for (size_t i = 0; i < strings_.size(); ++i) {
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
  for (const auto& s : strings_)
    for (unsigned char c : s)
      mix(c);
  return h;
}

// ---- Renderer ----

namespace {

DrawList& List() {
  return Context<DrawList>();
}

struct Face {
  std::vector<glm::vec2> points;
  float depth;
  Color color;
  float stroke;
  Color stroke_color;
};

Color Shade(Color base, glm::vec3 normal) {
  const float lambert =
      std::max(0.0f, glm::dot(glm::normalize(normal), glm::normalize(Renderer::kLight)));
  const float k = 0.55f + 0.45f * lambert;
  return {base.r * k, base.g * k, base.b * k, base.a};
}

void AddFace(std::vector<Face>& faces, const Camera& cam, const std::vector<glm::vec3>& world,
             glm::vec3 normal, Color color, const Outline* outline, bool two_sided) {
  const glm::vec3 eye = cam.transform().position();
  glm::vec3 centre(0.0f);
  for (auto& p : world)
    centre += p;
  centre /= static_cast<float>(world.size());
  if (glm::dot(normal, eye - centre) <= 0.0f) {
    if (!two_sided) return;  // facing away
    normal = -normal;
  }
  Face f;
  f.depth = 0.0f;
  for (auto& p : world) {
    const glm::vec3 s = cam.WorldToScreenPoint(p);
    if (s.z <= cam.nearClipPlane) return;  // too close or behind: leave the face out
    f.points.push_back({s.x, s.y});
  }
  f.depth = glm::length(centre - eye);
  f.color = Shade(color, normal);
  f.stroke = outline ? outline->width : 0.0f;
  f.stroke_color = outline ? outline->color : colors::kClear;
  faces.push_back(std::move(f));
}

void ShapeFaces(std::vector<Face>& faces, const Camera& cam, const Shape& s) {
  const Transform& t = s.transform();
  const Outline* outline = nullptr;
  for (const GameObject* o = &s.gameObject(); o && !outline; o = o->parent())
    if (auto* ol = o->GetComponent<Outline>(); ol && ol->enabled()) outline = ol;
  // A growth layer shrinks towards its base as its blend shape folds it away.
  float grow = 1.0f;
  if (s.blendShape >= 0)
    if (const SkinnedMesh* mesh = s.GetComponentInParent<SkinnedMesh>())
      grow = 1.0f - std::clamp(mesh->GetBlendShapeWeight(s.blendShape), 0.0f, 100.0f) / 100.0f;
  if (grow <= 0.001f) return;
  const Color color = s.DrawColor();
  if (color.a <= 0.0f) return;
  auto W = [&](glm::vec3 local) {
    return t.TransformPoint(local * grow + s.offset * glm::vec3(1, grow, 1));
  };
  auto N = [&](glm::vec3 local) { return glm::normalize(t.TransformDirection(local)); };
  const glm::vec3 h = s.size * 0.5f;
  switch (s.kind) {
    case Shape::Kind::Box: {
      const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (int a = 0; a < 3; ++a)
        for (float sign : {-1.0f, 1.0f}) {
          const glm::vec3 n = axes[a] * sign;
          const glm::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
          const glm::vec3 c = n * h;
          const glm::vec3 hu = u * h, hv = v * h;
          AddFace(faces, cam, {W(c - hu - hv), W(c + hu - hv), W(c + hu + hv), W(c - hu + hv)},
                  N(n), color, outline, false);
        }
      break;
    }
    case Shape::Kind::Cylinder: {
      const int n = std::max(3, s.sides);
      std::vector<glm::vec3> top, bottom;
      for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
        const glm::vec3 p0{std::cos(a0) * h.x, 0, std::sin(a0) * h.z};
        const glm::vec3 p1{std::cos(a1) * h.x, 0, std::sin(a1) * h.z};
        const glm::vec3 up{0, h.y, 0};
        const float am = (a0 + a1) * 0.5f;
        AddFace(faces, cam, {W(p0 - up), W(p1 - up), W(p1 + up), W(p0 + up)},
                N({std::cos(am), 0, std::sin(am)}), color, outline, false);
        top.push_back(W(p0 + up));
        bottom.push_back(W(p0 - up));
      }
      std::reverse(bottom.begin(), bottom.end());
      AddFace(faces, cam, top, N({0, 1, 0}), color, outline, false);
      AddFace(faces, cam, bottom, N({0, -1, 0}), color, outline, false);
      break;
    }
    case Shape::Kind::Sphere: {
      // Drawn as a disc facing the camera, shaded as its centre would be.
      const glm::vec3 c = W({0, 0, 0});
      const glm::vec3 right = cam.transform().right(), up = cam.transform().up();
      const float r =
          std::max({std::abs(h.x * t.lossyScale().x), std::abs(h.y * t.lossyScale().y)});
      std::vector<glm::vec3> ring;
      const int n = std::max(8, s.sides);
      for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * i / n;
        ring.push_back(c + (right * std::cos(a) + up * std::sin(a)) * r);
      }
      AddFace(faces, cam, ring, glm::normalize(cam.transform().position() - c) + up * 0.4f, s.color,
              outline, true);
      break;
    }
    case Shape::Kind::Leaf: {
      // A pointed leaf in the object's XY plane, tip up.
      std::vector<glm::vec3> pts;
      const int n = 8;
      for (int i = 0; i <= n; ++i) {
        const float y = -h.y + 2 * h.y * i / n;
        const float w = std::sin(3.14159265f * i / n) * h.x;
        pts.push_back(W({w, y, 0}));
      }
      for (int i = n - 1; i > 0; --i) {
        const float y = -h.y + 2 * h.y * i / n;
        const float w = std::sin(3.14159265f * i / n) * h.x;
        pts.push_back(W({-w, y, 0}));
      }
      AddFace(faces, cam, pts, N({0, 0, -1}), color, outline, true);
      break;
    }
    case Shape::Kind::Quad:
      AddFace(faces, cam,
              {W({-h.x, -h.y, 0}), W({h.x, -h.y, 0}), W({h.x, h.y, 0}), W({-h.x, h.y, 0})},
              N({0, 0, -1}), color, outline, true);
      break;
  }
}

void DrawWorld(DrawList& list) {
  Camera* cam = Camera::main();
  if (!cam || !Scene::HasCurrent()) return;
  std::vector<Face> faces;
  for (auto& root : Scene::Current().roots())
    for (Shape* s : root->GetComponentsInChildren<Shape>())
      if (s->enabled()) ShapeFaces(faces, *cam, *s);
  std::stable_sort(faces.begin(), faces.end(),
                   [](const Face& a, const Face& b) { return a.depth > b.depth; });
  for (const Face& f : faces)
    list.Polygon(f.points, f.color, f.stroke, f.stroke_color);

  for (auto& root : Scene::Current().roots())
    for (ParticleEffect* p : root->GetComponentsInChildren<ParticleEffect>()) {
      if (!p->enabled() || !p->isPlaying()) continue;
      const glm::vec3 c = p->transform().position();
      const float t = p->playingTime();
      for (int i = 0; i < 6; ++i) {
        const float a = 1.047f * i + t * 2.0f;
        const float r = p->radius * (0.6f + 0.4f * std::sin(t * 3.0f + i));
        const glm::vec3 w = c + glm::vec3(std::cos(a) * r, std::sin(a) * r, 0);
        const glm::vec3 s = cam->WorldToScreenPoint(w);
        if (s.z > cam->nearClipPlane)
          list.Icon("sparkle", {s.x, s.y}, 24.0f * Canvas::ScreenScale(), p->color);
      }
    }
}

// TextAlign in apps/web/app.js reads these.
int Align(TextLabel::Align a) {
  return a == TextLabel::Align::Left ? 0 : a == TextLabel::Align::Right ? 2 : 1;
}

void DrawItem(DrawList& list, const UiItem& item) {
  const ScreenRect b = [&] {
    glm::vec2 lo = item.corners[0], hi = item.corners[0];
    for (auto& p : item.corners) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return ScreenRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }();
  const float scale =
      b.height / std::max(1e-3f, item.graphic->GetComponent<RectTransform>()->size().y);
  Color color = item.graphic->DrawColor();
  color.a *= item.alpha;
  if (color.a <= 0.0f) return;
  const glm::vec2 pos{b.x, b.y}, size{b.width, b.height};
  const glm::vec2 centre = pos + size * 0.5f;
  if (auto* img = dynamic_cast<const Image*>(item.graphic)) {
    const std::string& sprite = img->activeSprite();
    const float radius = img->cornerRadius * scale;
    if (img->type == Image::Type::Filled) {
      switch (img->fillMethod) {
        case Image::FillMethod::Radial360:
          if (sprite.rfind("ring", 0) == 0)
            list.Ring(centre, std::min(size.x, size.y) * 0.45f, std::min(size.x, size.y) * 0.1f,
                      color, img->fillAmount);
          else
            list.Disc(centre, std::min(size.x, size.y) * 0.5f, color, img->fillAmount);
          return;
        case Image::FillMethod::Horizontal:
          if (img->fillAmount > 0)
            list.RoundRect(pos, {size.x * img->fillAmount, size.y}, radius, color);
          return;
        case Image::FillMethod::Vertical:
          if (img->fillAmount > 0)
            list.RoundRect({pos.x, pos.y + size.y * (1 - img->fillAmount)},
                           {size.x, size.y * img->fillAmount}, radius, color);
          return;
      }
    }
    if (sprite.rfind("icon:", 0) == 0) {
      list.Icon(std::string_view(sprite).substr(5), centre, std::min(size.x, size.y), color);
      return;
    }
    if (sprite == "circle") {
      list.Disc(centre, std::min(size.x, size.y) * 0.5f, color);
      return;
    }
    float outline_width = img->outlineWidth * scale;
    Color outline(glm::vec3(img->outlineColor), img->outlineColor.a * item.alpha);
    // A shining control wears a bright rim, so the player sees what is worth a tap.
    if (auto* shine = img->GetComponent<ShineEffect>(); shine && shine->enabled()) {
      outline_width = std::max(outline_width, 10.0f * scale);
      outline = Color{1.0f, 0.93f, 0.55f, item.alpha};
    }
    list.RoundRect(pos, size, radius, color, outline_width, outline);
    return;
  }
  if (auto* text = dynamic_cast<const TextLabel*>(item.graphic)) {
    const float px = text->fontSize * scale;
    const float x = text->alignment == TextLabel::Align::Left    ? pos.x
                    : text->alignment == TextLabel::Align::Right ? pos.x + size.x
                                                                 : centre.x;
    Color outline = text->EffectiveOutlineColor();
    outline.a *= item.alpha;
    list.Text(text->text, text->FontFamily(), {x, centre.y}, px, Align(text->alignment), color,
              text->EffectiveOutlineWidth() * px, outline);
  }
}

void DrawUi(DrawList& list) {
  const auto items = UiSystem::Collect();
  // World canvases first: they belong to the room, under every screen canvas.
  for (int pass = 0; pass < 2; ++pass) {
    std::optional<ScreenRect> current;
    for (const UiItem& item : items) {
      const bool world = item.canvas->renderMode == Canvas::RenderMode::WorldSpace;
      if (world != (pass == 0)) continue;
      const bool same = (current.has_value() == item.clip.has_value()) &&
                        (!current || (current->x == item.clip->x && current->y == item.clip->y &&
                                      current->width == item.clip->width &&
                                      current->height == item.clip->height));
      if (!same) {
        if (current) list.ClipPop();
        current = item.clip;
        if (current) list.ClipPush({current->x, current->y}, {current->width, current->height});
      }
      DrawItem(list, item);
    }
    if (current) list.ClipPop();
  }
}

}  // namespace

const DrawList& Renderer::Build() {
  DrawList& list = List();
  list.Clear();
  DrawWorld(list);
  DrawUi(list);
  return list;
}

const DrawList& Renderer::current() {
  return List();
}

}  // namespace leaf
