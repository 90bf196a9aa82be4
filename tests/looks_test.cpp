// The furnished room as the screens players hold show it: every camera point looks at the room
// only, and the bubbles keep a finger's size and never overlap.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "camera/camera_manager.hpp"
#include "content/room.hpp"
#include "game_fixture.hpp"
#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/touch_camera.hpp"
#include "platform/ui.hpp"
#include "platform/vector_art.hpp"
#include "state/saves.hpp"
#include "world/furniture.hpp"
#include "world/layers.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Saves;

struct Size {
  const char* name;
  int width, height;  // device pixels
  float ratio;        // device pixels a CSS pixel
};
constexpr Size kSizes[] = {{"390x844", 1170, 2532, 3},
                           {"844x390", 2532, 1170, 3},
                           {"320x568", 640, 1136, 2},
                           {"820x1180", 1640, 2360, 2},
                           {"1280x800", 1280, 800, 1}};
constexpr const char* kPoints[] = {"Start",  "FirstRack", "SecondRack",    "TwoRacks",
                                   "Stands", "Pendants",  "SunbeamCatcher"};

class LooksTest : public GameTest {
 protected:
  // Every rack, shelf and stand built, nothing bought or planted.
  Level* BuildEverything() {
    Level* level = Map::Instance()->CurrentLevel.Get();
    for (auto& r : level->Racks) {
      r->Unlock(false);
      for (Shelf* s : r->Shelves())
        s->Unlock(false);
    }
    for (auto& s : level->Stands)
      s->Unlock(false);
    Do("frames 2");
    return level;
  }
  // Every piece built, a grown plant of every type in every zone, every bubble up.
  void Furnish() {
    Level* level = BuildEverything();
    int n = 0;
    for (size_t r = 0; r < level->Racks.size(); ++r)
      for (int z = 0; z < 6; ++z)
        Place(n++, "Level/Racks/" + std::to_string(r) + "/Zones/" + std::to_string(z));
    for (size_t s = 0; s < level->Stands.size(); ++s)
      Place(n++, "Level/Stands/" + std::to_string(s) + "/Zone");
    Do("wait 16");
  }
  // Every piece built and every spot bought, nothing planted: the most spots a plant in hand
  // can be offered.
  void BuildAndBuyEverything() {
    Level* level = BuildEverything();
    for (auto& r : level->Racks)
      for (PlantZone* z : r->Zones())
        z->Unlock(false);
    for (auto& s : level->Stands)
      s->GetPlantZone()->Unlock(false);
  }
  // A finger anywhere on a 44 CSS px square round a spot's middle reaches that spot: on the
  // screen, over no control or counter, and the room's pick finds it, not a neighbour. Spots
  // wholly off the screen wait for a pan. Gives how many spots were in reach.
  int ExpectInReach(const std::vector<PlantZone*>& spots, float ratio) {
    Camera* cam = Camera::main();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    int in_reach = 0;
    for (PlantZone* z : spots) {
      const glm::vec3 c = cam->WorldToScreenPoint(CameraManager::TouchTarget(*z).centre);
      const float half = 22.0f * ratio;
      if (c.x + half < 0 || c.x - half > w || c.y + half < 0 || c.y - half > h) continue;
      ++in_reach;
      SCOPED_TRACE(z->gameObject().parent()->parent()->name() + " zone " + z->gameObject().name());
      for (float dx : {-half, 0.0f, half})
        for (float dy : {-half, 0.0f, half}) {
          const glm::vec2 at{c.x + dx, c.y + dy};
          if (!(at.x >= 0 && at.x <= w && at.y >= 0 && at.y <= h)) {
            ADD_FAILURE() << "cut by the screen's edge at " << dx << "," << dy;
            continue;
          }
          EXPECT_FALSE(UiSystem::IsOverUI(at)) << "under the interface at " << dx << "," << dy;
          RaycastHit hit;
          const bool picked = Physics::Raycast(cam->ScreenPointToRay(at), hit, Physics::kInfinity,
                                               1 << Layers::kPlantZones);
          EXPECT_TRUE(picked && hit.collider->gameObject().GetComponent<PlantZone>() == z)
              << "another spot or none at " << dx << "," << dy << ": "
              << (picked ? hit.collider->gameObject().name() + " of " +
                               hit.collider->gameObject().parent()->parent()->name()
                         : std::string("nothing"));
        }
    }
    return in_reach;
  }
  // Every bubble up is a finger's size, and no two overlap.
  void ExpectBubblesApartAndTouchable(const Size& size) {
    struct Disc {
      glm::vec2 c;
      float r;
    };
    std::vector<Disc> discs;
    for (size_t i = 0; i < GameWindow::Instance()->_rewardRoot->childCount(); ++i) {
      const GameObject* o = GameWindow::Instance()->_rewardRoot->child(i);
      if (o->destroying()) continue;
      const ScreenRect b = o->GetComponent<RectTransform>()->ScreenBounds();
      EXPECT_GE(std::min(b.width, b.height), 44.0f * size.ratio - 0.5f) << "a finger's size";
      EXPECT_TRUE(b.x >= 0 && b.x + b.width <= static_cast<float>(Screen::width()))
          << "pushed off the screen's side, out of a finger's reach, at x " << b.x;
      discs.push_back({{b.x + b.width / 2, b.y + b.height / 2}, std::min(b.width, b.height) / 2});
    }
    EXPECT_GE(discs.size(), 18u) << "the plants' and racks' bubbles and hearts";
    for (size_t i = 0; i < discs.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        EXPECT_GE(glm::length(discs[i].c - discs[j].c), discs[i].r + discs[j].r - 1.0f)
            << "bubbles " << j << " and " << i << " overlap";
  }
  void Place(int k, const std::string& zone) {
    Do("debug place Plant_" + std::to_string(k % 9) + " " + zone + "\ndebug level " + zone +
       "/Plant 5");
  }
};

TEST_F(LooksTest, EveryCameraPointShowsOnlyTheRoomAndBubblesStayApartAndTouchable) {
  Furnish();
  const TouchCameraController* controller =
      Camera::main()->GetComponentInParent<TouchCameraController>();
  ASSERT_TRUE(controller);
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    Screen::SetSize(size.width, size.height);
    Screen::SetPixelRatio(size.ratio);
    for (const char* point : kPoints) {
      Do(std::string("debug focus ") + point + "\nframes 1");
      EXPECT_TRUE(controller->ShowsOnlyRoom()) << point;
    }
    // At home, then as far out as the wheel zooms: the bubbles crowd most there.
    for (const bool widest : {false, true}) {
      SCOPED_TRACE(widest ? "widest zoom" : "home");
      Do("debug focus Start\nframes 2");
      const float home = Camera::main()->fieldOfView();
      if (widest) {
        for (int i = 0; i < 40; ++i)
          Do("wheel 540 1100 400");
        EXPECT_GE(Camera::main()->fieldOfView(), home) << "the wheel zoomed in";
      }
      Do("frames 2");
      ExpectBubblesApartAndTouchable(size);
    }
  }

