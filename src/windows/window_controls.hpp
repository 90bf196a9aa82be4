#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/function.hpp"
#include "platform/game_object.hpp"

// A control that a window's builder fills in, named as scripts name it: the field's name without
// its underscore. Each window (and list item) keeps one table of them, Controls(); the builder
// check and the automation's `press` and `state` read that table, so a new control is its field,
// one table line and one builder line.
struct ControlField {
  std::string name;
  leaf::Function<leaf::GameObject*(leaf::Component&)> get;  // null when c is not the owner's kind
};
using ControlTable = std::vector<ControlField>;

namespace window_controls {
inline leaf::GameObject* ObjectOf(leaf::GameObject* o) {
  return o;
}
inline leaf::GameObject* ObjectOf(leaf::Component* c) {
  return c ? &c->gameObject() : nullptr;
}
}  // namespace window_controls

template <class W, class T>
ControlField Control(const char* name, leaf::Ref<T> W::*member) {
  return {name, [member](leaf::Component& c) -> leaf::GameObject* {
            auto* w = dynamic_cast<W*>(&c);
            return w ? window_controls::ObjectOf((w->*member).Get()) : nullptr;
          }};
}

// Logs an error for each control of the table that the builder left empty; true when none is.
bool CheckControls(leaf::Component& owner, const ControlTable& table, const char* owner_name);
