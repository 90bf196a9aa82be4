/*
 * Gives transforms, components and game objects their behaviour, by walking the object tree or by
 * handing work to the current Scene or Scheduler. A Transform stores only local values; world
 * values are worked out up the chain of parents on each call, so there is no cache to invalidate.
 * Reparenting, activation and enabling go through Scene::Current(). Routines and delayed calls go
 * through Scheduler::Current(), which may be null, and then they do nothing. KindOf holds the
 * table of type answers that component lookups share.
 */
#include "platform/game_object.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/function.hpp"
#include "platform/routine.hpp"
#include "platform/scene.hpp"

namespace leaf {

// One flat table with open addressing: a lookup is a multiply and a compare or two. A node-based
// map divided by a prime and followed a pointer on every ask, and the draw asks several kinds of
// every component of the room each frame.
int detail::KindOf(KindTest test, Component* c) {
  // A null type marks a free slot. Entries are never removed, so a probe may stop at the first
  // free one.
  struct Entry {
    const std::type_info* type;
    KindTest test;
    int answer;
  };
  static std::vector<Entry> table;
  static size_t used = 0;
  // The dynamic type is the key, so c must point to a live component.
  const std::type_info* type = &typeid(*c);
  auto home = [](const std::type_info* type, KindTest test, size_t mask) {
    // The test is widened to 64 bits before the shift so that no high bits are lost, and the slot
    // comes from the upper half of the product, where all the key's lower bits have been mixed in.
    const uint64_t k = reinterpret_cast<uintptr_t>(type) ^
                       (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(test)) << 20);
    return static_cast<size_t>((k * 0x9E3779B97F4A7C15u) >> 32) & mask;
  };
  // Wraps to the largest size_t while the table is empty; it is not used until the growth below
  // has set it again.
  size_t mask = table.size() - 1;
  if (!table.empty())
    for (size_t i = home(type, test, mask);; i = (i + 1) & mask) {
      const Entry& e = table[i];
      if (e.type == type && e.test == test) return e.answer;
      if (!e.type) break;
    }
  // At most half full, so a search meets a free slot soon.
  if (2 * (used + 1) > table.size()) {
    // The first call makes 256 slots. The 129th entry would need 2 * 129 = 258, so the table then
    // doubles to 512 and every entry is placed again under the new mask.
    std::vector<Entry> old(std::max<size_t>(256, 2 * table.size()), Entry{});
    old.swap(table);
    mask = table.size() - 1;
    for (const Entry& e : old)
      if (e.type) {
        size_t i = home(e.type, e.test, mask);
        while (table[i].type)
          i = (i + 1) & mask;
        table[i] = e;
      }
  }
  const int answer = test(c);
  size_t i = home(type, test, mask);
  while (table[i].type)
    i = (i + 1) & mask;
  table[i] = {type, test, answer};
  ++used;
  return answer;
}

// --- Transform ---------------------------------------------------------------------------------

Transform* Transform::parent() const {
  return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}
size_t Transform::childCount() const {
  return owner_->children_.size();
}
Transform& Transform::GetChild(size_t index) const {
  // at() checks the range: an index past the end is an error here, where GameObject::child returns
  // nullptr.
  return owner_->children_.at(index)->transform_;
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  local_rotation_ = glm::quat(glm::radians(degrees));
}
glm::vec3 Transform::localEulerAngles() const {
  // The angles are derived from the quaternion, so they may differ from those set while describing
  // the same rotation.
  return glm::degrees(glm::eulerAngles(local_rotation_));
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(local_position_) : local_position_;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * local_rotation_ : local_rotation_;
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  // Multiplies scales axis by axis and ignores rotation, so it is approximate when a rotated child
  // hangs under an unevenly scaled parent.
  return p ? p->lossyScale() * local_scale_ : local_scale_;
}

