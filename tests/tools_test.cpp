/*
 * Exercises the helper tools on a live App, since destruction, physics and navigation areas need
 * one. Random helpers are checked by properties that hold for every draw, not by particular
 * results.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support.hpp"
#include "tools/tools.hpp"

namespace {

using namespace Corvane::Tools;

class ToolsTest : public leaf::test::AppTest {};

TEST_F(ToolsTest, DestroyChildsCountsFirstAndDestroysAtTheEndOfTheFrame) {
  leaf::GameObject* parent = leaf::GameObject::Create("p");
  // With no children the count is 0. Below, the three children are counted at the call, and a
  // frame must pass before childCount drops.
  EXPECT_EQ(SceneObjects::SceneObjectsTools::DestroyChilds(parent->transform()), 0);
  for (int i = 0; i < 3; ++i)
    leaf::GameObject::Create("c", parent);
  EXPECT_EQ(SceneObjects::SceneObjectsTools::DestroyChilds(parent->transform()), 3);
  Frames(1);
  EXPECT_EQ(parent->childCount(), 0u);
}

TEST_F(ToolsTest, ChanceListsAndThrows) {
  // 0 and 100 must be certainties, so each is drawn many times.
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(Math::MathTools::RandomChance(0));
    EXPECT_TRUE(Math::MathTools::RandomChance(100));
  }
  std::vector<int> v{1, 2, 3, 4, 5, 6};
  Arrays::ArrayTools::Shuffle(v);
  // The shuffled order is unpredictable; sorting a copy shows that no element was lost or
  // duplicated.
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));

  std::map<std::string, int> m{{"a", 1}, {"b", 2}};
  // Renaming onto an existing key replaces its value: "b" ends with the 1 from "a". A missing
  // source key returns false.
  EXPECT_TRUE(Arrays::ArrayTools::RenameKey(m, std::string("a"), std::string("b")));
  EXPECT_EQ(m, (std::map<std::string, int>{{"b", 1}}));
  EXPECT_FALSE(Arrays::ArrayTools::RenameKey(m, std::string("zzz"), std::string("b")));

  // A thrown body arrives at its target after the given time (within a physics step's error).
  leaf::GameObject* ball = leaf::GameObject::Create("ball");
  auto* body = ball->AddComponent<leaf::Rigidbody>();
  Physics::PhysicsTools::ThrowToPoint(*body, {0, 0, 0}, {4, 2, 3}, 1.0f);
  // 50 × 0.02 s is the 1 s flight time requested above.
  Frames(50, 0.02);
  EXPECT_NEAR(glm::length(ball->transform().position() - glm::vec3(4, 2, 3)), 0.0f, 0.15f);

  // The angle is signed: turning from x to z about y runs against the right-hand rule, hence -90.
  EXPECT_NEAR(Physics::PhysicsTools::AngleBetweenAboutAxis({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90,
              1e-3);
}

TEST_F(ToolsTest, RandomPointStaysOnItsAreaOrGivesThePointBack) {
  // Must run before the area is added: with no "Floor" known, the point comes back unchanged.
  EXPECT_EQ(NavMesh::NavMeshTools::RandomPoint({1, 2, 3}, 5, "Floor"), glm::vec3(1, 2, 3));
  const int floor = leaf::NavMesh::AddArea("Floor");
  leaf::NavMesh::AddSurface(floor, {0, 0, 0}, {10, 0, 10});
  // The start is 1 above the surface, so y = 0 shows that the result was placed on it.
  const glm::vec3 p = NavMesh::NavMeshTools::RandomPoint({0, 1, 0}, 3, "Floor");
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_LE(std::abs(p.x), 5.0f);
}

}  // namespace