  // In the room itself, whatever the screen: every grown plant on a rack stays under the shelf
  // above it and clear of the rack's posts.
  for (auto& rack : Map::Instance()->CurrentLevel->Racks) {
    std::vector<WorldBox> posts;
    for (auto& post : rack->_rackBordersToHide)
      if (const Shape* p = post.Get()) posts.push_back(WorldBounds(p->gameObject()));
    ASSERT_FALSE(posts.empty());
    for (size_t z = 0; z < rack->Zones().size(); ++z) {
      SCOPED_TRACE(rack->gameObject().name() + " zone " + std::to_string(z));
      const Plant* plant = rack->Zones()[z]->PlantInside.Get();
      ASSERT_NE(plant, nullptr);
      const WorldBox b = WorldBounds(plant->gameObject());
      const auto& shelves = rack->Shelves();
      const auto on =
          std::find(shelves.begin(), shelves.end(), rack->Zones()[z]->_ownerShelf.Get());
      ASSERT_TRUE(on != shelves.end() && on + 1 != shelves.end());
      const WorldBox above = WorldBounds(*on[1]->_availableObject);
      EXPECT_LT(b.max.y, above.min.y) << "into the shelf above";
      for (const WorldBox& post : posts)
        EXPECT_TRUE(b.max.x <= post.min.x || b.min.x >= post.max.x) << "through a post";
    }
  }
}