void Transform::SetPosition(glm::vec3 world) {
  const Transform* p = parent();
  local_position_ = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(glm::quat world) {
  const Transform* p = parent();
  // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing keeps
  // rounding errors from building up over repeated sets.
  local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(glm::vec3 world_position, glm::quat world_rotation) {
  SetPosition(world_position);
  SetRotation(world_rotation);
}

glm::mat4 Transform::localMatrix() const {
  // Applied right to left: with scale 2, a quarter turn about z and a move of (5, 0, 0), the point
  // (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5, 2, 0).
  return glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
         glm::scale(glm::mat4(1.0f), local_scale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
  const glm::mat4 local = localMatrix();
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  // The w of 1 lets the translation act on the point.
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
  // Uses rotation alone, so position and scale do not affect the result and its length is kept.
  return rotation() * local;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  Scene::Current().SetParent(*owner_, parent ? &parent->gameObject() : nullptr,
                             world_position_stays);
}

int Transform::GetSiblingIndex() const {
  const auto& list = owner_->parent_ ? owner_->parent_->children_ : Scene::Current().roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  if (!owner_->parent_) return;  // root order is creation order
  auto& list = owner_->parent_->children_;
  int from = GetSiblingIndex();
  if (from < 0) return;
  // Clamped against the size before the erase: the largest value then equals the shortened list's
  // end, which insert accepts.
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  // Ownership is taken out first, so the erase drops an empty pointer and not the object. Moving A
  // to 2 in A B C D leaves B C D, then gives B C A D.
  auto moving = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(moving));
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(std::numeric_limits<int>::max());
}

// --- Component ---------------------------------------------------------------------------------

Component::~Component() {
  // A zero head means no routines, which spares most of the work; the scheduler may already be
  // gone at shutdown.
  if (routines_head_ != 0)
    if (Scheduler* s = Scheduler::Current()) s->CancelAll(*this);
}

Transform& Component::transform() const {
  return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
  Scene::Current().SetEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
  // The hook flag keeps this false until the scene has enabled the component, even when both
  // active settings are true. The owner test covers a component not yet attached.
  return enabled_ && owner_ && owner_->activeInHierarchy() && Has(kEnabledHooked);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Scheduler* s = Scheduler::Current();
  // Without a scheduler the routine is dropped and the returned handle tests false.
  return s ? s->Start(this, std::move(routine)) : RoutineHandle{};
}
void Component::StopRoutine(RoutineHandle handle) {
  if (Scheduler* s = Scheduler::Current()) s->Stop(handle);
}
void Component::StopAllRoutines() {
  if (Scheduler* s = Scheduler::Current()) s->StopRoutines(*this);
}
RoutineHandle Component::Invoke(leaf::Function<void()> fn, double seconds) {
  Scheduler* s = Scheduler::Current();
  return s ? s->After(this, seconds, std::move(fn)) : RoutineHandle{};
}
void Component::CancelInvoke(RoutineHandle handle) {
  StopRoutine(handle);
}
void Component::CancelAllInvokes() {
  if (Scheduler* s = Scheduler::Current()) s->CancelInvokes(*this);
}

void Component::OnUpdate() {
  // Reached only when the hook is not overridden or an override calls it. An override should not
  // call this body, since that flags the component as having no per-frame work.
  flags_ |= kNoUpdate;
}
void Component::OnLateUpdate() {
  flags_ |= kNoLateUpdate;
}
void Component::OnFixedUpdate() {
  flags_ |= kNoFixedUpdate;
}

// --- GameObject --------------------------------------------------------------------------------

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return Scene::Current().CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) {
  Scene::Current().Destroy(object);
}

void GameObject::Destroy(GameObject* object, double seconds) {
  if (!object) return;
  // The object may be destroyed before the delay ends, so the callback holds a Ref and asks it
  // again instead of keeping the raw pointer. The null owner ties the call to no component.
  Ref<GameObject> ref(object);
  if (Scheduler* s = Scheduler::Current())
    s->After(nullptr, seconds, [ref] {
      if (GameObject* o = ref.Get()) Scene::Current().Destroy(o);
    });
}

void GameObject::Destroy(Component* component) {
  Scene::Current().Destroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  Scene::Current().DontDestroyOnLoad(object);
}

// Left to themselves, members go in reverse order of declaration, which would destroy components_
// before children_.
GameObject::~GameObject() {
  // Children first, then components, so nothing outlives the object it hangs from.
  children_.clear();
  components_.clear();
}

void GameObject::SetActive(bool active) {
  Scene::Current().SetActive(*this, active);
}

// An empty path gives this object. Each step takes the first child of that name, active or not,
// and never goes back to try a later sibling with the same name.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t cut = path.find('/');
    std::string_view part = path.substr(0, cut);
    // With "Racks/Rack_0" the first pass looks for "Racks" and leaves "Rack_0"; the second finds
    // no slash and leaves an empty path, which ends the loop.
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
  }
  return const_cast<GameObject*>(at);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Scene::Current().Attach(*this, std::move(component));
}

void GameObject::Visit(const leaf::Function<bool(const GameObject&)>& fn) const {
  if (!fn(*this)) return;
  // The index and the size read on each turn stay usable if fn adds children during the walk.
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->Visit(fn);
}

}  // namespace leaf
