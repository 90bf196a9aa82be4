/*
 * Keeps the state of the room's furniture and plant spots and shows it by switching objects on and
 * off. Each piece holds a MyStatus; Unlock changes it, redraws, and for a purchase also saves and
 * plays the appearing effect. Redraws run downwards, from rack to shelf to zone, since a zone is
 * present only while the piece under it is built. Racks also look sideways through the level,
 * because the state of its second rack affects the borders of the others. Started racks run a
 * routine that keeps offering a reward based on their plants.
 */
#include "world/furniture.hpp"

#include "platform/effects.hpp"

#include "hud/hud.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"
#include "world/room_hooks.hpp"

using leaf::GameObject;
using Velmo::Saves::Saves;
using world_enums::BuildingType;

namespace {
// An unset or vanished object is passed over, so a piece may leave its optional parts empty.
void Show(const leaf::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}
}  // namespace

// ---- PlantZone ----

void PlantZone::OnCreate() {
  // SetPlant may run this step early, and the ordinary creation then runs it again; both only set
  // the same two fields, so repeating it does no harm.
  created_ = true;
  OwnerRack = GetComponentInParent<Rack>();
}

// The shelf's answer includes its rack, so a zone on an available shelf of a locked rack is still
// not built.
bool PlantZone::PieceBuilt() const {
  if (const Stand* s = _ownerStand.Get()) return s->MyStatus == Stand::Status::Available;
  if (const Shelf* s = _ownerShelf.Get()) return s->Built();
  return true;  // a zone on no piece stands on its own
}

void PlantZone::RedrawPresence() {
  gameObject().SetActive(PieceBuilt());
}

void PlantZone::OnStart() {
  // A zone that already holds a plant is Unavailable and matches neither test, so starting does
  // not free its spot.
  if (_openedOnStart && MyStatus == Status::Locked) Unlock(false);
  if (MyStatus == Status::Available) Unlock(false);
  if (Saves::TutorialStep() >= 0) ShowPrice(false);
}

void PlantZone::OnFixedUpdate() {
  // A spot for sale says so in the room; close up on a plant its coin would fill the view.
  if (MyStatus == Status::Locked) {
    // The hook may be unset, which counts as no plant view being open.
    const RoomHooks& hooks = RoomHooks::Current();
    ShowSelection(!(hooks.PlantViewOpen && hooks.PlantViewOpen()));
  }
}

void PlantZone::SetPlant(Plant* plant) {
  PlantInside = plant;
  // The status must change before the borders are redrawn below, as the rack reads it to choose
  // their material.
  MyStatus = Status::Unavailable;
  ShowPrice(false);
  // The plant stands on the spot now: no mark of what the spot was is left under its pot.
  ShowSelection(false);
  // The level's restore can reach a zone before its own creation step.
  if (!created_) OnCreate();
  if (Rack* r = OwnerRack.Get()) r->RedrawBorders();
}

void PlantZone::ClearPlant() {
  // Only the link is dropped here; the plant object itself is not destroyed.
  PlantInside = nullptr;
  MyStatus = Status::Available;
  ShowPrice(false);
}

// Pass true for a purchase and false when restoring or opening on start, which must neither write
// a save nor play the effect. The status is set before saving because the level's document is
// built from MyStatus.
void PlantZone::Unlock(bool saveAfter) {
  MyStatus = Status::Available;
  ShowPrice(false);
  // A shown mark turns from the coin of a spot for sale into the ring of a free one.
  if (selectionShown()) ShowSelection(true);
  if (saveAfter) {
    Saves::UpdateData();
    leaf::Appear::Play(gameObject());  // bought now, not restored
  }
}

