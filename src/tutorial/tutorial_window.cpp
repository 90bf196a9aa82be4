// The tutorial's script: one routine on the tutorial window runs the six stages in order, each
// waiting on conditions it tests once a frame, so a restart that finds a step already done passes
// it at once.

#include "camera/camera_manager.hpp"
#include "hud/hud.hpp"
#include "localization/localized_text.hpp"
#include "platform/analytics.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "tools/screen_layout.hpp"
#include "tutorial/tutorial_hand.hpp"
#include "windows/building_window.hpp"
#include "windows/interface.hpp"
#include "windows/plant_view_window.hpp"
#include "windows/plants_window.hpp"
#include "windows/tasks_window.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

using Velmo::Analytics::Analytics;
using Velmo::Saves::Saves;

namespace {

// Null while there is no Interface, and the helpers below pass that on. The script asks for its
// windows again after each wait instead of keeping a pointer across frames, so a window that is
// gone is skipped.
const Interface::WindowsPreset* Windows() {
  Interface* ui = Interface::Instance();
  return ui ? &ui->Windows() : nullptr;
}
PlantsWindow* Shop() {
  auto* w = Windows();
  return w ? w->Plants.Get() : nullptr;
}
BuildingWindow* Builder() {
  auto* w = Windows();
  return w ? w->Building.Get() : nullptr;
}
TasksWindow* TasksW() {
  auto* w = Windows();
  return w ? w->Tasks.Get() : nullptr;
}
PlantViewWindow* View() {
  auto* w = Windows();
  return w ? w->PlantView.Get() : nullptr;
}
bool IsOpen(const WindowCore* w) {
  return w && w->Opened();
}
// Looks at the object's own switch, not its parents'; WindowHint, which must know what is really
// on the screen, asks activeInHierarchy instead.
bool Active(const leaf::Ref<leaf::GameObject>& o) {
  const leaf::GameObject* g = o.Get();
  return g && g->activeSelf();
}
Rack* RackAt(size_t i) {
  Level* level = CurrentLevel();
  return level && i < level->Racks.size() ? level->Racks[i].Get() : nullptr;
}
Shelf* ShelfOf(size_t rack, size_t shelf) {
  Rack* r = RackAt(rack);
  return r && shelf < r->Shelves().size() ? r->Shelves()[shelf] : nullptr;
}
// What a camera point of the guide is there to show, whole on any screen: the first rack's spots
// and its likes bubble (points 0 and 1), both racks' (2), the furnished wall (3).
std::vector<CameraManager::Target> Region(int k) {
  // Points 0 and 1 give one rack and point 2 gives two. A rack that is not there is skipped, so
  // the region can come back with fewer targets or none.
  if (k >= 3) return CameraManager::FurnishedWall();
  std::vector<CameraManager::Target> region;
  for (size_t r = 0; r < (k == 2 ? 2u : 1u); ++r) {
    Rack* rack = RackAt(r);
    if (!rack) continue;
    for (PlantZone* z : rack->Zones())
      region.push_back(CameraManager::TouchTarget(*z));
    // Its feet on the floor, and the bubble over it as large as it is drawn.
    region.push_back({rack->transform().position(), glm::vec2(1.0f, 0.15f)});
    if (leaf::GameObject* likes = rack->_likesPoint.Get())
      region.push_back({likes->transform().position(), glm::vec2(0.6f)});
  }
  return region;
}
// Out of line: a new player's first frames never ask for it.
[[gnu::noinline]] void FittedCamera(const leaf::GameObject* point, int k, float seconds) {
  if (CameraManager* c = CameraManager::Instance()) c->MoveToShow(point, Region(k), seconds);
}
size_t PlantCount() {
  Level* level = CurrentLevel();
  return level ? level->AllPlants().size() : 0;
}
bool Built(const Shelf* s) {
  return s && s->MyStatus == Shelf::Status::Available;
}
// The buy button of the k-th item of a window's list, in child order.
leaf::GameObject* ItemButton(leaf::GameObject* items_root, size_t k) {
  if (!items_root) return nullptr;
  size_t seen = 0;
  for (size_t i = 0; i < items_root->childCount(); ++i) {
    leaf::GameObject* item = items_root->child(i);
    // An item being destroyed can still be among the children until the frame ends, so it is not
    // counted. With the first child on its way out, k = 1 means the third child, the second one
    // that stays.
    if (item->destroying()) continue;
    if (seen++ != k) continue;
    if (auto* p = item->GetComponent<PlantItem>())
      return p->BuyButton() ? &p->BuyButton()->gameObject() : nullptr;
    if (auto* b = item->GetComponent<BuildingItem>())
      return b->BuyButton() ? &b->BuyButton()->gameObject() : nullptr;
  }
  return nullptr;
}
// Beside a button of the HUD's bottom row: the fingertip on its right edge (its left edge for a
// hand that comes from the left), the hand hanging down away from it.
glm::vec2 BesideControl(const leaf::GameObject* control, bool left) {
  const auto* rect = control ? control->GetComponent<leaf::RectTransform>() : nullptr;
  if (!rect) return {0, 0};
  const leaf::ScreenRect b = rect->ScreenBounds();
  // A button at x 20 and 100 wide gives x 28 for a hand from the left and x 112 otherwise, both a
  // little inside its edge and at half its height.
  return {left ? b.x + b.width * 0.08f : b.x + b.width * 0.92f, b.y + b.height * 0.5f};
}

// The prompt a window stands over the room while it waits for a tap (placing, building, moving):
// the "Hint" over its way back, when that is up.
leaf::GameObject* WindowHint() {
  const auto* w = Windows();
  if (!w) return nullptr;
  leaf::GameObject* controls[] = {w->Plants ? w->Plants->_cancelPlantButton.Get() : nullptr,
                                  w->Building ? w->Building->_cancelButton.Get() : nullptr,
                                  w->PlantView ? w->PlantView->_cancelMoveButton.Get() : nullptr};
  for (leaf::GameObject* c : controls) {
    // The cancel control decides whether the hint counts. The hint's own active state is not
    // looked at, because SpeakForNow switches it off and must still find it in the next frame.
    if (!c || !c->activeInHierarchy()) continue;
    for (size_t i = 0; i < c->childCount(); ++i)
      if (c->child(i)->name() == "Hint") return c->child(i);
  }
  return nullptr;
}
// The first bubble of that kind not yet tapped.
leaf::GameObject* NextBubble(bool gold) {
  GameWindow* hud = Interface::Hud();
  leaf::GameObject* root = hud ? hud->_rewardRoot.Get() : nullptr;
  for (size_t i = 0; root && i < root->childCount(); ++i) {
    leaf::GameObject* o = root->child(i);
    if (o->destroying()) continue;
    const RewardBubble* b = gold ? static_cast<const RewardBubble*>(o->GetComponent<GoldReward>())
                                 : static_cast<const RewardBubble*>(o->GetComponent<LikeReward>());
    // A tapped bubble may stay in the list for a while, so _collected is checked too; otherwise
    // the hand would go on pointing at one already taken.
    if (b && !b->_collected) return o;
  }
  return nullptr;
}

}  // namespace