// Placing a bought plant and moving one: the camera comes near enough that every spot offered is
// a finger's size to touch, all of them in view where the screen has room for them at that size,
// and goes back where it was after.
// However the player pans and pinches, the furnished wall fills the screen: no side shows more
// than a quarter of the screen of empty wall (or than home itself shows on a tall phone).
TEST_F(LooksTest, PansAndPinchesNeverShowMuchEmptyWall) {
  const TouchCameraController* controller =
      Camera::main()->GetComponentInParent<TouchCameraController>();
  ASSERT_TRUE(controller);
  const char* gestures[] = {
      "drag 540 1000 1040 1000 0.3", "drag 540 1000 40 1000 0.3", "drag 540 800 540 1400 0.3",
      "drag 540 1400 540 600 0.3",   "pinch 540 1000 2.5 0.3",    "pinch 200 700 1.6 0.3",
      "drag 540 1000 1040 1000 0.3", "drag 540 1000 40 1000 0.3", "drag 540 800 540 1400 0.3",
      "drag 540 1400 540 600 0.3",   "pinch 540 1000 0.3 0.3",    "wheel 540 1000 3000"};
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    Do("screen " + std::to_string(size.width) + " " + std::to_string(size.height) + " " +
       std::to_string(size.ratio) + "\ndebug focus Start\nwait 0.6");
    const glm::vec4 home = controller->EmptyMargins();
    for (int i = 0; i < 4; ++i)
      EXPECT_LE(home[i], std::max(CameraManager::kMostEmpty, controller->EmptyAllowance()[i]));
    for (const char* g : gestures) {
      SCOPED_TRACE(g);
      Do(std::string(g) + "\nframes 1");
      const glm::vec4 empty = controller->EmptyMargins();
      for (int i = 0; i < 4; ++i)
        EXPECT_LE(empty[i], controller->EmptyAllowance()[i] + 1e-3f) << "side " << i;
      EXPECT_TRUE(controller->ShowsOnlyRoom());
    }
  }
}

TEST_F(LooksTest, EverySpotOfferedInPlacementAndMoveIsAFingersSizeToTouch) {
  const TouchCameraController* controller =
      Camera::main()->GetComponentInParent<TouchCameraController>();
  CameraManager* camera = CameraManager::Instance();
  Level* level = Map::Instance()->CurrentLevel.Get();
  Plant probe;
  probe.MyType = world_enums::PlantType::Plant_0;
  const auto offered = [&] { return level->ZonesFor(probe); };
  Do("debug gold 1000000");
  for (const char* room : {"new", "everything bought"}) {
    SCOPED_TRACE(room);
    if (std::string(room) != "new") BuildAndBuyEverything();
    for (const Size& size : kSizes) {
      SCOPED_TRACE(size.name);
      Screen::SetSize(size.width, size.height);
      Screen::SetPixelRatio(size.ratio);
      Do("debug focus Start\nframes 1");
      const glm::vec3 home = camera->transform().position();
      Do("press Plants/showButton\nwait 1\npress Plants/items/0/buyButton\nwait 1");
      ASSERT_TRUE(camera->FramingSpots());
      EXPECT_TRUE(controller->ShowsOnlyRoom());
      const int n = static_cast<int>(offered().size());
      const int seen = ExpectInReach(offered(), size.ratio);
      // Only a phone upright lacks the width for all eight columns of a furnished wall at a
      // finger's size: the spots it leaves out are a pan away.
      if (size.width < size.height && size.width < 1500)
        EXPECT_GE(seen, std::min(n, 10));
      else
        EXPECT_EQ(seen, n);
      Do("press Plants/cancelPlantButton\nwait 1\npress Plants/Hide\nwait 1");
      EXPECT_FALSE(camera->FramingSpots());
      EXPECT_LT(glm::length(camera->transform().position() - home), 0.01f) << "back home";
    }
  }

  // Moving a plant: the spots it may go to, its own among them.
  Do("debug place Plant_0 Level/Racks/0/Zones/0\nwait 1");
  Plant* plant = level->Racks[0]->Zones()[0]->PlantInside.Get();
  ASSERT_NE(plant, nullptr);
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::string("move ") + size.name);
    Screen::SetSize(size.width, size.height);
    Screen::SetPixelRatio(size.ratio);
    Do("debug focus Start\nframes 1\ntap-world Level/Racks/0/Zones/0/Plant\nwait 1");
    Do("press PlantView/Move\nwait 1");
    ASSERT_TRUE(camera->FramingSpots());
    const int n = static_cast<int>(level->ZonesFor(*plant, true).size());
    const int seen = ExpectInReach(level->ZonesFor(*plant, true), size.ratio);
    EXPECT_GE(seen, std::min(n, 10));
    Do("press PlantView/CancelMove\nwait 1");
    EXPECT_FALSE(camera->FramingSpots());
  }
}

