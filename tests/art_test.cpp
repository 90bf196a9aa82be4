// The room's pictures as a player on a phone sees them: plants that read from level 1 and grow
// with every level, a cat long enough to make out, bubbles that point at their own plant.
#include <algorithm>
#include <string>
#include <vector>

#include "content/room.hpp"
#include "game_fixture.hpp"
#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/vector_art.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

class ArtTest : public GameTest {
 protected:
  // Every rack, shelf and stand built.
  void BuildAll() {
    for (const char* piece :
         {"Level/Racks/1", "Level/Racks/0/Shelves/1", "Level/Racks/1/Shelves/1", "Level/Stands/0",
          "Level/Stands/1", "Level/Stands/2", "Level/Stands/3"})
      Do(std::string("debug build ") + piece);
  }
  void AtHome(int width, int height, float ratio) {
    Screen::SetSize(width, height);
    Screen::SetPixelRatio(ratio);
    Do("debug focus Start\nframes 2");
  }
};

// A plant of every type at home on a phone held upright: at least 28 CSS pixels tall from level
// 1, and bigger with every level.
TEST_F(ArtTest, EveryPlantReadsFromLevelOneAndGrowsWithEveryLevel) {
  BuildAll();
  const char* zones[] = {"Level/Racks/0/Zones/0", "Level/Racks/0/Zones/2", "Level/Racks/0/Zones/4",
                         "Level/Racks/1/Zones/0", "Level/Racks/1/Zones/2", "Level/Racks/1/Zones/4",
                         "Level/Stands/0/Zone",   "Level/Stands/1/Zone",   "Level/Stands/2/Zone"};
  for (int t = 0; t < 9; ++t)
    Do("debug place Plant_" + std::to_string(t) + " " + zones[t]);
  Do("debug gold 0");  // no upgrade badges
  AtHome(1170, 2532, 3);
  ScreenRect before[9] = {};
  for (int level = 1; level <= 5; ++level) {
    for (const char* zone : zones)
      Do(std::string("debug level ") + zone + "/Plant " + std::to_string(level));
    Do("wait 1");
    for (int t = 0; t < 9; ++t) {
      SCOPED_TRACE("Plant_" + std::to_string(t) + " at level " + std::to_string(level));
      const ScreenRect r =
          ScreenBounds(WorldBounds(*content::FindPath(std::string(zones[t]) + "/Plant")));
      if (level == 1) {
        EXPECT_GE(r.height / 3, 28.0f) << "CSS pixels tall";
      } else {
        EXPECT_GT(r.height * r.width, before[t].height * before[t].width * 1.08f)
            << "no bigger than the level before";
      }
      before[t] = r;
    }
  }
}

// The visiting cat at home on a phone held upright: long enough to make out in each of its poses,
// and its walk steps.
TEST_F(ArtTest, TheCatIsSixtyCssPixelsLongInEveryPose) {
  AtHome(1170, 2532, 3);
  Do("debug cats 1\nwait 1.05\ndebug cats 86400");
  GameObject* cat = Scene::Current().FindRoot("Cats")->child(0);
  ASSERT_TRUE(cat);
  std::vector<const Drawing*> steps;
  for (const auto& [pose, at] : {std::pair{"walk", 2.0}, {"sit", 7.5}, {"stand", 9.5}}) {
    SCOPED_TRACE(pose);
    while (State()["cats"][0]["age"].get<double>() < at)
      Do("frames 1");
    EXPECT_EQ(State()["cats"][0]["pose"], pose);
    const ScreenRect r = ScreenBounds(WorldBounds(*cat));
    EXPECT_GE(r.width / 3, 60.0f) << "CSS pixels long";
    EXPECT_GE(r.height / 3, 20.0f) << "CSS pixels high";
  }
  Do("wait 1");  // walking again
  const VectorArt* walk = cat->Find("Walk")->GetComponent<VectorArt>();
  for (int i = 0; i < 20; ++i) {
    Do("frames 1");
    if (std::find(steps.begin(), steps.end(), walk->drawing.get()) == steps.end())
      steps.push_back(walk->drawing.get());
  }
  EXPECT_GE(steps.size(), 3u) << "the walk steps through its frames";
}