// ---- lifecycle ----

void TutorialWindow::OnCreate() {
  Analytics::OnGoldCollected.Add(this, &TutorialWindow::OnGoldCollected);
  Analytics::OnLikesCollected.Add(this, &TutorialWindow::OnLikeCollected);
}

void TutorialWindow::OnDestroy() {
  Analytics::OnGoldCollected.Remove(this, &TutorialWindow::OnGoldCollected);
  Analytics::OnLikesCollected.Remove(this, &TutorialWindow::OnLikeCollected);
}

void TutorialWindow::Show() {
  // A negative step marks a finished tutorial, and the window then stays shut. Otherwise running_
  // is set before the script starts, which lets OnLateUpdate keep the banner's words current from
  // then on.
  if (Saves::TutorialStep() < 0) return;
  WindowCore::Show();
  running_ = true;
  StartRoutine(Script());
}

void TutorialWindow::Restart() {
  // The old script is stopped before anything is put back, so it cannot lock a window or place a
  // hand again during the clean-up. The window's hint, the hand, the bar, the flags and the locks
  // are then reset, since the stopped stage will not reach its own lines that undo them.
  StopAllRoutines();
  running_ = false;
  RestoreWindowHint();
  DestroyHand();
  DestroyBar();
  if (leaf::GameObject* h = _tutorialHand.Get()) h->SetActive(false);
  flags_ = {};
  Unlock();
  if (Saves::TutorialStep() < 0) {
    prompt_key_.clear();
    if (PromtHolder* p = PromtHolder::Instance()) p->Hide(true);
    WindowCore::Hide();
    return;
  }
  // The new run's first camera move jumps instead of gliding, as the view may be far from the
  // stored step's point.
  force_camera_ = true;
  Show();
}

void TutorialWindow::OnGoldCollected(int32_t gold) {
  leaf::Log::Info("gold_collected{}", gold);
}

void TutorialWindow::OnLikeCollected(int32_t gold) {
  leaf::Log::Info("like_collected{}", gold);
  // Stage 3 polls this flag. It clears it when it puts the hand on a like, so that just a like
  // taken after that moment moves the stage on.
  FirstLikeCollected = true;
}

// ---- common actions ----

void TutorialWindow::Prompt(int k, bool show) {
  if (k < 0 || k >= static_cast<int>(localizedKeys.size())) return;
  // With show false the words change but a hidden banner stays hidden. An index outside
  // localizedKeys changes nothing at all.
  Say(localizedKeys[static_cast<size_t>(k)]);
  if (PromtHolder* p = PromtHolder::Instance(); p && show) p->Hide(false);
}

void TutorialWindow::Say(const std::string& key) {
  // The guide's words are kept here even when a window's prompt has the banner for now;
  // SpeakForNow returns to them once that prompt is gone.
  action_key_ = key;
  SpeakForNow();
}

void TutorialWindow::OnLateUpdate() {
  if (running_) SpeakForNow();
}