// A phone turned with a plant in hand: the spots are framed again for the screen it now has, and
// the way back leads to that screen's home, not the one the placement began at.
TEST_F(LooksTest, APhoneTurnedWhileAPlantIsInHandFramesItsSpotsForTheNewScreen) {
  CameraManager* camera = CameraManager::Instance();
  const TouchCameraController* controller =
      Camera::main()->GetComponentInParent<TouchCameraController>();
  Level* level = Map::Instance()->CurrentLevel.Get();
  Plant probe;
  probe.MyType = world_enums::PlantType::Plant_0;
  Do("debug gold 1000000");
  const Size& upright = kSizes[0];
  const Size& side = kSizes[1];
  for (bool to_side : {true, false}) {
    const Size& from = to_side ? upright : side;
    const Size& to = to_side ? side : upright;
    SCOPED_TRACE(std::string(from.name) + " to " + to.name);
    Screen::SetSize(from.width, from.height);
    Screen::SetPixelRatio(from.ratio);
    Do("debug focus Start\nframes 1\npress Plants/showButton\nwait 1\n"
       "press Plants/items/0/buyButton\nwait 1");
    ASSERT_TRUE(camera->FramingSpots());
    Do("screen " + std::to_string(to.width) + " " + std::to_string(to.height) + " " +
       std::to_string(static_cast<int>(to.ratio)) + "\nframes 1");
    EXPECT_TRUE(controller->ShowsOnlyRoom());
    const int n = static_cast<int>(level->ZonesFor(probe).size());
    EXPECT_EQ(ExpectInReach(level->ZonesFor(probe), to.ratio), n);
    Do("press Plants/cancelPlantButton\nwait 1");
    EXPECT_FALSE(camera->FramingSpots());
    const CameraManager::Pose home = camera->Home();
    EXPECT_LT(glm::length(camera->transform().position() - home.position), 0.01f)
        << "back at the home of the screen it has now";
    EXPECT_NEAR(Camera::main()->fieldOfView(), home.zoom, 0.01f);
    Do("press Plants/Hide\nwait 1");
  }
}

