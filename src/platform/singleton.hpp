#pragma once
#include "platform/app.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace leaf {

// Base of components of which one lives in the scene. Derived classes that override OnCreate call
// Singleton<T>::OnCreate() first: it records this object as the instance. Instance() returns the
// recorded one; when none was recorded or it has been destroyed, it looks for an active one in
// the scene and records that.
// The recorded instance belongs to the App, so a new run never starts from the last one's.
template <class T>
class Singleton : public Component {
 public:
  static T* Instance() {
    if (!Scene::HasCurrent()) return nullptr;
    Ref<T>& instance = Context<Recorded>().instance;
    if (T* t = instance.Get()) return t;
    T* found = Scene::Current().FindObjectOfType<T>();
    instance = found;
    return found;
  }

 protected:
  void OnCreate() override { Context<Recorded>().instance = Ref<T>(static_cast<T*>(this)); }

 private:
  struct Recorded {
    static constexpr std::string_view kRunState = "singletons";
    Ref<T> instance;
  };
};

}  // namespace leaf