// One instruction at a time: while a window's prompt stands over the room, the banner says that
// and the window's own box steps aside; otherwise the banner says the guide's step.
void TutorialWindow::SpeakForNow() {
  PromtHolder* banner = PromtHolder::Instance();
  // A hint is looked for just while the banner shows. When the banner is hidden, hint is null and
  // the window gets its own box back, so the instruction is not lost from both places.
  leaf::GameObject* hint = banner && banner->Showing() ? WindowHint() : nullptr;
  // The search includes inactive objects, since the hint has been switched off since the frame it
  // was taken over. A label with an empty key has nothing to say, so its hint is left alone.
  const LocalizedLabel* own = hint ? hint->GetComponentInChildren<LocalizedLabel>(true) : nullptr;
  if (own && own->key.empty()) hint = nullptr, own = nullptr;
  // The swap is done when the hint changes, not each frame. The earlier box is restored first, so
  // going straight from one window's prompt to another's does not leave the first one hidden.
  if (hint != window_hint_.Get()) {
    RestoreWindowHint();
    if (hint) hint->SetActive(false);
    window_hint_ = hint;
  }
  const std::string table =
      own ? own->table : (banner ? banner->stringTableCollectionName : std::string());
  const std::string key = own ? own->key : action_key_;
  // This runs every frame, so the banner is redrawn just for a new text. The table is compared
  // with the key because a window's label may use the same key in another table.
  if (key.empty() || (key == prompt_key_ && table == prompt_table_)) return;
  prompt_key_ = key;
  prompt_table_ = table;
  if (banner) banner->Redraw(table, key);
}

void TutorialWindow::RestoreWindowHint() {
  if (leaf::GameObject* h = window_hint_.Get()) h->SetActive(true);
  window_hint_ = nullptr;
}

void TutorialWindow::Camera(int k) {
  if (k < 0 || k >= static_cast<int>(_cameraPoint.size())) return;
  // The first view is the room's own start on every screen (a new player's first frame makes do
  // without the fitting); the later ones are fitted to the screen.
  const leaf::GameObject* point = _cameraPoint[static_cast<size_t>(k)].Get();
  // The first move after a start or restart takes no time; the following ones take half a second,
  // as the flag is cleared below.
  const float seconds = force_camera_ ? 0.0f : 0.5f;
  if (k == 0) {
    if (CameraManager* c = CameraManager::Instance()) c->MoveToPoint(point, seconds);
  } else {
    FittedCamera(point, k, seconds);
  }
  LastCameraPoint = _cameraPoint[static_cast<size_t>(k)];
  force_camera_ = false;
}

leaf::GameObject* TutorialWindow::SpawnHand(glm::vec2 screen, const std::string& target) {
  // One hand at a time: the former goes before the new one is made, together with its target name
  // and bubble. Callers that need hand_bubble_ must therefore set it after this call, as
  // PointAtNextBubble does.
  DestroyHand();
  leaf::GameObject* o =
      leaf::Resources::Instantiate("Prefabs/Interface/TutorialHand", &gameObject());
  if (!o) return nullptr;
  if (auto* h = o->GetComponent<TutorialHand>()) {
    h->screenPoint = screen;
    // Placed right after its point is set, so it does not wait for its own update to get there.
    h->Place();
  }
  hand_ = o;
  hand_target_ = target;
  return o;
}

leaf::GameObject* TutorialWindow::SpawnHand(leaf::GameObject* under, const std::string& target) {
  auto* rect = under ? under->GetComponent<leaf::RectTransform>() : nullptr;
  leaf::GameObject* o = SpawnHand(rect ? TutorialHand::Under(*rect) : glm::vec2{0, 0}, target);
  if (TutorialHand* h = o ? o->GetComponent<TutorialHand>() : nullptr) {
    // The screen point given above is a start; with under set, Place works it out again each frame
    // from the control's present bounds. Without a rectangle under is null and the hand stays at
    // the corner point (0, 0).
    h->under = rect;
    h->Place();
  }
  return o;
}

leaf::GameObject* TutorialWindow::SpawnHand(glm::vec3 world, const std::string& target) {
  DestroyHand();
  leaf::GameObject* o =
      leaf::Resources::Instantiate("Prefabs/Interface/TutorialHand", &gameObject());
  if (!o) return nullptr;
  if (auto* h = o->GetComponent<TutorialHand>()) {
    h->world = true;
    h->worldPoint = world;
    h->Place();
  }
  hand_ = o;
  hand_target_ = target;
  return o;
}

