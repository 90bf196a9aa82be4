#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/function.hpp"
#include "platform/game_object.hpp"

namespace leaf {

// The live hierarchy and the rules of when each component hook runs. There is one current scene
// (the app's); GameObject's static helpers work on it.
//
// What may change while hooks run: anything. Activation and destruction take a snapshot of the
// objects they touch and check each one again before calling it, destruction only takes effect
// in FlushDestroyed, and the per-frame lists take new members on the next frame.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene& Current();
  static bool HasCurrent();

  GameObject* CreateObject(std::string name, GameObject* parent);
  // Builds a tree away from the live scene, then moves it under parent in one step, so that
  // every component of the tree is created together, in creation order.
  GameObject* CreateDetached(std::string name);
  void SetParent(GameObject& object, GameObject* parent, bool world_position_stays);
  void SetActive(GameObject& object, bool active);
  void SetEnabled(Component& component, bool enabled);
  void Attach(GameObject& object, std::unique_ptr<Component> component);

  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(GameObject* object);

  // Frame phases, called by the app in its frame order.
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void FlushDestroyed();

  // Calls fn on every created, enabled component of every active object, in hierarchy order.
  void Broadcast(const leaf::Function<void(Component&)>& fn);
  void NotifyQuit();
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);

  // A scene change: destroys, hooks and all, every root not kept by DontDestroyOnLoad.
  void Clear();

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* FindRoot(std::string_view name) const;

  // First component of type T on an active object, in hierarchy order.
  template <class T>
  T* FindObjectOfType() const {
    for (auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>(false)) return t;
    return nullptr;
  }

  size_t pendingDestroyCount() const { return pending_objects_.size(); }

 private:
  class UpdateList;
  enum ListKind { kUpdate = 0, kLate = 1, kFixed = 2 };

  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void Enable(Component& c);
  void Disable(Component& c);
  void Unlist(Component& c);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void Unlink(GameObject& object, std::unique_ptr<GameObject>& holder);
  std::unique_ptr<GameObject>& HolderOf(GameObject& object);
  void RunList(ListKind kind);

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::unique_ptr<GameObject> staging_;  // inactive parent of trees under construction
  std::vector<Ref<Component>> start_queue_;
  std::unique_ptr<UpdateList> lists_[3];
  std::vector<Ref<GameObject>> pending_objects_;
  std::vector<Ref<Component>> pending_components_;
};

}  // namespace leaf