void PlantZone::Colour(Status status, bool show) {
  leaf::VectorArt* s = _selection.Get();
  if (!s) return;
  // Visibility and tint are applied on each call, even when the drawing stays the same and the
  // method returns early below.
  s->SetEnabled(show);
  s->tint = Configuration::Data().GetZoneColor(status);
  if (leaf::GameObject* tag = _saleTag.Get();
      tag && tag->activeSelf() != (show && status == Status::Locked))
    tag->SetActive(show && status == Status::Locked);
  // Told apart by shape as well as colour: a ring to put a plant in, a coin for sale, a barred
  // circle where the plant in hand cannot go.
  if (mark_of_ == status && s->drawing) return;
  // Reached when the status differs from the last one drawn, or when the selection has no drawing
  // yet.
  mark_of_ = status;
  s->drawing = leaf::Drawings::Get(status == Status::Locked      ? "Spots/Sale"
                                   : status == Status::Available ? "Spots/Free"
                                                                 : "Spots/Taken");
}

void PlantZone::ShowSelection(bool active) {
  Colour(MyStatus, active);
  LastColorStatus = MyStatus;
}

void PlantZone::ShowAvailableSelection(const Plant& plant) {
  Colour(GetStatusByPlant(plant), true);
}

// Unlike StatusFor, this overwrites LastColorStatus, so asking is not free of side effects.
PlantZone::Status PlantZone::GetStatusByPlant(const Plant& plant) {
  LastColorStatus = StatusFor(plant);
  return LastColorStatus;
}

// The zone's own MyStatus is not consulted: a locked, empty zone can answer Available, which is
// why Level::ZonesFor filters out locked ones itself. The plant already standing here does not
// block itself.
PlantZone::Status PlantZone::StatusFor(const Plant& plant) const {
  if (Plant* inside = PlantInside.Get(); inside && inside != &plant) return Status::Unavailable;
  return Allows(plant.MyType, plant.Level) ? Status::Available : Status::Unavailable;
}

// The first restriction for the type decides, and a type with none is allowed at any level. With
// MaxLevel 2, level 2 may stand here and level 3 may not.
bool PlantZone::Allows(world_enums::PlantType type, int32_t level) const {
  for (const auto& r : _restrictions)
    if (r.Plant == type) return level <= r.MaxLevel;
  return true;
}

void PlantZone::ShowPlacementSelection(const Plant& plant) {
  // Only an Available zone is judged against the plant; a locked one keeps its sale mark and an
  // occupied one its taken mark.
  const Status status = MyStatus == Status::Available ? StatusFor(plant) : MyStatus;
  Colour(status, true);
  LastColorStatus = status;
}

void PlantZone::ShowPrice(bool) {
  // Every caller hides the tag; a locked zone after the tutorial hides its highlight too.
  Show(_priceRoot, false);
  if (MyStatus == Status::Locked && Saves::TutorialStep() < 0) {
    if (leaf::VectorArt* s = _selection.Get()) s->SetEnabled(false);
    if (leaf::GameObject* tag = _saleTag.Get()) tag->SetActive(false);
  }
}

bool PlantZone::selectionShown() const {
  const leaf::VectorArt* s = _selection.Get();
  return s && s->enabled();
}

// ---- Shelf ----

void Shelf::OnCreate() {
  // Set before Unlock or Redraw, since Redraw leaves the zones alone while this is false.
  created_ = true;
  if (_openedOnStart)
    Unlock(false);
  else
    Redraw();
}

void Shelf::Unlock(bool saveAfterUpdate) {
  MyStatus = Status::Available;
  Redraw();
  if (saveAfterUpdate) {
    Saves::UpdateData();
    if (leaf::GameObject* o = _availableObject.Get()) leaf::Appear::Play(*o);
  }
}

// Without an owner rack, the shelf's own status decides alone.
bool Shelf::Built() const {
  const Rack* r = _ownerRack.Get();
  return MyStatus == Status::Available && (!r || r->MyStatus == Rack::Status::Available);
}

void Shelf::Redraw() {
  Show(_selectionObject, false);
  Show(_availableObject, Built());
  // Before its creation the shelf's own status is not settled yet (it may be opened on start):
  // its zones wait, rather than leave the room for a moment with their plants.
  if (!created_) return;
  for (auto& z : _zones)
    if (PlantZone* zone = z.Get()) zone->RedrawPresence();
}