void TutorialWindow::HandAtBuildButton() {
  BuildingWindow* b = Builder();
  if (!b) return;
  leaf::GameObject* button = _buildingHandPoint ? _buildingHandPoint.Get() : b->_showButton.Get();
  leaf::GameObject* o = SpawnHand(button, "buildingHandPoint");
  TutorialHand* h = o ? o->GetComponent<TutorialHand>() : nullptr;
  if (!h) return;
  // Upright, the hand lies on the button's face, up and left of its middle: from its side it
  // stood between two of the round buttons, and either could have been meant. Turned, they stand
  // in a column at the screen's right edge, and the hand comes from the left.
  h->onControl = [](const leaf::RectTransform& control, bool& flipped) {
    flipped = layout::LandscapeAround(control);
    // For a button at (100, 200) that is 80 by 80, the upright hand goes to (136, 220), and the
    // flipped one to (106.4, 240), just inside the left edge.
    const leaf::ScreenRect r = control.ScreenBounds();
    return flipped ? glm::vec2{r.x + r.width * 0.08f, r.y + r.height * 0.5f}
                   : glm::vec2{r.x + r.width * 0.45f, r.y + r.height * 0.25f};
  };
  // SpawnHand has already placed the hand by the usual rule, under the lower edge; this moves it
  // to the new spot within the same frame.
  h->Place();
}

void TutorialWindow::DestroyHand() {
  if (leaf::GameObject* h = hand_.Get()) leaf::GameObject::Destroy(h);
  // The references are cleared at once, though the object itself lives until the frame ends: the
  // stages test hand_ in the same pass to decide whether a new hand is due.
  hand_ = nullptr;
  hand_bubble_ = nullptr;
  hand_target_.clear();
}

void TutorialWindow::PointAtNextBubble(bool gold) {
  leaf::GameObject* next = NextBubble(gold);
  // Called once a frame, so the hand is left alone while its bubble is still the next one; making
  // it anew each time would restart it for nothing.
  if (next && hand_ && next == hand_bubble_.Get()) return;
  if (!next) {
    // With no bubble left, a hand is removed if it was on one. The name's beginning is tested too,
    // because stage 3 puts its first hands on rewards without setting hand_bubble_. A hand on a
    // button or a shelf is kept.
    if (hand_bubble_ || (hand_ && hand_target_.rfind("Game/rewards/", 0) == 0)) DestroyHand();
    return;
  }
  leaf::GameObject* o = SpawnHand(next, gold ? "Game/rewards/gold" : "Game/rewards/likes");
  if (TutorialHand* h = o ? o->GetComponent<TutorialHand>() : nullptr) {
    h->onControl = [](const leaf::RectTransform& bubble, bool& flipped) {
      flipped = false;
      return bubble.ScreenCenter();
    };
    h->Place();
  }
  // Set last, since SpawnHand clears it by way of DestroyHand.
  hand_bubble_ = next;
}

StatusBar* TutorialWindow::statusBar() const {
  leaf::GameObject* b = bar_.Get();
  return b ? b->GetComponent<StatusBar>() : nullptr;
}

void TutorialWindow::MakeBar(int32_t max) {
  DestroyBar();
  PromtHolder* banner = PromtHolder::Instance();
  leaf::GameObject* o = leaf::Resources::Instantiate(
      "Prefabs/Interface/StatusBar", banner ? &banner->gameObject() : &gameObject());
  if (!o) return;
  if (auto* r = o->GetComponent<leaf::RectTransform>()) {
    // Anchored to the parent's bottom middle by its own top edge, so the offset leaves a gap of 20
    // units between the two.
    r->anchorMin = r->anchorMax = {0.5f, 0.0f};
    r->pivot = {0.5f, 1.0f};
    r->anchoredPosition = {0.0f, -20.0f};  // under the banner
  }
  bar_ = o;
  if (StatusBar* s = statusBar()) s->Set(max);
}

void TutorialWindow::DestroyBar() {
  if (leaf::GameObject* b = bar_.Get()) leaf::GameObject::Destroy(b);
  bar_ = nullptr;
}

void TutorialWindow::LockAll(bool locked) {
  // The plant view is not among these, so stage 2 can lock the other three and still have the
  // player open a plant.
  for (WindowCore* w : {static_cast<WindowCore*>(Shop()), static_cast<WindowCore*>(Builder()),
                        static_cast<WindowCore*>(TasksW())})
    if (w) w->CantOpen = locked;
}

void TutorialWindow::ShowButtons() {
  Interface::ShowShopButtons(true);
}

void TutorialWindow::TouchesActive(bool on) {
  if (CameraManager* c = CameraManager::Instance()) c->TouchesActive = on;
}

void TutorialWindow::StepEvent() {
  Analytics::OnTutorialStep.Raise(Saves::TutorialStep());
}

void TutorialWindow::Unlock() {
  LockAll(false);
  for (WindowCore* w : {static_cast<WindowCore*>(Shop()), static_cast<WindowCore*>(Builder()),
                        static_cast<WindowCore*>(TasksW()), static_cast<WindowCore*>(View())})
    if (w) w->CantClose = false;
  if (PlantViewWindow* v = View()) v->CantInteractWithPlant = false;
  TouchesActive(true);
  // Every show button back, unless a window of the three is up and hides them.
  const bool shop_up = IsOpen(Shop()) || IsOpen(Builder()) || IsOpen(TasksW()) || IsOpen(View());
  if (!shop_up) ShowButtons();
}

