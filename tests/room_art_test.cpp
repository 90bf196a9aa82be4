// What the room's drawing promises the player: a plant of any kind and level stays inside its
// spot (on its shelf, under the shelf above, between its neighbours and the posts), and a piece
// not built yet is not drawn at all until the building shop offers it.
#include <string>

#include <gtest/gtest.h>

#include "content/room.hpp"
#include "game_fixture.hpp"
#include "platform/vector_art.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

class RoomArtTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Do("frames 2");
  }
  static Level& L() { return *Map::Instance()->CurrentLevel; }
  static WorldBox Box(const std::string& path) {
    GameObject* o = content::FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? WorldBounds(*o) : WorldBox{};
  }
};

TEST_F(RoomArtTest, EveryPlantAtEveryLevelStaysInsideItsSpot) {
  Do("debug build Level/Racks/0/Shelves/1\ndebug build Level/Racks/0/Shelves/2\n"
     "debug build Level/Stands/0\ndebug build Level/Stands/2");
  const WorldBox left_post = Box("Level/Racks/0/Body/Post");
  const float inner_left = left_post.max.x;
  // The zones of a shelf, its top and the bottom of the shelf above; each spot reaches halfway
  // to its neighbours.
  struct Spot {
    std::string zone;
    float floor, ceiling;
  };
  const float lower_top = Box("Level/Racks/0/Shelves/0/Plank/Top").max.y;
  const float middle = Box("Level/Racks/0/Shelves/1/Plank").min.y;
  const float upper_top = Box("Level/Racks/0/Shelves/1/Plank/Top").max.y;
  const float crown = Box("Level/Racks/0/Shelves/2/Plank").min.y;
  const Spot spots[] = {{"Level/Racks/0/Zones/0", lower_top, middle},
                        {"Level/Racks/0/Zones/5", upper_top, crown},
                        {"Level/Stands/0/Zone", 0.0f, 1e9f},
                        {"Level/Stands/2/Zone", 0.0f, 1e9f}};
  const float half_spacing = 0.31f;
  const float rack_left_edge = Box("Level/Racks/0").min.x;
  for (const Spot& spot : spots) {
    PlantZone* zone = content::FindPath(spot.zone)->GetComponent<PlantZone>();
    const glm::vec3 at = zone->transform().position();
    for (int type = 0; type < 9; ++type) {
      Do("debug place Plant_" + std::to_string(type) + " " + spot.zone + "\nframes 1");
      Plant* plant = zone->PlantInside.Get();
      ASSERT_NE(plant, nullptr);
      for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(spot.zone + " Plant_" + std::to_string(type) + " level " +
                     std::to_string(level));
        plant->Level = level;
        plant->SetGrow(static_cast<float>(level) / 5.0f, true);
        const WorldBox b = WorldBounds(plant->gameObject());
        ASSERT_FALSE(b.empty);
        // Something grows from level 1: a sprout, never a bare pot.
        const WorldBox model = WorldBounds(*plant->model());
        EXPECT_GT(model.max.y - model.min.y, 0.05f);
        EXPECT_LT(b.max.y, spot.ceiling - 0.02f) << "touches the shelf above";
        EXPECT_GT(b.min.y, spot.floor - 0.02f) << "below its shelf";
        EXPECT_LT(std::abs(b.min.x - at.x), half_spacing) << "into the left neighbour";
        EXPECT_LT(std::abs(b.max.x - at.x), half_spacing) << "into the right neighbour";
        if (spot.zone.find("Racks") != std::string::npos) {
          EXPECT_GT(b.min.x, inner_left) << "through the post";
        } else {
          EXPECT_LT(b.max.x, rack_left_edge) << "a stand's plant in front of the rack";
        }
      }
      GameObject::Destroy(&plant->gameObject());
      zone->ClearPlant();
      Do("frames 1");
    }
  }
}

TEST_F(RoomArtTest, UnbuiltPiecesAreDrawnOnlyWhileOffered) {
  Rack* second = L().Racks[1].Get();
  Shelf* upper = L().Racks[0]->Shelves()[1];
  Stand* stand = L().Stands[0].Get();
  const auto drawn = [](Component* piece) { return !WorldBounds(piece->gameObject()).empty; };
  EXPECT_FALSE(drawn(second));
  EXPECT_FALSE(drawn(upper));
  EXPECT_FALSE(drawn(stand));
  EXPECT_TRUE(drawn(L().Racks[0].Get())) << "the first rack comes built";

  // Offered by the building shop: a dashed ghost of each, until the offer ends.
  second->ShowSelection(true);
  L().Racks[0]->ShowShelvesZones(true);
  stand->ShowSelection(true);
  for (Component* piece : std::initializer_list<Component*>{second, upper, stand}) {
    EXPECT_TRUE(drawn(piece));
    bool dashed = false;
    for (Shape* s : piece->gameObject().GetComponentsInChildren<Shape>())
      dashed = dashed || s->dashed;
    EXPECT_TRUE(dashed) << piece->gameObject().name();
  }
  second->ShowSelection(false);
  L().Racks[0]->ShowShelvesZones(false);
  stand->ShowSelection(false);
  EXPECT_FALSE(drawn(second));
  EXPECT_FALSE(drawn(upper));
  EXPECT_FALSE(drawn(stand));

  Do("debug build Level/Stands/0");
  EXPECT_TRUE(drawn(stand));
}

// A spot bought, or planted, never keeps the coin it showed while for sale.
TEST_F(RoomArtTest, ASpotsMarkFollowsWhatTheSpotIsNow) {
  const auto mark = [](const std::string& zone) -> std::string {
    VectorArt* s = content::FindPath(zone)->GetComponent<PlantZone>()->_selection.Get();
    if (!s || !s->enabled()) return "none";
    for (const char* name : {"Spots/Sale", "Spots/Free", "Spots/Taken"})
      if (s->drawing.get() == Drawings::Find(name)) return name;
    return "other";
  };
  Do("debug build Level/Racks/0/Shelves/1\nwait 0.5");
  ASSERT_EQ(mark("Level/Racks/0/Zones/1"), "Spots/Sale");
  ASSERT_EQ(mark("Level/Racks/0/Zones/3"), "Spots/Sale");
  Do("debug gold 5000\ntap-world Level/Racks/0/Zones/1\npress BuyZone/buyButton\nwait 0.5");
  EXPECT_EQ(mark("Level/Racks/0/Zones/1"), "Spots/Free") << "bought";
  Do("debug place Plant_0 Level/Racks/0/Zones/3\nwait 0.5");
  EXPECT_EQ(mark("Level/Racks/0/Zones/3"), "none") << "a plant stands on it";
}

}  // namespace
}  // namespace leaf::automation
