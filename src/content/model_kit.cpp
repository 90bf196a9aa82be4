/*
 * Makes child objects placed relative to a parent and hangs coloured primitive shapes on them;
 * Child supplies an object Solid can take, and both return what they made.
 */
#include "content/model_kit.hpp"

namespace content {

leaf::GameObject* Child(leaf::GameObject* parent, const std::string& name, glm::vec3 at) {
  leaf::GameObject* o = leaf::GameObject::Create(name, parent);
  o->transform().SetLocalPosition(at);
  return o;
}

leaf::Shape* Solid(leaf::GameObject* o, leaf::Shape::Kind kind, glm::vec3 size, leaf::Color color,
                   glm::vec3 offset) {
  auto* s = o->AddComponent<leaf::Shape>();
  s->kind = kind;
  s->size = size;
  s->color = color;
  s->offset = offset;
  return s;
}

}  // namespace content
