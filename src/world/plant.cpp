/*
 * Carries a potted plant from placement to sale. Load ties it to its zone and builds the pot and
 * the model, SetFromSaves replaces the level and ID given in OnCreate, and OnStart sets two
 * endless routines going, one for upgrades and one for gold bubbles. Level is the shared state
 * behind growth, pot size, upgrade price and income, so it has to change before SetGrow or a save
 * reads it. A timed upgrade lives in a stored end time plus level_pending_: Upgrade sets both, and
 * the upgrades routine raises the level once the time runs out or is cleared.
 */
#include "world/plant.hpp"
#include "world/plant_motion.hpp"

#include <charconv>
#include <cmath>

#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/format.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/ui.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "world/furniture.hpp"
#include "world/room_hooks.hpp"

using leaf::GameObject;
using Velmo::Saves::Saves;

namespace {
constexpr float kPotScale[5] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

// Level 1 maps to 0.6 and level 5 to 1.0; the clamp keeps a level outside 1 to 5 from reading past
// the table.
float PotScale(int32_t level) {
  return kPotScale[std::clamp(level, 1, 5) - 1];
}

// Rounds down on both sides of zero, where plain division would round towards it: 1999 ms gives 1,
// and -1 ms gives -(1000 / 1000) = -1, not 0.
int64_t UnixSeconds() {
  const int64_t ms = leaf::Time::Now().unix_ms;
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Turns an object to face the camera.
void FaceCamera(leaf::Transform& t, bool flip) {
  leaf::Camera* cam = leaf::Camera::main();
  if (!cam) return;
  const glm::vec3 to = cam->transform().position() - t.position();
  // At the camera's own position there is no direction to look in, and normalizing a zero vector
  // would put NaN into the rotation.
  if (glm::length(to) < 1e-5f) return;
  glm::quat look = glm::quatLookAtLH(glm::normalize(to), glm::vec3(0, 1, 0));
  if (flip) look = look * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  t.SetRotation(look);
}
}  // namespace

std::string Plant::Title() const {
  return Configuration::Data().GetPlantInfo(MyType).Title;
}

// The cache counts only for the ID it was read under, because SetFromSaves can change ID after a
// first read. The whole text must be a number that fits 64 bits: "12x" or an overflowing value
// reads as 0, which means no timer.
int64_t Plant::UpgradeEndsTime() const {
  if (ends_cache_ && ends_cache_id_ == ID) return *ends_cache_;
  const std::string text = leaf::Prefs::GetString("Upgrades_" + ID, "0");
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  ends_cache_ = ec == std::errc() && end == text.data() + text.size() ? v : 0;
  ends_cache_id_ = ID;
  return *ends_cache_;
}

void Plant::SetUpgradeEndsTime(int64_t unix_seconds) {
  // No timer is no key (an absent key reads as 0): keys of ended timers would pile up for ever.
  if (unix_seconds == 0)
    leaf::Prefs::DeleteKey("Upgrades_" + ID);
  else
    leaf::Prefs::SetString("Upgrades_" + ID, std::to_string(unix_seconds));
  // The cache follows the store at once, so a running countdown sees a cleared timer on its next
  // check.
  ends_cache_ = unix_seconds;
  ends_cache_id_ = ID;
}

// An identifier names the plant's upgrade timer in the preference store, so it must be new to
// the room and to every stored timer: a sold plant's timer key outlives it, and a game started
// again with the same seed draws the same numbers.
bool Plant::IdInUse(const std::string& id) const {
  if (leaf::Prefs::HasKey("Upgrades_" + id)) return true;
  for (const auto& root : leaf::Scene::Current().roots())
    for (const Plant* p : root->GetComponentsInChildren<Plant>(true))
      if (p != this && p->ID == id) return true;
  return false;
}

void Plant::OnCreate() {
  if (!GetComponent<PlantMotion>()) gameObject().AddComponent<PlantMotion>();
  _myAnimator = GetComponent<leaf::Animator>();
  _outline = GetComponent<leaf::Outline>();
  // An ID already set is kept if nothing else uses it; otherwise numbers are drawn until one is
  // free.
  while (ID.empty() || IdInUse(ID))
    ID = leaf::Format("Plant_{}_{}_{}", leaf::Random::Range(0, 99999),
                      leaf::Random::Range(0, 99999), leaf::Random::Range(0, 99999));
  Level = 1;
  if (GameObject* r = _upgradeProgressRoot.Get()) r->SetActive(false);
}

void Plant::OnStart() {
  gameObject().SetName(ID);
  StartRoutine(Coroutine_Income());
  StartRoutine(Coroutine_UpgradesRoutine());
}

void Plant::OnUpdate() {
  if (GameObject* a = _upgradeArrow.Get(); a && a->activeInHierarchy())
    FaceCamera(a->transform(), false);
  if (GameObject* r = _upgradeProgressRoot.Get(); r && r->activeInHierarchy()) {
    FaceCamera(r->transform(), true);
    KeepReadable(r->transform());
  }
}

void Plant::KeepReadable(leaf::Transform& ring) {
  // Its authored size over a plant seen close up, in the plant's view; from further off, in the
  // room, it keeps a size the eye reads at a glance rather than shrinking with the room.
  leaf::Camera* cam = leaf::Camera::main();
  const auto* rect = ring.gameObject().GetComponent<leaf::RectTransform>();
  if (!cam || !rect || !(rect->sizeDelta.x > 0.0f)) return;
  // Distance along the camera's viewing axis, not the straight line to the ring. At or behind the
  // camera plane it is not positive, and the ring keeps the scale it has.
  const float depth =
      (glm::inverse(cam->transform().rotation()) * (ring.position() - cam->transform().position()))
          .z;
  if (!(depth > 0.0f)) return;
  // World width that covers kRingCss pixels at this depth. With pixel ratio 2, depth 10 and focal
  // length 1200 it is 24 * 2 * 10 / 1200 = 0.4; a ring 100 units wide then needs scale 0.004,
  // which beats kRingScale. At depth 5 it needs 0.002, so 0.0025 holds.
  const float wanted = kRingCss * leaf::Screen::pixelRatio() * depth / cam->FocalLength();
  const float parent = ring.parent() ? ring.parent()->lossyScale().x : 1.0f;
  // Dividing by the parent's scale makes the result a world scale; the lower bound avoids a
  // division by zero under a flattened parent.
  const float scale = std::max(kRingScale, wanted / rect->sizeDelta.x) / std::max(parent, 1e-4f);
  ring.SetLocalScale(glm::vec3(scale));
}

// The pot comes before the plant, since SetPlant seats the model on the pot's plant point. A null
// zone is accepted and leaves the plant unplaced.
void Plant::Load(Type plant, Pot::Type pot, PlantZone* zone) {
  RackPlantZone = zone;
  if (zone) zone->SetPlant(this);
  MyType = plant;
  SetPot(pot);
  SetPlant(plant);
}

void Plant::SetFromSaves(const Saves::PlantData& plantData) {
  Level = std::clamp(plantData.Level, 1, MAX_LEVELS);
  ID = plantData.Id.value_or("");
  // Level is set first because SetGrow takes the pot's size from it. Level 3 gives growth 0.6 and
  // pot scale 0.8, shown without a tween.
  SetGrow(static_cast<float>(Level) / 5.0f, true);
}

void Plant::SetPot(Pot::Type pot) {
  if (Pot* p = MyPot.Get()) GameObject::Destroy(&p->gameObject());
  GameObject* o = leaf::Resources::Instantiate(
      "Prefabs/Pots/" + std::string(world_enums::Name(pot)), &gameObject());
  if (!o) return;
  MyPot = o->GetComponent<Pot>();
  o->transform().SetLocalPosition({0, 0, 0});
  o->transform().SetLocalEulerAngles({0, 0, 0});
  // IncomeReward reads the pot type from here, so it has to match the prefab just made.
  if (Pot* p = MyPot.Get()) p->MyType = pot;
}

void Plant::SetPlant(Type plant) {
  GameObject* o = leaf::Resources::Instantiate(
      "Prefabs/Plants/" + std::string(world_enums::Name(plant)), &gameObject());
  if (!o) return;
  _plant = o;
  if (Pot* p = MyPot.Get())
    o->transform().SetPositionAndRotation(p->PlantPoint()->transform().position(),
                                          p->PlantPoint()->transform().rotation());
  _plantView = o->GetComponentInChildren<leaf::SkinnedMesh>();
  const int step = Saves::TutorialStep();
  SetUpgradeProgressPoint(step >= 0 && step <= 3);
  SetGrow(static_cast<float>(Level) / 5.0f, true);
}

// Growth comes from the argument but pot size from Level, so callers update Level first. Running
// tweens are killed before anything else, or an older one would go on writing over the new values.
void Plant::SetGrow(float value, bool force) {
  grow_tween_.Kill();
  pot_tween_.Kill();
  const float s = PotScale(Level);
  if (force) {
    _growProgress = value;
    if (Pot* p = MyPot.Get()) p->transform().SetLocalScale(glm::vec3(s));
    UpdateGrowView();
    return;
  }
  grow_tween_ = leaf::DOFloat(&_growProgress, value, 0.6f, this)
                    .OnUpdate([this] { UpdateGrowView(); })
                    .OnComplete([this] { UpdateGrowView(); });
  if (Pot* p = MyPot.Get()) pot_tween_ = leaf::DOScale(p->transform(), s, 0.6f);
}

void Plant::UpdateGrowView() {
  if (leaf::SkinnedMesh* mesh = _plantView.Get()) {
    const int n = mesh->blendShapeCount();
    const float g = _growProgress;
    // The shapes fade out from the last to the first as growth rises. With 4 shapes and growth 0.6
    // the weights are 160 - 100 * i, clamped to 100, 60, 0, 0; growth 0 gives all 100 and growth 1
    // all 0.
    for (int i = 0; i < n; ++i)
      mesh->SetBlendShapeWeight(i, std::clamp(100.0f * n * (1.0f - g) - 100.0f * i, 0.0f, 100.0f));
  }
  // The model is seated again on each growth step, as the plant point can shift while the pot
  // changes size.
  if (GameObject* m = _plant.Get())
    if (Pot* p = MyPot.Get()) m->transform().SetPosition(p->PlantPoint()->transform().position());
}

void Plant::SetUpgradeProgressPoint(bool tutorial) {
  if (GameObject* r = _upgradeProgressRoot.Get()) {
    glm::vec3 p = r->transform().localPosition();
    p.x = tutorial ? 0.0f : -0.2f;
    r->transform().SetLocalPosition(p);
  }
}

// With timers on, this only starts the wait and Level stays as it was; with timers off, the level
// rises and is saved here. No gold is checked or taken in either case. Playing "Upgrade" also
// starts the grow motion in PlantMotion.
void Plant::Upgrade() {
  const Configuration& config = Configuration::Data();
  if (config.UseUpgradesTimer) {
    if (auto* a = _myAnimator.Get()) a->Play("Upgrade");
    SetUpgradeEndsTime(UnixSeconds() + config.UpgradeTimer(Level));
    level_pending_ = true;  // even a video that ends it before the routine looks raises the level
    if (GameObject* r = _upgradeProgressRoot.Get()) r->SetActive(true);
    if (auto* f = _upgradeProgressValue.Get()) f->SetFillAmount(1.0f);
  } else {
    Level = std::min(Level + 1, MAX_LEVELS);
    SetGrow(static_cast<float>(Level) / 5.0f, false);
    if (auto* a = _myAnimator.Get()) a->Play("Upgrade");
    Saves::UpdateData();
    Velmo::Analytics::Analytics::OnPlantUpgrade.Raise(Title(), Level);
  }
  leaf::Log::Info("Апгрейд растеняи!!!");
  Velmo::Analytics::Analytics::OnPlantUpgradeStarted.Raise(Title(), Level);
  RaiseTaskCompleted(TaskType::UpgradePlant);
}

// Clears the timer but leaves Level alone. Called during a countdown, it ends the routine's inner
// loop, and the routine then raises the level; the routine also calls it itself to tidy up, after
// the raise.
void Plant::ForceUpgrade() {
  SetUpgradeEndsTime(0);
  LeftToUpgradeTime = 0;
  if (GameObject* r = _upgradeProgressRoot.Get()) r->SetActive(false);
  Velmo::Analytics::Analytics::OnPlantUpgrade.Raise(Title(), Level);
}

// Looks for work twice a second. A timer found in the store after a restart is resumed; one
// already past gives a negative remainder, skips the countdown and raises the level on the first
// pass.
leaf::Routine Plant::Coroutine_UpgradesRoutine() {
  for (;;) {
    if (UpgradeEndsTime() != 0 || level_pending_) {
      level_pending_ = true;
      if (GameObject* a = _upgradeArrow.Get()) a->SetActive(false);
      // Remaining seconds, read off the wall clock once; the countdown then runs on frame time.
      // Saturating: a stored end is outside text and may be any 64-bit number.
      int64_t left = 0;
      if (__builtin_sub_overflow(UpgradeEndsTime(), UnixSeconds(), &left))
        left = UpgradeEndsTime() < 0 ? INT64_MIN : INT64_MAX;
      if (GameObject* r = _upgradeProgressRoot.Get()) r->SetActive(true);
      float i =
          static_cast<float>(static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)));
      // Taken before the level rises, so it is the same duration Upgrade used: 45 s left of 60
      // fills the ring to 0.75.
      const float total = static_cast<float>(Configuration::Data().UpgradeTimer(Level));
      while (i > 0.0f && UpgradeEndsTime() != 0) {
        if (auto* f = _upgradeProgressValue.Get()) f->SetFillAmount(total > 0 ? i / total : 0.0f);
        LeftToUpgradeTime = static_cast<int64_t>(i);
        co_await leaf::NextFrame();
        i -= leaf::Time::deltaTime();
      }
      // The raise comes first because the event in ForceUpgrade, the pot size in SetGrow and the
      // saved document all use the new level. There is no wait between these steps, so other code
      // never sees them half done.
      Level = std::min(Level + 1, MAX_LEVELS);
      level_pending_ = false;
      ForceUpgrade();
      SetGrow(static_cast<float>(Level) / 5.0f, false);
      if (auto* a = _myAnimator.Get()) a->Play("Upgrade");
      Saves::UpdateData();
    }
    if (GameObject* a = _upgradeArrow.Get()) {
      const int step = Saves::TutorialStep();
      const RoomHooks& hooks = RoomHooks::Current();
      // The hooks may be unset, so each is tested before it is called; an unset one counts as no
      // window open or no plant moving.
      const bool show =
          Level < MAX_LEVELS &&
          Saves::Gold() >= Configuration::Formulas::GetPlantUpgradePrice(MyType, Level) &&
          !(hooks.AnyWindowOpened && hooks.AnyWindowOpened()) && step != 0 && step != 1 &&
          !(hooks.PlantMoving && hooks.PlantMoving());
      a->SetActive(show);
    }
    co_await leaf::Wait(0.5);
  }
}

