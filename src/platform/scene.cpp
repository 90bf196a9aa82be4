/*
 * Owns the tree of game objects and decides when each component's hooks run. Attaching, activating
 * and reparenting lead to Enable and Disable, which keep kEnabledHooked in step with OnEnable and
 * OnDisable. A component enabled for the first time waits in start_queue_ until RunStarts calls
 * OnStart, and only then joins the per-frame lists that RunList walks. Destroy merely marks and
 * queues; memory is released in FlushDestroyed, so the raw pointers held by walks and snapshots
 * stay valid as long as no hook calls FlushDestroyed.
 */
#include "platform/scene.hpp"

#include <algorithm>
#include <cassert>

#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/routine.hpp"

namespace leaf {
namespace {
Scene* current_scene = nullptr;
}

// Components listed for one per-frame hook, grouped by creation order. Members join after the
// walk in progress (so a component enabled during Update first updates next frame) and leave at
// once (their entry turns into a hole that is swept after the walk).
class Scene::UpdateList {
 public:
  // kind_ selects the slot of Component::list_index_ that belongs to this list. The slot holds -1
  // when unlisted, kJoining while waiting for a walk to end, and otherwise the position inside the
  // component's bucket.
  explicit UpdateList(int kind) : kind_(kind) {}

  void Add(Component& c) {
    if (c.list_index_[kind_] != -1) return;
    // Adding at once could insert a bucket and invalidate the iteration over buckets_ in Walk.
    if (walking_) {
      c.list_index_[kind_] = kJoining;
      joining_.push_back(&c);
      return;
    }
    Bucket& b = BucketFor(c.CreationOrder());
    c.list_index_[kind_] = static_cast<int32_t>(b.items.size());
    b.items.push_back(&c);
  }

  void Remove(Component& c) {
    int32_t index = c.list_index_[kind_];
    if (index == -1) return;
    c.list_index_[kind_] = -1;
    if (index == kJoining) {
      std::erase(joining_, &c);
      return;
    }
    // CreationOrder must still return what it returned in Add, or the stored index would be
    // applied to the wrong bucket.
    Bucket& b = BucketFor(c.CreationOrder());
    b.items[index] = nullptr;
    ++holes_;
    if (!walking_) Sweep();
  }

  template <class Fn>
  void Walk(Fn&& call) {
    walking_ = true;
    for (auto& b : buckets_) {
      const size_t count = b.items.size();
      for (size_t i = 0; i < count; ++i)
        if (Component* c = b.items[i]) call(*c);
    }
    walking_ = false;
    // walking_ is already false here, otherwise Add would push back into joining_ while it is
    // being iterated. The index goes back to -1 first because Add ignores a component that has any
    // other value.
    for (Component* c : joining_) {
      c->list_index_[kind_] = -1;
      Add(*c);
    }
    joining_.clear();
    Sweep();
  }

 private:
  static constexpr int32_t kJoining = -2;
  struct Bucket {
    int order;
    std::vector<Component*> items;
  };

  Bucket& BucketFor(int order) {
    auto it = std::lower_bound(buckets_.begin(), buckets_.end(), order,
                               [](const Bucket& b, int o) { return b.order < o; });
    if (it == buckets_.end() || it->order != order) it = buckets_.insert(it, Bucket{order, {}});
    return *it;
  }

  // Closes the holes in place, keeping the order, and rewrites the stored positions. With items A,
  // null, C, the entry C moves from index 2 to 1 and the size becomes 2.
  void Sweep() {
    if (holes_ == 0) return;
    for (auto& b : buckets_) {
      size_t out = 0;
      for (Component* c : b.items) {
        if (!c) continue;
        c->list_index_[kind_] = static_cast<int32_t>(out);
        b.items[out++] = c;
      }
      b.items.resize(out);
    }
    holes_ = 0;
  }

