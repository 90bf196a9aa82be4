#pragma once
#include <cstdint>
#include <type_traits>

namespace leaf {

// Base of everything that lives in the scene and can be destroyed: game objects and components.
// Each one owns a slot in a process-wide table; a handle remembers the slot and the generation it
// saw, so it reads as absent once the object is gone, even if the slot is reused.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

namespace detail {
Object* LookupObject(uint32_t slot, uint32_t generation);
}

// A handle to an Object that may die. Reading it after its target was destroyed gives nullptr;
// this is the "present" test game code uses instead of keeping raw pointers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      slot_ = target->slot();
      generation_ = target->generation();
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return static_cast<T*>(detail::LookupObject(slot_, generation_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool present() const { return Get() != nullptr; }

  // Two handles are equal when they were made from the same object; both absent compares equal.
  bool operator==(const Ref& o) const {
    return (slot_ == o.slot_ && generation_ == o.generation_) || (!Get() && !o.Get());
  }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace leaf