leaf::Routine Plant::Coroutine_Income() {
  leaf::Ref<GoldReward>* slot = &income_bubble_;
  for (;;) {
    // One bubble at a time: the income wait starts only after the last bubble is gone, so
    // uncollected gold does not pile up.
    co_await leaf::Until([slot] { return !slot->present(); });
    co_await leaf::Wait(Configuration::Formulas::GetPlantIncomeTime(MyType));
    // Worked out after the wait, so an upgrade or a new pot during it counts towards this bubble.
    const int32_t reward = IncomeReward();
    if (!income_bubble_.present()) {
      const glm::vec3 at =
          _incomeRoot ? _incomeRoot->transform().position() : transform().position();
      if (GameWindow* w = GameWindow::Instance()) {
        income_bubble_ = w->SpawnGoldReward(at, reward);
        // A waiting bubble goes where its plant goes (a move), not stays over the old spot.
        if (GoldReward* b = income_bubble_.Get()) {
          b->Follow(_incomeRoot ? _incomeRoot.Get() : &gameObject());
          // Its tail ends in the leaves, which stand higher the more the plant has grown; it
          // keeps off the middle that a tap on the plant aims at.
          const auto* hit = GetComponent<leaf::BoxCollider>();
          // The tail height is fixed when the bubble appears: 0.30 at level 1, 0.50 at level 5.
          b->PointAt(&gameObject(), {0.0f, 0.25f + 0.05f * static_cast<float>(Level), 0.0f},
                     hit ? hit->center : glm::vec3(0.0f, 0.4f, 0.0f));
        }
      }
    }
  }
}