  int kind_;
  std::vector<Bucket> buckets_;
  std::vector<Component*> joining_;
  size_t holes_ = 0;
  bool walking_ = false;
};

Scene::Scene() : staging_(new GameObject("(staging)")) {
  assert(!current_scene && "one scene at a time");
  current_scene = this;
  staging_->active_self_ = false;
  // k is both the ListKind value and the list_index_ slot, so the two numberings have to stay
  // equal.
  for (int k = 0; k < 3; ++k)
    lists_[k] = std::make_unique<UpdateList>(k);
}

Scene::~Scene() {
  // Teardown is not a game event: no hooks run, like a process that is killed.
  roots_.clear();
  staging_.reset();
  // Reset last, so Current() still answers while the objects are being freed.
  current_scene = nullptr;
}

Scene& Scene::Current() {
  assert(current_scene && "no scene: create the App first");
  return *current_scene;
}
bool Scene::HasCurrent() {
  return current_scene != nullptr;
}

// The new object is owned by its parent's children_ or by roots_; the caller gets a plain pointer,
// or nullptr if the parent is being destroyed. No hook runs here, since the object has no
// components yet.
GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  if (parent && parent->destroying_) {
    Log::Error("Cannot create '{}' under '{}', which is being destroyed", name, parent->name());
    return nullptr;
  }
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* raw = owned.get();
  raw->parent_ = parent;
  if (parent) {
    raw->active_in_hierarchy_ = parent->active_in_hierarchy_;
    parent->children_.push_back(std::move(owned));
  } else {
    raw->active_in_hierarchy_ = true;
    roots_.push_back(std::move(owned));
  }
  return raw;
}

GameObject* Scene::CreateDetached(std::string name) {
  // Under the inactive staging object, Attach only stores components. Moving the finished tree out
  // with SetParent then activates it in a single pass.
  return CreateObject(std::move(name), staging_.get());
}

// Returns the owning slot itself so that a caller can move the object out. That leaves a null
// entry which the caller must erase, and the reference is no good once the list changes.
std::unique_ptr<GameObject>& Scene::HolderOf(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  for (auto& p : list)
    if (p.get() == &object) return p;
  assert(false && "object missing from its parent's children");
  std::abort();
}

void Scene::SetParent(GameObject& object, GameObject* parent, bool world_position_stays) {
  if (object.parent_ == parent) return;
  // Walking up from the new parent finds the object itself if the move would close a loop.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == &object) {
      Log::Error("Cannot move '{}' under its own descendant '{}'", object.name(), parent->name());
      return;
    }
  }
  if (parent && parent->destroying_) {
    Log::Error("Cannot move '{}' under '{}', which is being destroyed", object.name(),
               parent->name());
    return;
  }
  // World values are read before relinking, because afterwards they would be computed through the
  // new parent.
  glm::vec3 world_pos = object.transform_.position();
  glm::quat world_rot = object.transform_.rotation();
  glm::vec3 world_scale = object.transform_.lossyScale();
  const bool was_active = object.active_in_hierarchy_;

  std::unique_ptr<GameObject>& holder = HolderOf(object);
  std::unique_ptr<GameObject> moving = std::move(holder);
  // The old list has to be looked up before parent_ is overwritten. Erasing the emptied slot also
  // ends the use of holder.
  auto& old_list = object.parent_ ? object.parent_->children_ : roots_;
  std::erase_if(old_list, [](const std::unique_ptr<GameObject>& p) { return !p; });
  object.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(moving));

  if (world_position_stays) {
    object.transform_.SetPosition(world_pos);
    object.transform_.SetRotation(world_rot);
    glm::vec3 parent_scale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
    // Dividing by the new parent's scale keeps the world size: a world scale of 2 under a parent
    // scaled by 4 gives a local scale of 0.5.
    object.transform_.SetLocalScale(world_scale / parent_scale);
  }

  // Hooks run last, when the object is fully linked and placed, and only if the move changed its
  // effective state.
  const bool now_active = object.active_self_ && (parent ? parent->active_in_hierarchy_ : true);
  if (was_active && !now_active) Deactivate(object);
  if (!was_active && now_active) Activate(object);
}