void TutorialWindow::RedrawPlantsBars(bool tutorial) {
  Map* map = Map::Instance();
  if (!map) return;
  for (Plant* p : map->GetComponentsInChildren<Plant>(true))
    p->SetUpgradeProgressPoint(tutorial);
}

// ---- the script ----

leaf::Routine TutorialWindow::Script() {
  DestroyHand();
  force_camera_ = true;
  // The window starts with the interface, before the room is built: the first stage begins in
  // the frame the room is there. The stages' own waits each end their frame (WaitUntil).
  co_await leaf::Until([] { return CurrentLevel() != nullptr; });
  // Stage 0 ends by storing 1, so a new player falls straight into the loop below, while a restart
  // at a later step skips it.
  if (Saves::TutorialStep() == 0) co_await Stage0();
  // Each stage ends by storing the next one; the last leads to the finish with its own number.
  for (bool more = true; more;) {
    switch (Saves::TutorialStep()) {
      case 1:
        co_await Stage1();
        break;
      case 2:
        co_await Stage2();
        break;
      case 3:
        co_await Stage3();
        break;
      case 4:
        co_await Stage4();
        break;
      case 5:
        co_await Stage5();
        more = false;
        break;
      default:
        more = false;
        break;
    }
  }
  // The finish, after stage 5 or at once for a stored step past it.
  StepEvent();
  Saves::TutorialStep() = -1;
  Analytics::OnTutorialComplete.Raise();
  running_ = false;
  RestoreWindowHint();
  WindowCore::Hide();
}

leaf::Routine TutorialWindow::Stage0() {
  RedrawPlantsBars(true);
  Prompt(0);
  // The prompt is already up during this wait; what is held back is the start event, the hiding of
  // the other two buttons and the hand.
  co_await leaf::WaitUntil([] { return leaf::AnalyticsSdk::Instance() != nullptr; });
  Analytics::OnTutorialStart.Raise();
  if (BuildingWindow* b = Builder()) b->ShowButton(false);
  if (TasksWindow* t = TasksW()) t->ShowButton(false);
  Camera(0);
  if (leaf::GameObject* h = _tutorialHand.Get()) h->SetActive(true);
  co_await leaf::WaitUntil([] { return IsOpen(Shop()); });
  if (leaf::GameObject* h = _tutorialHand.Get()) h->SetActive(false);
  Say("tutorial_buy_plant");
  co_await leaf::Wait(0.1);
  if (PlantsWindow* s = Shop())
    SpawnHand(ItemButton(s->_itemsRoot.Get(), 0), "Plants/items/0/buyButton");
  Level* level = CurrentLevel();
  // Held as a reference, not a pointer, as the waits below last many frames. Each of them also
  // passes when the spot is gone, so the script does not hang on it.
  leaf::Ref<PlantZone> zone = level ? level->FirstZone() : nullptr;
  // A shop opened by a tap on the spot itself plants it there at once.
  co_await leaf::WaitUntil([zone] {
    PlantsWindow* s = Shop();
    PlantZone* z = zone.Get();
    return (s && Active(s->_cancelPlantButton)) || !z || z->PlantInside.present();
  });
  // Skipped when the plant is already in place, so no hand points at a spot that is filled.
  if (PlantZone* z = zone.Get(); z && !z->PlantInside.present())
    SpawnHand(z->PlantRoot() ? z->PlantRoot()->transform().position() : z->transform().position(),
              "Level/Racks/0/Zones/0");
  co_await leaf::WaitUntil([zone] {
    PlantZone* z = zone.Get();
    return !z || z->PlantInside.present();
  });
  DestroyHand();
  RedrawPlantsBars(true);
  if (PlantsWindow* s = Shop()) {
    s->ForceHide();
    s->ShowButton(true);
  }
  if (BuildingWindow* b = Builder()) b->ShowButton(false);
  if (TasksWindow* t = TasksW()) t->ShowButton(false);
  // The event goes out before the next number is stored, so it carries the stage just done, here
  // 0. The following stages keep the same order.
  StepEvent();
  Saves::TutorialStep() = 1;
}

leaf::Routine TutorialWindow::Stage1() {
  RedrawPlantsBars(true);
  Prompt(1);
  Camera(1);
  if (BuildingWindow* b = Builder()) b->ShowButton(true);
  // With the shop locked, the camera's touches off and the building window unable to close, the
  // way on is the build button the hand points at. The locks are undone after the shelf stands.
  if (PlantsWindow* s = Shop()) s->CantOpen = true;
  TouchesActive(false);
  if (BuildingWindow* b = Builder()) b->CantClose = true;
  HandAtBuildButton();
  co_await leaf::WaitUntil([] { return IsOpen(Builder()); });
  DestroyHand();
  Say("tutorial_buy_shelf");
  co_await leaf::Wait(0.05);
  if (BuildingWindow* b = Builder())
    SpawnHand(ItemButton(b->_itemsRoot.Get(), 0), "Building/items/0/buyButton");
  // The cancel button comes up once an item is picked and waits for its place, so the hand can
  // leave the list and go to the shelf's spot in the room.
  co_await leaf::WaitUntil([] { return Builder() && Builder()->CancelButtonActive(); });
  Shelf* shelf = ShelfOf(0, 1);
  if (shelf) SpawnHand(shelf->transform().position(), "Level/Racks/0/Shelves/1");
  leaf::Ref<Shelf> target = shelf;
  // A missing shelf ends the wait at once, and a shelf already built passes it in the first test.
  co_await leaf::WaitUntil([target] { return !target || Built(target.Get()); });
  DestroyHand();
  if (PlantsWindow* s = Shop()) s->CantOpen = false;
  // ForceHide is called with CantClose still set; stage 4, which uses plain Hide, clears the flag
  // first.
  if (BuildingWindow* b = Builder()) b->ForceHide();
  ShowButtons();
  TouchesActive(true);
  if (BuildingWindow* b = Builder()) b->CantClose = false;
  if (PromtHolder* p = PromtHolder::Instance()) p->Hide(true);
  StepEvent();
  Saves::TutorialStep() = 2;
}