// Home, on every screen and after a phone turns: the whole furnished wall — racks, stands,
// pendants and the window up to its curtain rod — on the screen, clear of the counters and the
// buttons, and centred in what they leave; the camera still inside the room.
TEST_F(LooksTest, HomeShowsTheWholeFurnishedWallCentredOnEveryScreen) {
  Furnish();
  Level* level = Map::Instance()->CurrentLevel.Get();
  std::vector<const GameObject*> pieces;
  for (auto& r : level->Racks)
    pieces.push_back(r->_availableObject.Get());
  for (auto& s : level->Stands)
    pieces.push_back(s->MyType() == Stand::Type::Stand ? s->_availableObject.Get()
                                                       : s->_availableObject->Find("Basket"));
  const GameObject* window = Scene::Current().FindRoot("Map")->Find("Room/Window");
  ASSERT_TRUE(window);
  for (const char* part : {"Rod", "Sill", "Frame"})
    pieces.push_back(window->Find(part));
  const TouchCameraController* controller =
      Camera::main()->GetComponentInParent<TouchCameraController>();
  auto rect = [](const char* path) {
    return content::FindPath(path)->GetComponent<RectTransform>()->ScreenBounds();
  };
  for (bool turned : {false, true}) {
    for (const Size& size : kSizes) {
      SCOPED_TRACE(std::string(size.name) + (turned ? " turned" : ""));
      if (turned) {  // held the other way at home first: the camera follows the turn
        Screen::SetSize(size.height, size.width);
        Do("debug focus Start\nframes 1");
      }
      Screen::SetSize(size.width, size.height);
      Screen::SetPixelRatio(size.ratio);
      Do(turned ? "frames 2" : "debug focus Start\nframes 2");
      EXPECT_TRUE(controller->ShowsOnlyRoom());
      const ScreenRect counters = rect("Game/Safe/Counters");
      const ScreenRect shop = rect("Game/Safe/PlantsButton"), tasks = rect("Game/Safe/TasksButton");
      const bool side = size.width > size.height;
      // What the interface leaves of the screen: under the counters, beside or above the buttons.
      const float top = counters.y + counters.height;
      const float right = side ? std::min(shop.x, tasks.x) : static_cast<float>(size.width);
      const float bottom = side ? static_cast<float>(size.height) : std::min(shop.y, tasks.y);
      float lo = INFINITY, hi = -INFINITY, up = INFINITY, down = -INFINITY;
      for (const GameObject* piece : pieces) {
        ASSERT_TRUE(piece);
        // The piece itself, not the soft shadow it casts round it.
        WorldBox box;
        for (size_t i = 0; i < piece->childCount(); ++i)
          if (piece->child(i)->name().find("Shadow") == std::string::npos) {
            const WorldBox part = WorldBounds(*piece->child(i));
            if (!part.empty) {
              box.Add(part.min);
              box.Add(part.max);
            }
          }
        if (piece->childCount() == 0) box = WorldBounds(*piece);
        const ScreenRect b = ScreenBounds(box);
        SCOPED_TRACE(piece->name());
        EXPECT_GE(b.y, top - 1) << "under the counters";
        EXPECT_GE(b.x, -1.0f) << "off the left edge";
        EXPECT_LE(b.x + b.width, right + 1) << "under the buttons or off the right edge";
        EXPECT_LE(b.y + b.height, bottom + 1) << "under the buttons or off the bottom";
        lo = std::min(lo, b.x);
        hi = std::max(hi, b.x + b.width);
        up = std::min(up, b.y);
        down = std::max(down, b.y + b.height);
      }
      if (side) {
        // Centred in the clear part, to a twentieth of it.
        EXPECT_NEAR((lo + hi) * 0.5f, right * 0.5f, right * 0.05f);
        EXPECT_NEAR((up + down) * 0.5f, (top + bottom) * 0.5f, (bottom - top) * 0.05f);
      }
    }
  }
}