int32_t Plant::IncomeReward() const {
  const Pot* pot = MyPot.Get();
  return Configuration::Formulas::GetPlantGoldReward(MyType, Level,
                                                     pot ? pot->MyType : Pot::Type::None);
}

GoldReward* Plant::incomeBubble() const {
  return income_bubble_.Get();
}

// The half second leaves room for PlantMotion's leave animation, which takes 0.45 s, before the
// object is destroyed.
void Plant::Sell() {
  if (auto* a = _myAnimator.Get()) a->Play("Sell");
  Invoke([this] { Callback_Sell(); }, 0.5);
}

void Plant::Callback_Sell() {
  Velmo::Analytics::Analytics::OnPlantSold.Raise(Title());
  leaf::Prefs::DeleteKey("Upgrades_" + ID);  // a sold plant's timer goes with it
  // Held in a local because RackPlantZone is cleared below, while the rack's borders are redrawn
  // only after the zone is empty and the save is written.
  PlantZone* zone = RackPlantZone.Get();
  if (zone) zone->ClearPlant();
  if (const auto& focus = RoomHooks::Current().FocusStart) focus();
  // The sold plant is gone from the document even though it is destroyed only at frame end.
  RackPlantZone = nullptr;
  Saves::UpdateData();
  if (zone)
    if (Rack* r = zone->OwnerRack.Get()) r->RedrawBorders();
  GameObject::Destroy(&gameObject());
}

void Plant::ShowOutline(bool active) {
  if (auto* o = _outline.Get()) o->SetEnabled(active);
}