leaf::Routine TutorialWindow::Stage2() {
  RedrawPlantsBars(true);
  Prompt(2);
  Camera(1);
  ShowButtons();
  // The three windows stay shut through this stage. CantClose on the plant view is set before it
  // opens, so once open it stays until the upgrade has begun.
  LockAll(true);
  if (PlantViewWindow* v = View()) {
    v->CantClose = true;
    v->CantInteractWithPlant = true;
  }
  co_await leaf::Wait(0.1);
  Level* level = CurrentLevel();
  leaf::Ref<PlantZone> zone = level ? level->FirstZone() : nullptr;
  // The fingertip on the young plant's upper right: the hand hangs down and right of it, so the
  // plant to tap stays in sight.
  if (PlantZone* z = zone.Get())
    SpawnHand(z->transform().position() + glm::vec3(0.1f, 0.2f, 0), "Level/Racks/0/Zones/0/Plant");
  co_await leaf::WaitUntil([] { return IsOpen(View()); });
  DestroyHand();
  Say("tutorial_upgrade");
  if (PlantViewWindow* v = View())
    SpawnHand(
        _upgradePlantHandPoint ? _upgradePlantHandPoint.Get() : &v->_upgradeButton->gameObject(),
        "upgradePlantHandPoint");
  // Passes when the upgrade's timer runs or the plant has reached level 2, so a restart with the
  // upgrade already bought does not ask for it again. A plant that is gone passes too.
  co_await leaf::WaitUntil([zone] {
    PlantZone* z = zone.Get();
    const Plant* p = z ? z->PlantInside.Get() : nullptr;
    return !p || p->Level >= 2 || p->IsActiveUpgradeTimer();
  });
  DestroyHand();
  Say("tutorial_close");
  RedrawPlantsBars(true);
  StepEvent();
  // Closing is allowed before the pause, so a player who leaves within two seconds never gets the
  // hand; it comes to the back control just for one still looking at the plant.
  if (PlantViewWindow* v = View()) v->CantClose = false;
  co_await leaf::Wait(2.0);
  if (PlantViewWindow* v = View(); v && v->Opened())
    if (leaf::GameObject* back = v->BackPosition()) SpawnHand(back, "backPosition");
  co_await leaf::WaitWhile([] { return IsOpen(View()); });
  DestroyHand();
  // Stored after the view is closed, though the event went out earlier: a restart in between runs
  // stage 2 again.
  Saves::TutorialStep() = 3;
  if (PromtHolder* p = PromtHolder::Instance()) p->Hide(true);
  LockAll(false);
  if (PlantViewWindow* v = View()) v->CantInteractWithPlant = false;
}