// An upgrade under way shows its ring over the plant, in the room and in the plant's view,
// whatever the screen: drawn, on the screen, clear of the counters and the view's sheet, and
// running down with the timer. The view close up shows no coins of spots for sale.
TEST_F(LooksTest, TheUpgradeRingShowsOverThePlantInItsViewAsInTheRoom) {
  Do("debug gold 1000000\ndebug place Plant_1 Level/Racks/0/Zones/2\nwait 1");
  const std::string plant_path = "Level/Racks/0/Zones/2/Plant";
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    Screen::SetSize(size.width, size.height);
    Screen::SetPixelRatio(size.ratio);
    Do("debug focus Start\ndebug level " + plant_path + " 2\nwait 1");
    Do("tap-world " + plant_path + "\nwait 1\npress PlantView/upgradeButton\nwait 1");
    Plant* plant = content::FindPath(plant_path)->GetComponent<Plant>();
    ASSERT_TRUE(plant->IsActiveUpgradeTimer());
    const ScreenRect counters =
        content::FindPath("Game/Safe/Counters")->GetComponent<RectTransform>()->ScreenBounds();
    auto expect_ring_shown = [&](const char* where) {
      SCOPED_TRACE(where);
      const GameObject* ring = plant->_upgradeProgressRoot.Get();
      ASSERT_TRUE(ring && ring->activeInHierarchy());
      const ScreenRect b = ring->GetComponent<RectTransform>()->ScreenBounds();
      EXPECT_GE(std::min(b.width, b.height), 23.0f * size.ratio) << "too small to read";
      EXPECT_GE(b.x, 0.0f);
      EXPECT_LE(b.x + b.width, static_cast<float>(size.width));
      EXPECT_GE(b.y, counters.y + counters.height) << "under the counters";
      // Its middle and round its rim: under no window, bubble or counter.
      const glm::vec2 mid{b.x + b.width * 0.5f, b.y + b.height * 0.5f};
      for (int k = -1; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        const glm::vec2 at =
            k < 0 ? mid : mid + glm::vec2(std::cos(a), std::sin(a)) * (b.width * 0.47f);
        // The bubbles are round: what covers is their disc, not the square a tap tests.
        const GameObject* rewards = GameWindow::Instance()->_rewardRoot.Get();
        const Graphic* over = UiSystem::RaycastTop(at);
        bool covered = over != nullptr;
        for (const GameObject* o = over ? &over->gameObject() : nullptr; o; o = o->parent())
          if (o == rewards) covered = false;
        for (size_t i = 0; rewards->activeInHierarchy() && i < rewards->childCount(); ++i) {
          const GameObject* bubble = rewards->child(i);
          if (bubble->destroying() || !bubble->activeSelf()) continue;
          const ScreenRect r = bubble->GetComponent<RectTransform>()->ScreenBounds();
          const glm::vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
          if (glm::length(at - c) < std::min(r.width, r.height) * 0.5f) covered = true;
        }
        EXPECT_FALSE(covered) << "covered at " << at.x << "," << at.y;
      }
    };
    expect_ring_shown("in the view");
    // Close up on the plant, the coins of the spots for sale round it would fill the view.
    const auto sale_marks = [] {
      int n = 0;
      for (PlantZone* z : Map::Instance()->CurrentLevel->Racks[0]->Zones())
        n += z->selectionShown() && z->_selection->drawing.get() == Drawings::Find("Spots/Sale");
      return n;
    };
    EXPECT_EQ(sale_marks(), 0) << "coins of spots for sale in the plant's view";
    const float full = plant->_upgradeProgressValue->fillAmount;
    // A tenth of the timer, whatever its authored length.
    Do("wait " + std::to_string(Configuration::Data().UpgradeTimer(plant->Level) / 10));
    EXPECT_LT(plant->_upgradeProgressValue->fillAmount, full - 0.05f) << "runs down";
    expect_ring_shown("in the view, later");
    Do("press PlantView/Back\nwait 1");
    expect_ring_shown("in the room");
    EXPECT_GT(sale_marks(), 0) << "the room shows its spots for sale again";
    plant->ForceUpgrade();
    Do("wait 1");
  }
}

// A player taps the bubbles of a furnished room one after another, where each was when they
// looked: every tap collects its bubble. Those that had stepped aside from one just collected
// stay put under the next finger rather than sliding back, and a tap never falls through to
// the plant behind.
TEST_F(LooksTest, BubblesTappedOneAfterAnotherAreEachCollected) {
  Furnish();
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    Screen::SetSize(size.width, size.height);
    Screen::SetPixelRatio(size.ratio);
    Do("debug focus Start\nwait 12");  // every plant's bubble up again
    struct Seen {
      glm::vec2 at;
      int32_t reward;
      bool gold;
      Ref<RewardBubble> bubble;
    };
    std::vector<Seen> seen;
    const GameObject* rewards = GameWindow::Instance()->_rewardRoot.Get();
    for (size_t i = 0; i < rewards->childCount(); ++i) {
      const GameObject* o = rewards->child(i);
      const RewardBubble* b = o->GetComponent<RewardBubble>();
      if (o->destroying() || !b || b->_collected) continue;
      const ScreenRect r = o->GetComponent<RectTransform>()->ScreenBounds();
      seen.push_back({{r.x + r.width * 0.5f, r.y + r.height * 0.5f},
                      b->_reward,
                      o->GetComponent<GoldReward>() != nullptr,
                      const_cast<RewardBubble*>(b)});
    }
    ASSERT_GE(seen.size(), 14u);
    const int32_t gold = Saves::Gold(), likes = Saves::Likes();
    int32_t want_gold = 0, want_likes = 0;
    for (const Seen& b : seen) {
      const glm::vec2 ref = b.at / Canvas::ScreenScale();  // taps are given in reference units
      Do("tap " + std::to_string(ref.x) + " " + std::to_string(ref.y) + "\nwait 0.3");
      (b.gold ? want_gold : want_likes) += b.reward;
      ASSERT_FALSE(State()["windows"]["PlantView"]) << "a tap went through to a plant";
    }
    Do("wait 1.1");
    EXPECT_EQ(Saves::Gold() - gold, want_gold);
    EXPECT_EQ(Saves::Likes() - likes, want_likes);
  }
}

