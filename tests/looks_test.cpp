// The furnished room as the screens players hold show it: every camera point looks at the room
// only, and the bubbles keep a finger's size and never overlap.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game_fixture.hpp"
#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/render.hpp"
#include "platform/screen.hpp"
#include "platform/touch_camera.hpp"
#include "platform/vector_art.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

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
  // Every piece built, a grown plant of every type in every zone, every bubble up.
  void Furnish() {
    Level* level = Map::Instance()->CurrentLevel.Get();
    int n = 0;
    for (auto& r : level->Racks) {
      r->Unlock(false);
      for (Shelf* s : r->Shelves())
        s->Unlock(false);
    }
    for (auto& s : level->Stands)
      s->Unlock(false);
    Do("frames 2");
    for (size_t r = 0; r < level->Racks.size(); ++r)
      for (int z = 0; z < 6; ++z)
        Place(n++, "Level/Racks/" + std::to_string(r) + "/Zones/" + std::to_string(z));
    for (size_t s = 0; s < level->Stands.size(); ++s)
      Place(n++, "Level/Stands/" + std::to_string(s) + "/Zone");
    Do("wait 16");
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
    Do("debug focus Start\nframes 2");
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
      discs.push_back({{b.x + b.width / 2, b.y + b.height / 2}, std::min(b.width, b.height) / 2});
    }
    EXPECT_GE(discs.size(), 18u) << "the plants' and racks' bubbles and hearts";
    for (size_t i = 0; i < discs.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        EXPECT_GE(glm::length(discs[i].c - discs[j].c), discs[i].r + discs[j].r - 1.0f)
            << "bubbles " << j << " and " << i << " overlap";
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

}  // namespace
}  // namespace leaf::automation