// Bubbles belong to their plants, in rooms with spots for sale among the plants, on every shape
// of screen: each a finger's size, its tail ending on its own plant, and none over a price tag.
TEST_F(ArtTest, EveryBubblePointsAtItsPlantAndKeepsClearOfSpotsForSale) {
  struct Size {
    const char* name;
    int width, height;
    float ratio;
  };
  const Size sizes[] = {{"390x844", 1170, 2532, 3},
                        {"844x390", 2532, 1170, 3},
                        {"320x568", 640, 1136, 2},
                        {"820x1180", 1640, 2360, 2},
                        {"1280x800", 1280, 800, 1}};
  const std::vector<std::vector<std::string>> rooms = {
      // A new room's first plants under a shelf of spots for sale.
      {"Level/Racks/0/Zones/0", "Level/Racks/0/Zones/2"},
      // Every piece built, plants and spots for sale in turn.
      {"Level/Racks/0/Zones/0", "Level/Racks/0/Zones/3", "Level/Racks/0/Zones/4",
       "Level/Racks/1/Zones/1", "Level/Racks/1/Zones/2", "Level/Racks/1/Zones/5",
       "Level/Stands/0/Zone", "Level/Stands/2/Zone"}};
  for (size_t room = 0; room < rooms.size(); ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    if (room == 0) {
      Do("debug build Level/Racks/0/Shelves/1");
    } else {  // a new game
      driver_.reset();
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      Restart();
      BuildAll();
    }
    int k = 0;
    for (const std::string& zone : rooms[room])
      Do("debug place Plant_" + std::to_string(k++ % 9) + " " + zone);
    Do("wait 11");
    std::vector<const PlantZone*> zones;
    Level* level = Map::Instance()->CurrentLevel.Get();
    for (auto& r : level->Racks)
      for (PlantZone* z : r->Zones())
        zones.push_back(z);
    for (auto& s : level->Stands)
      zones.push_back(s->GetPlantZone());
    for (const Size& size : sizes) {
      SCOPED_TRACE(size.name);
      AtHome(size.width, size.height, size.ratio);
      Do("frames 3");
      std::vector<ScreenRect> tags;
      for (const PlantZone* z : zones)
        if (const GameObject* tag = z->_saleTag.Get(); tag && tag->activeInHierarchy())
          tags.push_back(tag->GetComponent<RectTransform>()->ScreenBounds());
      EXPECT_GE(tags.size(), 2u) << "spots for sale in the room";
      int bubbles = 0;
      for (const PlantZone* z : zones) {
        const Plant* plant = z->PlantInside.Get();
        if (!plant) continue;
        const GoldReward* bubble = plant->incomeBubble();
        ASSERT_TRUE(bubble) << "every plant's bubble is up";
        ++bubbles;
        const ScreenRect r = bubble->GetComponent<RectTransform>()->ScreenBounds();
        const glm::vec2 c{r.x + r.width / 2, r.y + r.height / 2};
        const float radius = std::min(r.width, r.height) / 2;
        EXPECT_GE(radius * 2, 44.0f * size.ratio - 0.5f) << "a finger's size";
        const ScreenRect own = ScreenBounds(WorldBounds(plant->gameObject()));
        const glm::vec2 end = bubble->PointerEnd();
        EXPECT_TRUE(end.x >= own.x && end.x <= own.x + own.width && end.y >= own.y &&
                    end.y <= own.y + own.height)
            << "the tail of " << plant->ID << " ends off its plant";
        for (const ScreenRect& t : tags) {
          const glm::vec2 near =
              glm::clamp(c, glm::vec2(t.x, t.y), glm::vec2(t.x + t.width, t.y + t.height));
          EXPECT_GE(glm::length(c - near), radius) << plant->ID << "'s bubble covers a price tag";
        }
      }
      EXPECT_EQ(bubbles, static_cast<int>(rooms[room].size()));
    }
  }
}

}  // namespace
}  // namespace leaf::automation