leaf::Routine TutorialWindow::Stage3() {
  RedrawPlantsBars(true);
  Prompt(3);
  if (GameWindow* hud = Interface::Hud()) hud->ShowRewardIcons(true);
  Camera(1);
  ShowButtons();
  leaf::Ref<Shelf> shelf = ShelfOf(0, 2);
  co_await leaf::Wait(1.0);
  const auto& buildings = Configuration::Data().Buildings;
  // The first building is the shelf on sale, and its price is both the bar's full mark and the
  // amount to reach. With no buildings configured it is 0 and the likes suffice at once.
  const int32_t shelf_price = buildings.empty() ? 0 : buildings[0].Price;
  MakeBar(shelf_price);
  flags_ = {};
  // One pass a frame until the likes cover the shelf. The flags open the steps in order: first a
  // gold coin, then the second plant, then the first like, then the remaining likes. A step whose
  // flag is set is passed over, and enough likes end the loop whatever step it is at.
  for (;;) {
    if (Saves::TutorialStep() != 3) break;
    if (StatusBar* bar = statusBar()) {
      bar->UpdateValue(Saves::Likes());
      if (bar->IsComleted()) {
        DestroyHand();
        break;
      }
    } else if (Saves::Likes() >= shelf_price) {
      DestroyHand();
      break;
    }
    GameWindow* hud = Interface::Hud();
    if (!flags_.isGoldTutorialComplete) {
      GoldReward* g = hud ? hud->GetGoldReward() : nullptr;
      if (hand_) {
        // A hand with no gold reward left to point at means the coin was taken. The shop opens
        // again here; the building and tasks windows wait for the second plant.
        if (!g) {
          DestroyHand();
          flags_.isGoldTutorialComplete = true;
          if (PlantsWindow* s = Shop()) s->CantOpen = false;
        }
      } else if (g) {
        if (auto* r = g->GetComponent<leaf::RectTransform>())
          SpawnHand(r->ScreenCenter(), "Game/rewards/gold");
        LockAll(true);
        TouchesActive(false);
      }
    }
    // Short of the second plant's price the player goes on collecting, the hand on the next coin.
    if (flags_.isGoldTutorialComplete && Saves::Gold() < 30 && !flags_.isSecondPlantComplete) {
      Say("tutorial_3");
      PointAtNextBubble(true);
    }
    if (flags_.isGoldTutorialComplete && Saves::Gold() >= 30 && !flags_.isSecondPlantComplete) {
      PlantsWindow* s = Shop();
      // The coin hand must go first, as the test for !hand_ below lets the hand onto the shop's
      // button. At 29 gold it is still on a coin; at 30 it moves to the button.
      if (hand_bubble_) DestroyHand();
      Say(IsOpen(s) ? "tutorial_buy_plant" : "tutorial_second_plant");
      if (!hand_ && !IsOpen(s)) {
        if (s)
          SpawnHand(
              BesideControl(_plantsHandPoint ? _plantsHandPoint.Get() : s->_showButton.Get(), true),
              "plantsHandPoint");
        if (TutorialHand* h = hand_ ? hand_->GetComponent<TutorialHand>() : nullptr)
          h->flipped = true;
        if (s) s->CantClose = true;
      }
      if (hand_ && IsOpen(s) && !flags_.isSecondPlantChoose) {
        // The list gets a moment to fill before its second button is looked up. The shop is asked
        // for again after the wait, and the flag keeps this from being done twice.
        co_await leaf::Wait(0.1);
        DestroyHand();
        if (PlantsWindow* shop = Shop())
          SpawnHand(ItemButton(shop->_itemsRoot.Get(), 1), "Plants/items/1/buyButton");
        flags_.isSecondPlantChoose = true;
      }
      // Either sign will do: a plant picked and waiting for its spot, or two plants already
      // standing, as when the shop was opened from the spot itself.
      if (s && (Active(s->_cancelPlantButton) || PlantCount() >= 2) &&
          !flags_.isSecondPlantComplete) {
        DestroyHand();
        s->CantClose = false;
        if (BuildingWindow* b = Builder()) b->CantOpen = false;
        if (TasksWindow* t = TasksW()) t->CantOpen = false;
        if (PlantViewWindow* v = View()) v->CantInteractWithPlant = false;
        flags_.isSecondPlantComplete = true;
      }
    }
    PlantsWindow* s = Shop();
    if (flags_.isSecondPlantComplete && !flags_.isLikeTutorialComplete &&
        !(s && Active(s->_cancelPlantButton))) {
      LikeReward* l = hud ? hud->GetLikeReward() : nullptr;
      Say("tutorial_collect_likes");
      if (hand_) {
        leaf::Log::Info("Рука есть hand = {}", hand_->name());
        // The hand stays until a like is really collected. Then the touches and the windows,
        // locked since the coin and the like got their hands, come free together.
        if (FirstLikeCollected) {
          leaf::Log::Info("FirstLikeCollected = True");
          TouchesActive(true);
          LockAll(false);
          DestroyHand();
          flags_.isLikeTutorialComplete = true;
        }
      } else {
        leaf::Log::Info("На лайке нет руки hand = ");
        if (l) {
          if (auto* r = l->GetComponent<leaf::RectTransform>())
            SpawnHand(r->ScreenCenter(), "Game/rewards/likes");
          LockAll(true);
          // Cleared as the hand goes up, so a like collected earlier, say while the plant was
          // being bought, does not count for this step.
          FirstLikeCollected = false;
          leaf::Log::Info("Рисуем руку hand = {}", hand_ ? hand_->name() : std::string());
        }
      }
    }
    // The first like taken, the rest of the shelf's price is collected the same way.
    if (flags_.isLikeTutorialComplete && !(s && Active(s->_cancelPlantButton))) {
      Say("tutorial_likes_shelf");
      PointAtNextBubble(false);
    }
    co_await leaf::NextFrame();
  }
  Prompt(4, false);
  DestroyBar();
  // Asks the saved likes themselves, whatever ended the loop, so the hand does not go to the build
  // button before the shelf can be paid for.
  co_await leaf::WaitUntil([shelf_price] { return Saves::Likes() >= shelf_price; });
  HandAtBuildButton();
  if (PlantsWindow* p = Shop()) p->CantOpen = true;
  if (TasksWindow* t = TasksW()) t->CantOpen = true;
  if (BuildingWindow* b = Builder()) b->CantOpen = false;
  TouchesActive(false);
  co_await leaf::WaitUntil([] { return IsOpen(Builder()); });
  Say("tutorial_buy_shelf");
  if (BuildingWindow* b = Builder()) {
    SpawnHand(ItemButton(b->_itemsRoot.Get(), 0), "Building/items/0/buyButton");
    b->CantClose = true;
  }
  co_await leaf::WaitUntil([] { return Builder() && Builder()->CancelButtonActive(); });
  // Once the shelf is picked the window may close again; the wait below looks at the shelf alone.
  if (BuildingWindow* b = Builder()) b->CantClose = false;
  if (Shelf* sh = shelf.Get()) SpawnHand(sh->transform().position(), "Level/Racks/0/Shelves/2");
  co_await leaf::WaitUntil([shelf] { return !shelf || Built(shelf.Get()); });
  DestroyHand();
  if (PlantsWindow* p = Shop()) p->CantOpen = false;
  if (TasksWindow* t = TasksW()) t->CantOpen = false;
  if (PlantViewWindow* v = View()) v->CantInteractWithPlant = false;
  TouchesActive(true);
  if (PromtHolder* p = PromtHolder::Instance()) p->Hide(true);
  StepEvent();
  Saves::TutorialStep() = 4;
}