void Shelf::ShowSelection(bool active) {
  // Only a shelf of a built rack can be built.
  const Rack* r = _ownerRack.Get();
  const bool on_built_rack = !r || r->MyStatus == Rack::Status::Available;
  Show(_selectionObject, active && MyStatus != Status::Available && on_built_rack);
}

bool Shelf::selectionShown() const {
  const GameObject* s = _selectionObject.Get();
  return s && s->activeSelf();
}

// ---- Rack ----

const std::vector<Shelf*>& Rack::Shelves() {
  // A flag, not an empty list, marks the search as done, so a rack without shelves is not searched
  // again. Shelves added later are not picked up.
  if (!shelves_read_) {
    shelves_ = GetComponentsInChildren<Shelf>(true);
    shelves_read_ = true;
  }
  return shelves_;
}

const std::vector<PlantZone*>& Rack::Zones() {
  if (!zones_read_) {
    zones_ = GetComponentsInChildren<PlantZone>(true);
    zones_read_ = true;
  }
  return zones_;
}

void Rack::OnCreate() {
  if (_openedOnStart) Unlock(false);
  Redraw();
}

void Rack::OnStart() {
  RedrawBorders();
  StartRoutine(Coroutine_LikesSpawner());
}

void Rack::Unlock(bool saveAfter) {
  MyStatus = Status::Available;
  Redraw();
  if (saveAfter) {
    Saves::UpdateData();
    if (leaf::GameObject* o = _availableObject.Get()) leaf::Appear::Play(*o);
  }
}

// All racks' borders are repainted, not just this one's, because unlocking the level's second rack
// can turn the others to glass.
void Rack::Redraw() {
  if (Map* map = Map::Instance())
    if (Level* level = map->CurrentLevel.Get())
      for (auto& r : level->Racks)
        if (Rack* rack = r.Get()) rack->RedrawBorders();
  Show(_availableObject, MyStatus == Status::Available);
  for (Shelf* s : Shelves())
    s->Redraw();  // shelves and their zones show only on a built rack
}

void Rack::ShowSelection(bool active) {
  Show(_lockedObject, active && MyStatus == Status::Locked);
}

bool Rack::selectionShown() const {
  const GameObject* s = _lockedObject.Get();
  return s && s->activeSelf();
}

void Rack::ShowPlantZones(bool active) {
  for (PlantZone* z : Zones())
    z->ShowSelection(active);
}

void Rack::ShowAvailablePlantZones(const Plant& plant) {
  // Marks every zone by its own status first; the loop below then recolours each for the plant,
  // and that second answer is what LastColorStatus keeps.
  ShowPlantZones(true);
  for (PlantZone* z : Zones())
    z->ShowAvailableSelection(plant);
}

void Rack::ShowShelvesZones(bool active) {
  const auto& shelves = Shelves();
  // At this tutorial step only the shelf at index 1 is touched; a rack with fewer than two shelves
  // shows none.
  if (Saves::TutorialStep() == 1) {
    if (shelves.size() > 1) shelves[1]->ShowSelection(active);
    return;
  }
  for (Shelf* s : shelves)
    s->ShowSelection(active);
}

int32_t Rack::GetPlantsCount() {
  int32_t n = 0;
  for (PlantZone* z : Zones())
    if (z->PlantInside.present()) ++n;
  return n;
}

void Rack::RedrawBorders() {
  const auto& zones = Zones();
  bool upper_planted = false;
  // Only positions 1, 3 and 5 in the order of Zones() count, and a shorter rack skips those it
  // lacks.
  for (size_t i : {1u, 3u, 5u})
    if (i < zones.size() && zones[i]->MyStatus == PlantZone::Status::Unavailable)
      upper_planted = true;
  bool second_open = false;
  if (Map* map = Map::Instance())
    if (Level* level = map->CurrentLevel.Get(); level && level->Racks.size() > 1)
      if (Rack* second = level->Racks[1].Get()) second_open = second->MyStatus == Status::Available;
  const int step = Saves::TutorialStep();
  // With one of those zones occupied at step 2, the borders are glass only if the second rack is
  // available; at step 4 or -1 they are glass either way.
  const bool glass = upper_planted && (second_open || step < 0 || step > 3);
  auto material = leaf::Resources::LoadMaterial(glass ? kBorderGlass : kBorderNormal);
  for (auto& b : _rackBordersToHide)
    if (leaf::Shape* s = b.Get()) s->material = material;
}

