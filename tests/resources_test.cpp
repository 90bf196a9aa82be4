/*
 * Builds registered templates into object trees and reads JSON from a data root, checking the
 * order in which components wake, how templates are counted by folder, and what a failed lookup
 * gives back. The suite's setup registers the templates once, and the probes in them write to a
 * static journal that a test clears before it instantiates. The last test points the data root at
 * a temporary folder, then restores the old root before deleting that folder.
 */
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "support.hpp"

namespace leaf::test {
namespace {

class ResourcesTest : public AppTest {
 protected:
  static void SetUpTestSuite() {
    // A tiny room: the level comes before the map in the tree, but the map must be created
    // first, and the furniture after both.
    Resources::RegisterTemplate("Test/Room", [](GameObject& root) {
      GameObject* level = GameObject::Create("Level", &root);
      GameObject* rack = GameObject::Create("Rack", level);
      rack->AddComponent<Probe>(&journal, 10);
      // The numbers given to the probes decide the order, not the tree or the order of these
      // calls: Map at -2 wakes before Level at -1, and Rack at 10 comes last although its probe is
      // added first.
      level->AddComponent<Probe>(&journal, -1);
      GameObject* map = GameObject::Create("Map", &root);
      map->AddComponent<Probe>(&journal, -2);
      GameObject* spare = GameObject::Create("Spare", &root);
      // Inactive before its probe is added, so the probe writes nothing and Spare is absent from
      // the expected journal.
      spare->SetActive(false);
      spare->AddComponent<Probe>(&journal);
      root.transform().SetLocalPosition({1, 2, 3});
    });
    Resources::RegisterTemplate("Test/Props/Lamp", [](GameObject&) {});
    // One folder deeper than Lamp, so a count of 2 for Test/Props shows that subfolders are
    // included.
    Resources::RegisterTemplate("Test/Props/Pots/Pot_0", [](GameObject&) {});
  }
  // Static because the template is registered once for the suite, while a fixture object lives for
  // one test only.
  static inline std::vector<std::string> journal;
};

TEST_F(ResourcesTest, InstantiatingATemplateCreatesTheWholeTreeInCreationOrder) {
  journal.clear();
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  GameObject* room = Resources::Instantiate("Test/Room", parent);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->name(), "Room");
  EXPECT_EQ(room->parent(), parent);
  // The parent's (10, 0, 0) plus the template root's own (1, 2, 3).
  EXPECT_EQ(room->transform().position(), glm::vec3(11, 2, 3)) << "local pose is kept";
  EXPECT_EQ(journal, (std::vector<std::string>{"Map:Create", "Map:Enable", "Level:Create",
                                               "Level:Enable", "Rack:Create", "Rack:Enable"}));

  journal.clear();
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  Resources::Instantiate("Test/Room", off);
  EXPECT_TRUE(journal.empty()) << "a template under an inactive parent waits to be activated";
}

TEST_F(ResourcesTest, FoldersCountEveryTemplateBelowThem) {
  EXPECT_EQ(Resources::CountTemplates("Test/Props"), 2);
  EXPECT_EQ(Resources::CountTemplates("Test/Props/"), 2);
  EXPECT_EQ(Resources::CountTemplates("Test/Prop"), 0) << "a folder is a whole path segment";
  EXPECT_EQ(Resources::CountTemplates("Nowhere"), 0);
}

TEST_F(ResourcesTest, MissingAndBrokenResourcesAreReportedNotFatal) {
  LogCapture log;
  EXPECT_EQ(Resources::Instantiate("Prefabs/Nothing"), nullptr);
  EXPECT_TRUE(log.Contains("Template not found: \"Prefabs/Nothing\""));

  auto old_root = Resources::dataRoot();
  // Its own per process: the suite also runs whole beside its tests one by one.
  auto dir = std::filesystem::temp_directory_path() /
             ("leafnook-resources-test-" + std::to_string(::getpid())) / "data";
  std::filesystem::create_directories(dir / "Tables");
  std::ofstream(dir / "Good.json") << R"({"gold": 50})";
  std::ofstream(dir / "Tables" / "Broken.json") << R"({"gold": )";
  // Lies one level above the data root, where the "../outside" path below points.
  std::ofstream(dir.parent_path() / "outside.json") << "{}";
  Resources::SetDataRoot(dir);

  auto good = Resources::ReadJson("Good");
  ASSERT_TRUE(good);
  EXPECT_EQ((*good)["gold"].AsInt(), 50);
  EXPECT_FALSE(Resources::ReadJson("Tables/Broken"));
  EXPECT_TRUE(log.Contains("\"Tables/Broken\" is not valid JSON"));
  EXPECT_FALSE(Resources::ReadJson("Missing"));
  EXPECT_TRUE(log.Contains("Resource not found: \"Missing\""));
  EXPECT_FALSE(Resources::ReadText("../outside")) << "paths stay inside the resources";
  EXPECT_FALSE(Resources::ReadText("/etc/passwd"));

  Resources::SetDataRoot(old_root);
  // Removes the parent folder, so that outside.json goes along with the data.
  std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace leaf::test
