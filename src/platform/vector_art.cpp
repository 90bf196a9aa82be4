/*
 * Keeps the named drawings and measures the room that a drawing or a whole object tree takes up. A
 * lookup tries the finished drawings first and then the families, whose makers build a picture on
 * demand. WorldBounds walks an object tree and gathers shape corners and drawing bounds into one
 * box, folding and scaling the drawings by what VectorArt::Growth reads from the blend shapes.
 * ScreenBounds then projects such a box through the main camera.
 */
#include "platform/vector_art.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/camera.hpp"
#include "platform/render.hpp"

namespace leaf {

namespace {
std::map<std::string, std::shared_ptr<const Drawing>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<const Drawing>, std::less<>> drawings;
  return drawings;
}
std::vector<std::pair<std::string, Drawings::Maker>>& Families() {
  static std::vector<std::pair<std::string, Drawings::Maker>> families;
  return families;
}
}  // namespace

void Drawing::Bounds(glm::vec2& lo, glm::vec2& hi, const float* grow, int layers) const {
  lo = glm::vec2(INFINITY);
  hi = glm::vec2(-INFINITY);
  for (const Poly& p : polys) {
    // A layer of -1 and a layer at or beyond `layers` both count as whole.
    const float g = grow && p.layer >= 0 ? (p.layer < layers ? grow[p.layer] : 1.0f) : 1.0f;
    if (g <= 0.001f) continue;
    const glm::vec2 pivot = this->pivot(p.layer);
    for (glm::vec2 q : p.points) {
      const glm::vec2 at = pivot + (q - pivot) * g;
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
    }
  }
  // With nothing visible, lo is still +infinity and hi -infinity, so the box collapses to the
  // origin.
  if (lo.x > hi.x) lo = hi = glm::vec2(0.0f);
}

void Drawings::Register(std::string name, std::shared_ptr<const Drawing> drawing) {
  Registry()[std::move(name)] = std::move(drawing);
}

void Drawings::RegisterFamily(std::string prefix, Maker make) {
  Families().emplace_back(std::move(prefix), make);
}

const Drawing* Drawings::Find(std::string_view name) {
  auto it = Registry().find(name);
  // The raw pointer lives on the registry's share, since Get stores what it makes; registering the
  // name again drops that share.
  return it != Registry().end() ? it->second.get() : Get(name).get();
}

std::shared_ptr<const Drawing> Drawings::Get(std::string_view name) {
  auto it = Registry().find(name);
  if (it != Registry().end()) return it->second;
  // Families are tried in the order of registration and the first matching prefix decides, even if
  // its maker returns null.
  for (const auto& [prefix, make] : Families())
    if (name.substr(0, prefix.size()) == prefix) {
      std::shared_ptr<const Drawing> made = make(name);
      if (made) Registry()[std::string(name)] = made;
      return made;
    }
  return nullptr;
}

float VectorArt::Growth(std::vector<float>& out) const {
  // With no mesh above, `out` ends up empty and Bounds takes each layer as whole.
  const SkinnedMesh* mesh = GetComponentInParent<SkinnedMesh>();
  const int n = mesh ? mesh->blendShapeCount() : 0;
  out.resize(static_cast<size_t>(n));
  float shown = 0.0f;
  for (int i = 0; i < n; ++i) {
    // Weight 0 is a whole layer and 100 a folded one: 25 gives 0.75.
    out[i] = 1.0f - std::clamp(mesh->GetBlendShapeWeight(i), 0.0f, 100.0f) / 100.0f;
    shown += out[i];
  }
  if (!growWhole || n == 0) return 1.0f;
  return WholeScale(shown, n);
}

void WorldBox::Add(glm::vec3 p) {
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = glm::min(min, p);
  max = glm::max(max, p);
}

namespace {
void AddBounds(const GameObject& o, WorldBox& box, std::vector<float>& grow) {
  if (!o.activeInHierarchy()) return;
  const glm::mat4 world = o.transform().localToWorldMatrix();
  std::vector<Shape*> shapes;
  o.GetComponents(shapes);
  for (const Shape* s : shapes) {
    if (!s->enabled()) continue;
    const glm::vec3 h = s->size * 0.5f;
    for (int k = 0; k < 8; ++k) {
      // The bits of k pick the sign on each axis: k = 5 gives +x, -y, +z.
      const glm::vec3 c{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
      box.Add(glm::vec3(world * glm::vec4(c + s->offset, 1.0f)));
    }
  }
  std::vector<VectorArt*> arts;
  o.GetComponents(arts);
  for (const VectorArt* a : arts) {
    if (!a->enabled() || !a->drawing) continue;
    // Has to run before Bounds, because it refills `grow`, the buffer shared by the whole walk.
    const float whole = a->Growth(grow);
    glm::vec2 lo, hi;
    a->drawing->Bounds(lo, hi, grow.data(), static_cast<int>(grow.size()));
    const float s = glm::length(glm::vec3(world[0])) * whole;
    const glm::vec3 at(world[3]);
    box.Add(at + glm::vec3(lo * s, 0.0f));
    box.Add(at + glm::vec3(hi * s, 0.0f));
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    AddBounds(*o.child(i), box, grow);
}
}  // namespace

WorldBox WorldBounds(const GameObject& o) {
  WorldBox box;
  std::vector<float> grow;
  AddBounds(o, box, grow);
  return box;
}

ScreenRect ScreenBounds(const WorldBox& box) {
  const Camera* cam = Camera::main();
  if (!cam || box.empty) return {};
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 c{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                      k & 4 ? box.max.z : box.min.z};
    const glm::vec3 s = cam->WorldToScreenPoint(c);
    lo = glm::min(lo, glm::vec2(s));
    hi = glm::max(hi, glm::vec2(s));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace leaf