leaf::Routine TutorialWindow::Stage4() {
  RedrawPlantsBars(false);
  Prompt(5);
  if (Rack* r = RackAt(0)) r->RedrawBorders();
  if (GameWindow* hud = Interface::Hud()) hud->ShowRewardIcons(true);
  ShowButtons();
  Camera(2);
  const auto& buildings = Configuration::Data().Buildings;
  // The rack is the second building in the configuration. With fewer than two the price is 0, and
  // the wait for likes below passes at once.
  const int32_t rack_price = buildings.size() > 1 ? buildings[1].Price : 0;
  MakeBar(rack_price);
  while (Saves::TutorialStep() == 4) {
    StatusBar* bar = statusBar();
    // Without a bar the collecting hand is given up, and the wait on the price below does the
    // waiting.
    if (!bar) break;
    bar->UpdateValue(Saves::Likes());
    if (bar->IsComleted()) break;
    PointAtNextBubble(false);
    co_await leaf::NextFrame();
  }
  // The loop can end with the hand still on a bubble, which would stay there beside the next
  // prompt.
  if (hand_bubble_) DestroyHand();
  DestroyBar();
  Prompt(6, false);
  co_await leaf::WaitUntil([rack_price] { return Saves::Likes() >= rack_price; });
  if (PlantsWindow* p = Shop()) p->CantOpen = true;
  if (BuildingWindow* b = Builder()) b->CantClose = true;
  TouchesActive(false);
  HandAtBuildButton();
  co_await leaf::WaitUntil([] { return IsOpen(Builder()); });
  DestroyHand();
  Say("tutorial_buy_rack");
  co_await leaf::NextFrame();
  if (BuildingWindow* b = Builder())
    SpawnHand(ItemButton(b->_itemsRoot.Get(), 1), "Building/items/1/buyButton");
  co_await leaf::WaitUntil([] { return Builder() && Builder()->CancelButtonActive(); });
  leaf::Ref<Rack> rack = RackAt(1);
  if (Rack* r = rack.Get())
    SpawnHand(r->transform().position() + glm::vec3(0, 1.5f, 0), "Level/Racks/1");
  co_await leaf::WaitUntil([rack] { return !rack || rack->MyStatus == Rack::Status::Available; });
  DestroyHand();
  if (PlantsWindow* p = Shop()) p->CantOpen = false;
  // CantClose is lifted before Hide below, since here the window is closed in the ordinary way.
  if (BuildingWindow* b = Builder()) b->CantClose = false;
  TouchesActive(true);
  if (BuildingWindow* b = Builder()) b->Hide();
  if (PromtHolder* p = PromtHolder::Instance()) p->Hide(true);
  StepEvent();
  Saves::TutorialStep() = 5;
}

leaf::Routine TutorialWindow::Stage5() {
  if (GameWindow* hud = Interface::Hud()) hud->ShowRewardIcons(true);
  Prompt(7);
  ShowButtons();
  Camera(2);
  // Looks ten times a second for a locked shelf on the second rack. If all are unlocked, or there
  // is no such rack, it goes on at once. The stored step stays 5 meanwhile, so a restart comes
  // back to this wait.
  for (;;) {
    Rack* r = RackAt(1);
    bool locked = false;
    if (r)
      for (Shelf* s : r->Shelves())
        locked |= s->MyStatus == Shelf::Status::Locked;
    if (!locked) break;
    co_await leaf::Wait(0.1);
  }
  Prompt(8);
  // The room is the player's now: the last word goes after a while.
  if (PromtHolder* p = PromtHolder::Instance()) p->FadeAfter(6.0f);
  RedrawPlantsBars(false);
  if (CameraManager* c = CameraManager::Instance())
    // The whole room at the last, as home shows it: the last word fades away from over it.
    if (_cameraPoint.size() > 3) c->MoveToShow(_cameraPoint[3].Get(), Region(3), 0.5f, false);
}