void Scene::SetActive(GameObject& object, bool active) {
  if (object.active_self_ == active) return;
  // The object's own flag is stored even under an inactive parent; Activate reads it when that
  // parent is turned on.
  object.active_self_ = active;
  const bool parent_active = object.parent_ ? object.parent_->active_in_hierarchy_ : true;
  if (active && parent_active && !object.active_in_hierarchy_) Activate(object);
  if (!active && object.active_in_hierarchy_) Deactivate(object);
}

// Works in two steps: first the whole subtree is marked active and its components collected, then
// hooks run. A component attached by one of these hooks is not in the snapshot, but Attach sees
// the active flag and creates it directly.
void Scene::Activate(GameObject& root) {
  std::vector<GameObject*> objects;
  std::vector<Component*> components;
  root.Visit([&](const GameObject& o) {
    if (!o.active_self_) return false;
    auto& m = const_cast<GameObject&>(o);
    m.active_in_hierarchy_ = true;
    objects.push_back(&m);
    return true;
  });
  for (GameObject* o : objects)
    for (auto& c : o->components_)
      if (!c->Has(Component::kDestroying)) components.push_back(c.get());
  // By creation order, equals in the order found: one key holds both (the order, shifted to be
  // positive, above the index), so a plain sort of integers is a stable one.
  std::vector<uint64_t> order(components.size());
  // Flipping the top bit makes negative orders sort first: order -1 at index 2 gives
  // 0x7FFFFFFF00000002, below order 0 at index 0, which gives 0x8000000000000000. The low 32 bits
  // give the index back in the loop below.
  for (uint32_t i = 0; i < order.size(); ++i)
    order[i] =
        (uint64_t{static_cast<uint32_t>(components[i]->CreationOrder()) ^ 0x80000000u} << 32) | i;
  std::sort(order.begin(), order.end());
  for (uint64_t key : order) {
    Component* c = components[static_cast<uint32_t>(key)];
    // Earlier hooks may have deactivated, disabled or destroyed what comes later.
    if (!c->owner_->active_in_hierarchy_ || c->Has(Component::kDestroying)) continue;
    if (!c->Has(Component::kCreated)) {
      // Set before the call, so that a nested activation from inside OnCreate does not create the
      // component twice.
      c->flags_ |= Component::kCreated;
      c->OnCreate();
    }
    // Checked again because OnCreate may have changed any of these. Each component is created and
    // enabled before the next one is created.
    if (c->enabled_ && c->owner_->active_in_hierarchy_ && !c->Has(Component::kDestroying))
      Enable(*c);
  }
}

void Scene::Deactivate(GameObject& root) {
  std::vector<GameObject*> objects;
  root.Visit([&](const GameObject& o) {
    if (!o.active_in_hierarchy_) return false;
    auto& m = const_cast<GameObject&>(o);
    m.active_in_hierarchy_ = false;
    objects.push_back(&m);
    return true;
  });
  Scheduler* scheduler = Scheduler::Current();
  for (GameObject* o : objects) {
    // Indexed, with the size read each time, because OnDisable may attach components and
    // reallocate the vector.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      Disable(c);
      // Disable by itself leaves routines running, so switching off only the component does not
      // stop them; deactivating its object does.
      if (scheduler) scheduler->StopRoutines(c);
    }
  }
}

void Scene::Enable(Component& c) {
  if (c.Has(Component::kEnabledHooked)) return;
  c.flags_ |= Component::kEnabledHooked;
  c.OnEnable();
  if (!c.Has(Component::kEnabledHooked)) return;  // OnEnable turned it off again
  // The per-frame lists are closed to a component until OnStart has run. kStartQueued keeps it to
  // one queue entry if it is disabled and enabled again before RunStarts.
  if (!c.Has(Component::kStarted)) {
    if (!c.Has(Component::kStartQueued)) {
      c.flags_ |= Component::kStartQueued;
      start_queue_.emplace_back(&c);
    }
    return;
  }
  if (!c.Has(Component::kNoUpdate)) lists_[kUpdate]->Add(c);
  if (!c.Has(Component::kNoLateUpdate)) lists_[kLate]->Add(c);
  if (!c.Has(Component::kNoFixedUpdate)) lists_[kFixed]->Add(c);
}

