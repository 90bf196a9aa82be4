#pragma once
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace leaf {

// Base of components of which one lives in the scene. Derived classes that override OnCreate call
// Singleton<T>::OnCreate() first: it records this object as the instance. Instance() returns the
// recorded one; when none was recorded or it has been destroyed, it looks for an active one in
// the scene and records that.
template <class T>
class Singleton : public Component {
 public:
  static T* Instance() {
    if (T* t = instance_.Get()) return t;
    if (!Scene::HasCurrent()) return nullptr;
    T* found = Scene::Current().FindObjectOfType<T>();
    instance_ = found;
    return found;
  }

 protected:
  void OnCreate() override { instance_ = Ref<T>(static_cast<T*>(this)); }

 private:
  static inline Ref<T> instance_;
};

}  // namespace leaf