// The building shop's shelf, over the room: every dashed shelf it offers shows whole with its
// price, on the screen and clear of the counters, on every screen.
TEST_F(LooksTest, BuildModeShowsEveryOfferedShelfWithItsPriceClearOfTheCounters) {
  Do("debug likes 100000");
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    Screen::SetSize(size.width, size.height);
    Screen::SetPixelRatio(size.ratio);
    Do("debug focus Start\nframes 1\npress Building/showButton\nwait 1");
    Do("press Building/items/0/buyButton\nwait 1");
    ASSERT_EQ(State()["Building"]["mode"], "build");
    const ScreenRect counters =
        content::FindPath("Game/Safe/Counters")->GetComponent<RectTransform>()->ScreenBounds();
    int offered = 0;
    for (Shelf* shelf : Map::Instance()->CurrentLevel->Racks[0]->Shelves()) {
      if (!shelf->selectionShown()) continue;
      ++offered;
      SCOPED_TRACE(shelf->gameObject().name());
      const ScreenRect ghost = ScreenBounds(WorldBounds(*shelf->_selectionObject));
      const ScreenRect tag =
          shelf->_selectionObject->Find("Tag")->GetComponent<RectTransform>()->ScreenBounds();
      for (const ScreenRect& r : {ghost, tag}) {
        EXPECT_GE(r.y, counters.y + counters.height) << "under the counters";
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.width, static_cast<float>(size.width));
        EXPECT_LE(r.y + r.height, static_cast<float>(size.height));
      }
    }
    EXPECT_GE(offered, 2) << "the rack's two unbuilt shelves";
    Do("press Building/cancelButton\nwait 1\npress Building/Hide\nwait 1");
  }
}

// The same for the stands and pendants the building shop offers: each whole with its price, on
// the screen and clear of the counters and the buttons, on every screen.
TEST_F(LooksTest, BuildModeShowsEveryOfferedStandWithItsPriceWhole) {
  Do("debug likes 100000");
  for (const Size& size : kSizes) {
    for (int item : {0, 1}) {  // the floor stand, the pendant
      SCOPED_TRACE(std::string(size.name) + (item ? " pendant" : " stand"));
      Screen::SetSize(size.width, size.height);
      Screen::SetPixelRatio(size.ratio);
      Do("debug focus Start\nframes 1\npress Building/showButton\nwait 1\npress Building/tabs/1\n"
         "frames 1\npress Building/items/" +
         std::to_string(item) + "/buyButton\nwait 1");
      ASSERT_EQ(State()["Building"]["mode"], "build");
      const ScreenRect counters =
          content::FindPath("Game/Safe/Counters")->GetComponent<RectTransform>()->ScreenBounds();
      const ScreenRect cancel = content::FindPath("Game/Windows/Building/Safe/cancelButton")
                                    ->GetComponent<RectTransform>()
                                    ->ScreenBounds();
      int offered = 0;
      for (auto& st : Map::Instance()->CurrentLevel->Stands) {
        if (!st->selectionShown()) continue;
        ++offered;
        const ScreenRect ghost = ScreenBounds(WorldBounds(*st->_lockedObject));
        const ScreenRect tag =
            st->_lockedObject->Find("Tag")->GetComponent<RectTransform>()->ScreenBounds();
        for (const ScreenRect& r : {ghost, tag}) {
          EXPECT_GE(r.y, counters.y + counters.height) << st->gameObject().name();
          EXPECT_GE(r.x, 0.0f) << st->gameObject().name();
          EXPECT_LE(r.x + r.width, static_cast<float>(size.width)) << st->gameObject().name();
          EXPECT_LE(r.y + r.height, static_cast<float>(size.height)) << st->gameObject().name();
          const bool under_cancel = r.x < cancel.x + cancel.width && cancel.x < r.x + r.width &&
                                    r.y < cancel.y + cancel.height && cancel.y < r.y + r.height;
          EXPECT_FALSE(under_cancel) << st->gameObject().name();
        }
      }
      EXPECT_GE(offered, 1);
      Do("press Building/cancelButton\nwait 1\npress Building/Hide\nwait 1");
    }
  }
}

}  // namespace
}  // namespace leaf::automation