void Scene::Unlist(Component& c) {
  for (auto& l : lists_)
    l->Remove(c);
}

void Scene::Disable(Component& c) {
  if (!c.Has(Component::kEnabledHooked)) return;
  // Cleared before the hook, so a nested Disable returns early and each OnEnable is matched by at
  // most one OnDisable.
  c.flags_ &= ~Component::kEnabledHooked;
  Unlist(c);
  c.OnDisable();
}

void Scene::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // Before creation or on an inactive object only the wish is stored; Activate acts on enabled_
  // later.
  if (!c.Has(Component::kCreated) || !c.owner_->active_in_hierarchy_) return;
  if (enabled && !c.Has(Component::kDestroying))
    Enable(c);
  else if (!enabled)
    Disable(c);
}

void Scene::Attach(GameObject& object, std::unique_ptr<Component> component) {
  // Taken before the move below empties the pointer.
  Component& c = *component;
  c.owner_ = &object;
  object.components_.push_back(std::move(component));
  if (!object.active_in_hierarchy_) return;
  c.flags_ |= Component::kCreated;
  c.OnCreate();
  if (c.enabled_ && object.active_in_hierarchy_ && !c.Has(Component::kDestroying)) Enable(c);
}

void Scene::RunStarts() {
  std::vector<Ref<Component>> queue;
  // Swapped out so that components enabled by OnStart queue for the next RunStarts instead of
  // growing the vector being walked.
  queue.swap(start_queue_);
  for (auto& ref : queue) {
    Component* c = ref.Get();
    if (!c) continue;
    c->flags_ &= ~Component::kStartQueued;
    // Disabled since it was queued: it is queued again when it is next enabled.
    if (c->Has(Component::kStarted) || !c->Has(Component::kEnabledHooked)) continue;
    // Set before OnStart, so that disabling and re-enabling inside it goes straight to the lists.
    // The Add calls below then find the component listed and do nothing.
    c->flags_ |= Component::kStarted;
    c->OnStart();
    if (!c->Has(Component::kEnabledHooked)) continue;
    if (!c->Has(Component::kNoUpdate)) lists_[kUpdate]->Add(*c);
    if (!c->Has(Component::kNoLateUpdate)) lists_[kLate]->Add(*c);
    if (!c->Has(Component::kNoFixedUpdate)) lists_[kFixed]->Add(*c);
  }
}

void Scene::RunList(ListKind kind) {
  UpdateList& list = *lists_[kind];
  list.Walk([&](Component& c) {
    switch (kind) {
      case kUpdate:
        c.OnUpdate();
        // Tested after the hook, so a component that gains the flag during the call is dropped at
        // once. The walk is still on, so Remove leaves a hole.
        if (c.Has(Component::kNoUpdate)) list.Remove(c);
        break;
      case kLate:
        c.OnLateUpdate();
        if (c.Has(Component::kNoLateUpdate)) list.Remove(c);
        break;
      case kFixed:
        c.OnFixedUpdate();
        if (c.Has(Component::kNoFixedUpdate)) list.Remove(c);
        break;
    }
  });
}

void Scene::RunFixedUpdates() {
  RunList(kFixed);
}
void Scene::RunUpdates() {
  RunList(kUpdate);
}
void Scene::RunLateUpdates() {
  RunList(kLate);
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->destroying_ || object == staging_.get()) return;
  // Makes repeated calls harmless and bars new children. Descendants get the flag only in
  // DestroyNow.
  object->destroying_ = true;
  pending_objects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->Has(Component::kDestroying)) return;
  component->flags_ |= Component::kDestroying;
  pending_components_.emplace_back(component);
}

