/*
 * Gives each Object a slot in a shared table on construction and clears it on destruction, so that
 * a slot and generation pair can be turned back into a pointer or null.
 */
#include "platform/object.hpp"

#include <cassert>
#include <vector>

namespace leaf {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

// Slot 0 is never handed out, so a default handle is always absent.
struct Table {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Object::Object() {
  Table& t = table();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[slot_];
  // Each use of a slot raises its generation: a handle made at generation 1 fails the lookup once
  // the slot is taken again at 2.
  generation_ = ++s.generation;
  s.object = this;
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[slot_];
  assert(s.object == this);
  s.object = nullptr;
  t.free.push_back(slot_);
}

namespace detail {
Object* LookupObject(uint32_t slot, uint32_t generation) {
  const Table& t = table();
  if (slot == 0 || slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

}  // namespace leaf
