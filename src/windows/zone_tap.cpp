#include "windows/zone_tap.hpp"

#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "platform/physics.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "world/furniture.hpp"
#include "world/layers.hpp"

namespace {
constexpr float kTapTime = 0.15f;
}  // namespace

leaf::Routine WaitForTapOnLayer(int layer, leaf::Ref<leaf::GameObject>* hit_object) {
  *hit_object = nullptr;
  for (;;) {
    co_await leaf::Until([] { return leaf::Input::GetMouseButtonDown(0); });
    // A press that goes down on the interface (a window opened over the room, a control, the
    // cat's gift) is the interface's: it never reaches the room under it.
    const bool on_interface = leaf::UiSystem::IsPointerOverUI();
    float hold = 0.0f;
    while (leaf::Input::GetMouseButton(0)) {
      hold += leaf::Time::deltaTime();
      co_await leaf::NextFrame();
    }
    if (on_interface || hold >= kTapTime) continue;
    leaf::Camera* cam = leaf::Camera::main();
    leaf::RaycastHit hit;
    if (!cam || !leaf::Physics::Raycast(cam->ScreenPointToRay(leaf::Input::mousePosition()), hit,
                                        leaf::Physics::kInfinity, 1 << layer))
      continue;
    *hit_object = &hit.collider->gameObject();
    co_return;
  }
}

leaf::Routine WaitForZoneTap(leaf::Ref<PlantZone>* tapped) {
  *tapped = nullptr;
  leaf::Ref<leaf::GameObject> hit;
  co_await WaitForTapOnLayer(Layers::kPlantZones, &hit);
  // The result stays null when the object hit yields no PlantZone, so a caller must check it.
  if (leaf::GameObject* o = hit.Get()) *tapped = o->GetComponent<PlantZone>();
}
