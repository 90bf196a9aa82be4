#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/function.hpp"
#include "platform/object.hpp"

namespace leaf {

class GameObject;
class Component;
class Routine;
class Scene;

// Identifies a started frame routine or delayed call, for stopping it.
struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Position, rotation and scale of a game object relative to its parent. World values are derived
// on demand from the chain of parents.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;
  size_t childCount() const;
  Transform& GetChild(size_t index) const;

  glm::vec3 localPosition() const { return local_position_; }
  glm::quat localRotation() const { return local_rotation_; }
  glm::vec3 localScale() const { return local_scale_; }
  void SetLocalPosition(glm::vec3 p) { local_position_ = p; }
  void SetLocalRotation(glm::quat r) { local_rotation_ = glm::normalize(r); }
  void SetLocalScale(glm::vec3 s) { local_scale_ = s; }
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 localEulerAngles() const;

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  void SetPositionAndRotation(glm::vec3 world_position, glm::quat world_rotation);

  glm::mat4 localMatrix() const;  // translation * rotation * scale, as the parent sees it
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::vec3 TransformDirection(glm::vec3 local) const;
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  // Moves under a new parent (nullptr: to the scene root). With world_position_stays the object
  // keeps where it is in the world; otherwise it keeps its local values.
  void SetParent(Transform* parent, bool world_position_stays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();

 private:
  GameObject* owner_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
};

// Behaviour attached to a game object. Override the hooks you need; they are called by the scene:
//   OnCreate      once, when the object is first active in the hierarchy (at instantiation, or
//                 when an inactive object is first activated), in creation order between kinds
//   OnEnable      each time the component becomes enabled on an active object (after OnCreate)
//   OnStart       once, before the component's first OnUpdate, if it is enabled by then
//   OnUpdate      each frame;  OnLateUpdate  after every frame routine and tween of the frame
//   OnFixedUpdate each physics step of 0.02 s game time
//   OnDisable     when disabled, when its object leaves the active hierarchy, before OnDestroy
//   OnDestroy     when destroyed, if OnCreate ran
//   OnAppQuit / OnAppPause(bool) / OnAppFocus(bool)  the app notifications, on active objects
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Fixes creation and per-frame order between kinds: lower runs first; equal keeps hierarchy
  // order. The room needs its map before its level before its furniture.
  virtual int CreationOrder() const { return 0; }

  // Frame routines owned by this component. They start at once and run until their first wait;
  // they stop when the component is destroyed or its object leaves the active hierarchy.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls fn after `seconds` of game time, unless cancelled or this component is destroyed first.
  RoutineHandle Invoke(leaf::Function<void()> fn, double seconds);
  void CancelInvoke(RoutineHandle handle);
  void CancelAllInvokes();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The default bodies of the three per-frame hooks take the component off their list, so a
  // component only costs a frame for the hooks it really overrides.
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnFixedUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnAppQuit() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}

 private:
  friend class Scene;
  friend class GameObject;
  friend class Scheduler;

  enum Flag : uint16_t {
    kCreated = 1 << 0,
    kEnabledHooked = 1 << 1,  // OnEnable ran and OnDisable has not yet
    kStarted = 1 << 2,
    kStartQueued = 1 << 3,
    kDestroying = 1 << 4,
    kNoUpdate = 1 << 5,
    kNoLateUpdate = 1 << 6,
    kNoFixedUpdate = 1 << 7,
  };
  bool Has(Flag f) const { return (flags_ & f) != 0; }

  GameObject* owner_ = nullptr;
  uint16_t flags_ = 0;
  bool enabled_ = true;
  int32_t list_index_[3] = {-1, -1, -1};
  uint32_t routines_head_ = 0;  // first of this component's routines in the scheduler
};

// A node of the scene hierarchy. Created and destroyed through the scene: children are owned by
// their parent, root objects by the scene.
namespace detail {
// What a test made for a kind answers of a component: nonzero for a T (or, of a test that sorts
// into several kinds, which of them as bits). A dynamic_cast is the whole cost of most GetComponent
// calls (each failed one compares type names), and the answer for a dynamic type never changes:
// KindOf finds it once per test and dynamic type, process-wide (the game runs on one thread), in
// one table for every test, and only a yes is cast.
using KindTest = int (*)(Component*);
int KindOf(KindTest test, Component* c);
template <class T>
int IsA(Component* c) {
  return dynamic_cast<T*>(c) != nullptr;
}
// The component as a T, or nullptr.
template <class T>
T* As(Component* c) {
  if (!KindOf(&IsA<T>, c)) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);  // an interface beside Component
}
}  // namespace detail

class GameObject final : public Object {
 public:
  // Creates an object under parent (nullptr: a scene root). An active object under an active
  // parent is live at once: components added to it are created immediately.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);

  // Destroys at the end of the current frame, or after `seconds` of game time.
  static void Destroy(GameObject* object);
  static void Destroy(GameObject* object, double seconds);
  static void Destroy(Component* component);
  // Keeps a root object alive through Scene::Clear.
  static void DontDestroyOnLoad(GameObject* object);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  bool destroying() const { return destroying_; }

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // Looks a descendant up by a slash-separated path of names ("Racks/Rack_0/Zone_1").
  GameObject* Find(std::string_view path) const;

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::As<T>(c.get()); t && !c->Has(Component::kDestroying)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = detail::As<T>(c.get()); t && !c->Has(Component::kDestroying)) out.push_back(t);
  }
  // Each live component a sorting test gives a nonzero answer, with the answer, in order: one pass
  // where asking for each of several kinds would go over every component once a kind.
  template <class F>
  void EachOfKinds(detail::KindTest test, F&& fn) const {
    for (auto& c : components_)
      if (int kinds = detail::KindOf(test, c.get()); kinds && !c->Has(Component::kDestroying))
        fn(kinds, *c);
  }
  // Depth first in hierarchy order, this object first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    Visit([&](const GameObject& o) {
      if (!include_inactive && !o.activeInHierarchy()) return false;
      o.GetComponents(out);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    T* found = nullptr;
    Visit([&](const GameObject& o) {
      if (found || (!include_inactive && !o.activeInHierarchy())) return false;
      found = o.GetComponent<T>();
      return !found;
    });
    return found;
  }
  // This object, then each parent in turn.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Pre-order walk; fn returns false to skip an object's children.
  void Visit(const leaf::Function<bool(const GameObject&)>& fn) const;

 private:
  friend class Scene;
  friend class Transform;
  explicit GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}
  void Attach(std::unique_ptr<Component> component);

  std::string name_;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroying_ = false;
  bool survives_clear_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool include_inactive) const {
  return owner_->GetComponentsInChildren<T>(include_inactive);
}

}  // namespace leaf