leaf::Routine Rack::Coroutine_LikesSpawner() {
  Rack* self = this;
  co_await leaf::Until([self] { return self->MyStatus == Status::Available; });
  leaf::Ref<LikeReward> bubble;
  // Points into the routine's own frame, which lives on across each wait, so the lambda can keep
  // checking the same bubble.
  leaf::Ref<LikeReward>* slot = &bubble;
  for (;;) {
    co_await leaf::Until([slot] { return !slot->present(); });
    // Read once per round, so the countdown and the bubble appear at the same place.
    const glm::vec3 at = _likesPoint ? _likesPoint->transform().position() : transform().position();
    co_await HeartCountdown(at, 15.0f);
    // Plants are counted after the countdown, so one placed during it raises the count used here.
    const int32_t reward = Configuration::Formulas::GetRackLikesReward(GetPlantsCount());
    // Without a game window the bubble stays empty, and the loop simply starts another countdown.
    if (!bubble.present())
      if (GameWindow* w = GameWindow::Instance()) bubble = w->SpawnLikesReward(at, reward);
  }
}

// ---- Stand ----

PlantZone* Stand::GetPlantZone() {
  // The search happens once, even if it finds nothing; a stand without a zone keeps returning
  // null.
  if (!zone_read_) {
    zone_ = gameObject().GetComponentInChildren<PlantZone>(true);
    zone_read_ = true;
  }
  return zone_.Get();
}

void Stand::OnCreate() {
  if (_openedOnStart) Unlock(false);
  Redraw();
}

void Stand::Unlock(bool saveAfter) {
  MyStatus = Status::Available;
  Redraw();
  if (saveAfter) {
    Saves::UpdateData();
    if (leaf::GameObject* o = _availableObject.Get()) leaf::Appear::Play(*o);
  }
}

void Stand::Redraw() {
  Show(_availableObject, MyStatus == Status::Available);
  // Must follow the status change, since the zone asks this stand's MyStatus whether to be
  // present.
  if (PlantZone* z = GetPlantZone()) z->RedrawPresence();
}

void Stand::ShowSelection(bool active) {
  Show(_lockedObject, active && MyStatus == Status::Locked);
}

bool Stand::selectionShown() const {
  const GameObject* s = _lockedObject.Get();
  return s && s->activeSelf();
}

void Stand::ShowPlantZone(bool active) {
  if (PlantZone* z = GetPlantZone()) z->ShowSelection(active);
}

void Stand::ShowAvailablePlantZones(const Plant& plant) {
  // The general mark comes first and the plant's verdict replaces it, as on a rack.
  ShowPlantZone(true);
  if (PlantZone* z = GetPlantZone()) z->ShowAvailableSelection(plant);
}

// ---- BuildingPoint ----

void BuildingPoint::Set(BuildingType type) {
  if (GameObject* o = _object.Get()) GameObject::Destroy(o);
  // Recorded before the template is looked up, so a type without one still counts as set and goes
  // into the save, though no object stands here.
  ObjectType = type;
  const std::string path = "Prefabs/Building/" + std::string(world_enums::Name(type));
  GameObject* parent = _objectPoint ? _objectPoint.Get() : &gameObject();
  if (!leaf::Resources::HasTemplate(path)) return;
  GameObject* o = leaf::Resources::Instantiate(path, parent);
  if (!o) return;
  o->SetName("Object");  // scripts name it Level/BuildingPoints/<k>/Object
  // Zeroed relative to the parent, so the object takes the position and rotation of _objectPoint,
  // or of this point when that is unset.
  o->transform().SetLocalPosition({0, 0, 0});
  o->transform().SetLocalEulerAngles({0, 0, 0});
  _object = o;
}

void BuildingPoint::Clear() {
  if (GameObject* o = _object.Get()) GameObject::Destroy(o);
  // With None the level leaves this point out of the save document.
  ObjectType = BuildingType::None;
}
