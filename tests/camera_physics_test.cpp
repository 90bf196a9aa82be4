/*
 * Tests the camera's projection and the physics queries against geometry that can be worked out by
 * hand. The fixture's helpers place one object each, with a camera or a collider of default size,
 * and the tests then project points, cast rays or collect overlaps. Expected numbers follow from
 * positions, half sizes and the 1080 by 1920 screen. Destroyed objects are given a frame to go
 * away before the next check depends on their absence.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/screen.hpp"
#include "support.hpp"

namespace leaf {
namespace {

class CameraPhysicsTest : public test::AppTest {
 protected:
  Camera* MakeCamera(glm::vec3 position, glm::vec3 euler, float fov) {
    GameObject* o = GameObject::Create("Camera");
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->SetFieldOfView(fov);
    return c;
  }
  // Leaves the collider at its default size, which the expected distances rely on: half a unit
  // from the centre to the surface, for box and sphere alike.
  template <class C>
  C* MakeCollider(const char* name, glm::vec3 position, int layer = 0) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetLocalPosition(position);
    o->SetLayer(layer);
    return o->AddComponent<C>();
  }
};

TEST_F(CameraPhysicsTest, ProjectionAndRayAgree) {
  Screen::SetSize(390, 844);
  struct Case {
    glm::vec3 position, euler;
    float fov;
  };
  const Case cameras[] = {
      {{0, 0, -10}, {0, 0, 0}, 60},
      {{3, 8, -12}, {30, -15, 0}, 27},
      {{-2, 5, 4}, {45, 160, 10}, 9},
  };
  const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -0.5f, 2}, {-3, 2, 1}};
  for (const Case& k : cameras) {
    Camera* cam = MakeCamera(k.position, k.euler, k.fov);
    for (glm::vec3 p : points) {
      const glm::vec3 s = cam->WorldToScreenPoint(p);
      // A depth of zero or less means the point is not in front of the camera, so no screen ray
      // can lead to it.
      if (s.z <= 0) continue;
      const Ray ray = cam->ScreenPointToRay({s.x, s.y});
      // The point lies on the ray, at its depth.
      const glm::vec3 on_ray = ray.origin + ray.direction * glm::length(p - ray.origin);
      // The step along the ray is the straight-line distance to p, so it ends on p only if the
      // direction is aimed at p and has unit length.
      EXPECT_NEAR(glm::length(on_ray - p), 0.0f, 1e-3f) << k.fov;
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
    GameObject::Destroy(&cam->gameObject());
    Frames(1);
  }
  // Puts back the size whose half, 540 by 960, is the centre expected in the next test.
  Screen::SetSize(1080, 1920);
}

TEST_F(CameraPhysicsTest, ScreenOriginIsTopLeft) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 60);
  const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 960, 1e-3);
  // z is the depth from the camera, not a world coordinate: 0 - (-10) = 10.
  EXPECT_NEAR(centre.z, 10, 1e-4);
  const glm::vec3 above_right = cam->WorldToScreenPoint({1, 1, 0});
  EXPECT_GT(above_right.x, 540);
  EXPECT_LT(above_right.y, 960);                         // up in the world is up on the screen
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);  // behind
}

TEST_F(CameraPhysicsTest, RaycastFindsTheClosestOnTheMaskedLayers) {
  auto* near_box = MakeCollider<BoxCollider>("near", {0, 0, 5}, 6);
  auto* far_sphere = MakeCollider<SphereCollider>("far", {0, 0, 10}, 9);
  // Nearer in z than the other two, but it spans x from 4.5 to 5.5, so a ray along x = 0 must pass
  // it by.
  auto* off_axis = MakeCollider<BoxCollider>("off", {5, 0, 2}, 6);
  (void)off_axis;
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;

  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, near_box);
  // The front face is hit, not the centre: 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4);

  // The mask leaves out the near box on layer 6, so the ray goes through it and meets the sphere
  // at 10 - 0.5 = 9.5.
  ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, Physics::LayerBit(9)));
  EXPECT_EQ(hit.collider, far_sphere);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4);

  EXPECT_FALSE(Physics::Raycast(ray, hit, 4.0f));  // too short
  EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::kInfinity, Physics::LayerBit(10)));
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, -1}}, hit));  // nothing behind
}

TEST_F(CameraPhysicsTest, InactiveAndDisabledCollidersAreNotHit) {
  auto* front = MakeCollider<BoxCollider>("front", {0, 0, 3});
  auto* back = MakeCollider<BoxCollider>("back", {0, 0, 8});
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;

  front->gameObject().SetActive(false);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, back);

  // The object is made active again before its collider is disabled, so that only one cause at a
  // time keeps it from being hit. No frame runs in between: queries must see each change at once.
  front->gameObject().SetActive(true);
  front->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, back);

  front->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, front);

  // A collider under an inactive parent is out too, and comes back with it.
  GameObject* parent = GameObject::Create("parent");
  front->transform().SetParent(&parent->transform());
  parent->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, back);

  GameObject::Destroy(&back->gameObject());
  Frames(1);
  // The front box is still under the inactive parent, so with the back one gone nothing is left to
  // hit.
  EXPECT_FALSE(Physics::Raycast(ray, hit));
}

TEST_F(CameraPhysicsTest, RotatedAndScaledBoxesAndOverlap) {
  auto* box = MakeCollider<BoxCollider>("box", {0, 0, 10});
  box->transform().SetLocalScale({4, 4, 4});
  box->transform().SetLocalEulerAngles({0, 45, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  // A 4-unit cube turned 45 degrees shows its edge: 2*sqrt(2) in front of its centre.
  EXPECT_NEAR(hit.distance, 10 - 2 * std::sqrt(2.0f), 1e-3);
  // The ray misses past the corner.
  EXPECT_FALSE(Physics::Raycast(Ray{{3, 0, 0}, {0, 0, 1}}, hit));

  auto* ball = MakeCollider<SphereCollider>("ball", {10, 0, 0}, 3);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 0.5f).size(), 1u);
  // The ball's surface starts at x = 9.5 and the query reaches 8.9 + 0.7 = 9.6, so they overlap by
  // 0.1.
  EXPECT_EQ(Physics::OverlapSphere({8.9f, 0, 0}, 0.7f), std::vector<Collider*>{ball});
  EXPECT_TRUE(Physics::OverlapSphere({8.9f, 0, 0}, 0.7f, Physics::LayerBit(4)).empty());
  EXPECT_TRUE(Physics::OverlapSphere({5, 0, 5}, 0.5f).empty());
}

}  // namespace
}  // namespace leaf
