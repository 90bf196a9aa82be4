// The room's pictures as a player on a phone sees them: plants that read from level 1 and grow
// with every level, a cat long enough to make out, bubbles that point at their own plant.
#include <algorithm>
#include <string>
#include <vector>

#include "content/room.hpp"
#include "game_fixture.hpp"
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

}  // namespace
}  // namespace leaf::automation
