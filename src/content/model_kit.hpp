#pragma once
// Small builders for the room's solid models: a child placed in its parent, a shape on it.
#include <string>

#include "platform/game_object.hpp"
#include "platform/render.hpp"

namespace content {

leaf::GameObject* Child(leaf::GameObject* parent, const std::string& name, glm::vec3 at = {});

leaf::Shape* Solid(leaf::GameObject* o, leaf::Shape::Kind kind, glm::vec3 size, leaf::Color color,
                   glm::vec3 offset = {});

}  // namespace content