void Scene::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects; '{}' has a parent",
                 object->name());
    return;
  }
  object->survives_clear_ = true;
}

void Scene::Clear() {
  // Destroy leaves roots_ untouched, so iterating it here is fine; the roots go in FlushDestroyed.
  for (auto& r : roots_)
    if (!r->survives_clear_) Destroy(r.get());
}

// Looks at roots only and returns the first match, even if it is inactive or already marked for
// destruction.
GameObject* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name_ == name) return r.get();
  return nullptr;
}

void Scene::FlushDestroyed() {
  // OnDestroy may destroy more: keep going until nothing is pending.
  while (!pending_components_.empty() || !pending_objects_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(pending_components_);
    // A reference comes back null when its target was freed earlier, for instance an object that
    // went with its parent.
    for (auto& ref : components)
      if (Component* c = ref.Get()) DestroyNow(*c);
    std::vector<Ref<GameObject>> objects;
    objects.swap(pending_objects_);
    for (auto& ref : objects)
      if (GameObject* o = ref.Get()) DestroyNow(*o);
  }
}

void Scene::DestroyNow(Component& c) {
  Disable(c);
  if (c.Has(Component::kCreated)) c.OnDestroy();
  // Comes after the hooks, so that anything they scheduled for this component is cancelled too.
  if (Scheduler* s = Scheduler::Current()) s->CancelAll(c);
  Unlist(c);
  auto& list = c.owner_->components_;
  // Searched only now, since the hooks may have changed the list. Erasing frees c, so nothing may
  // use it afterwards.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Scene::DestroyNow(GameObject& object) {
  if (object.active_in_hierarchy_) Deactivate(object);
  // Children before parents, as Godot exits a tree.
  std::vector<GameObject*> order;
  // Lists descendants first: a root A with children B and C, where B has child D, gives D, B, C,
  // A. Marking each one stops hooks from adding children that this list would miss.
  leaf::Function<void(GameObject&)> collect = [&](GameObject& o) {
    o.destroying_ = true;
    for (auto& child : o.children_)
      collect(*child);
    order.push_back(&o);
  };
  collect(object);
  Scheduler* scheduler = Scheduler::Current();
  for (GameObject* o : order) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.flags_ |= Component::kDestroying;
      if (c.Has(Component::kCreated)) c.OnDestroy();
    }
  }
  // A separate pass, because a later object's OnDestroy may still schedule work on a component
  // already visited.
  for (GameObject* o : order)
    for (auto& c : o->components_) {
      if (scheduler) scheduler->CancelAll(*c);
      Unlist(*c);
    }
  // Holding the object here keeps it alive while its parent_ is read below; the tree is freed on
  // return, when the list is tidy again.
  std::unique_ptr<GameObject> dying = std::move(HolderOf(object));
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  std::erase_if(list, [](const std::unique_ptr<GameObject>& p) { return !p; });
}

void Scene::Broadcast(const leaf::Function<void(Component&)>& fn) {
  // Targets are gathered before any call, so fn may create or move objects freely, and each is
  // checked again in case an earlier call disabled it.
  std::vector<Ref<Component>> targets;
  for (auto& r : roots_)
    r->Visit([&](const GameObject& o) {
      if (!o.active_in_hierarchy_) return false;
      for (auto& c : o.components_)
        if (c->Has(Component::kEnabledHooked)) targets.emplace_back(c.get());
      return true;
    });
  for (auto& ref : targets)
    if (Component* c = ref.Get(); c && c->Has(Component::kEnabledHooked)) fn(*c);
}

void Scene::NotifyQuit() {
  Broadcast([](Component& c) { c.OnAppQuit(); });
}
void Scene::NotifyPause(bool paused) {
  Broadcast([paused](Component& c) { c.OnAppPause(paused); });
}
void Scene::NotifyFocus(bool focused) {
  Broadcast([focused](Component& c) { c.OnAppFocus(focused); });
}

}  // namespace leaf
