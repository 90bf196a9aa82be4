/*
 * Exercises game objects as a tree: world and local poses, changes of parent, activity inherited
 * from above, and component lookup by type. The tests build small sets of objects with
 * GameObject::Create, then compare poses within a tolerance or recorded names exactly. For the
 * lookups, small component types carry a tag or number that tells which instance an answer came
 * from.
 */
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "platform/log.hpp"
#include "support.hpp"

namespace leaf::test {
namespace {

// Rotations leave small float errors, so each coordinate may be off by less than 1e-4: (12, 0,
// 0.00001) passes for (12, 0, 0).
bool Near(glm::vec3 a, glm::vec3 b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class TransformTest : public AppTest {};

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  GameObject* p = GameObject::Create("p");
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c", p);
  c->transform().SetLocalPosition({0, 0, 1});
  // Rotating 90 degrees about y takes +z to +x; the parent's scale doubles the offset.
  EXPECT_TRUE(Near(c->transform().position(), {12, 0, 0}));
  // Setting a world position has to undo the parent: (10, 5, 0) less (10, 0, 0) is (0, 5, 0), the
  // turn about y leaves that alone, and dividing by the scale of 2 gives the local (0, 2.5, 0).
  c->transform().SetPosition({10, 5, 0});
  EXPECT_TRUE(Near(c->transform().localPosition(), {0, 2.5f, 0}));
  EXPECT_TRUE(Near(c->transform().InverseTransformPoint(c->transform().TransformPoint({1, 2, 3})),
                   {1, 2, 3}));
}

TEST_F(TransformTest, ReparentingKeepsEitherTheWorldOrTheLocalPose) {
  GameObject* a = GameObject::Create("a");
  a->transform().SetLocalPosition({5, 0, 0});
  GameObject* b = GameObject::Create("b");
  b->transform().SetLocalPosition({0, 3, 0});
  b->transform().SetLocalEulerAngles({0, 0, 90});

  GameObject* keep = GameObject::Create("keep", a);
  keep->transform().SetLocalPosition({1, 0, 0});
  // With true the world position 5 + 1 = 6 on x survives the move, and the local pose is what has
  // to change.
  keep->transform().SetParent(&b->transform(), true);
  EXPECT_TRUE(Near(keep->transform().position(), {6, 0, 0}));
  EXPECT_EQ(keep->parent(), b);

  GameObject* reset = GameObject::Create("reset", a);
  reset->transform().SetLocalPosition({1, 0, 0});
  // With false the local (1, 0, 0) survives: b's quarter turn about z makes it (0, 1, 0), and b's
  // own (0, 3, 0) brings it to (0, 4, 0).
  reset->transform().SetParent(&b->transform(), false);
  EXPECT_TRUE(Near(reset->transform().localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(reset->transform().position(), {0, 4, 0}));
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnAncestor) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  LogCapture log;
  // b already hangs under a, so this would close a loop. The call must leave both parents as they
  // were and log the refusal.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
  EXPECT_TRUE(log.Contains("own descendant"));
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivates) {
  std::vector<std::string> j;
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* o = GameObject::Create("o");
  o->AddComponent<Probe>(&j);
  o->transform().SetParent(&off->transform());
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_TRUE(o->activeSelf());
  o->transform().SetParent(nullptr);
  EXPECT_TRUE(o->activeInHierarchy());
  // Create appears once only: changing parents switches the component off and on again but does
  // not make it anew.
  EXPECT_EQ(j, (std::vector<std::string>{"o:Create", "o:Enable", "o:Disable", "o:Enable"}));
}

struct Marker : Component {
  std::string tag;
  explicit Marker(std::string t) : tag(std::move(t)) {}
};
struct Special : Marker {
  using Marker::Marker;
};

std::vector<std::string> Tags(const std::vector<Marker*>& ms) {
  std::vector<std::string> out;
  for (auto* m : ms)
    out.push_back(m->tag);
  return out;
}

TEST_F(TransformTest, ComponentsAreFoundInHierarchyOrder) {
  GameObject* root = GameObject::Create("root");
  root->AddComponent<Marker>("root");
  GameObject* a = GameObject::Create("a", root);
  a->AddComponent<Marker>("a1");
  a->AddComponent<Special>("a2");
  GameObject* a_child = GameObject::Create("a_child", a);
  a_child->AddComponent<Marker>("a_child");
  GameObject* hidden = GameObject::Create("hidden", root);
  hidden->AddComponent<Special>("hidden");
  GameObject* below_hidden = GameObject::Create("deep", hidden);
  below_hidden->AddComponent<Marker>("deep");
  hidden->SetActive(false);
  GameObject::Create("b", root)->AddComponent<Marker>("b");

  // Depth first: an object's own components in the order they were added, then its children in
  // sibling order. Special derives from Marker, so a2 and hidden count too.
  EXPECT_EQ(Tags(root->GetComponentsInChildren<Marker>(true)),
            (std::vector<std::string>{"root", "a1", "a2", "a_child", "hidden", "deep", "b"}));
  // Without inactive objects the whole branch under hidden drops out, including deep, which was
  // never switched off itself.
  EXPECT_EQ(Tags(root->GetComponentsInChildren<Marker>(false)),
            (std::vector<std::string>{"root", "a1", "a2", "a_child", "b"}));
  EXPECT_EQ(root->GetComponentInChildren<Special>()->tag, "a2");
  // The search upwards still finds a component on an inactive ancestor; the one below it starts at
  // the object itself, so a_child answers with its own marker.
  EXPECT_EQ(below_hidden->GetComponentInParent<Special>()->tag, "hidden");
  EXPECT_EQ(a_child->GetComponentInParent<Marker>()->tag, "a_child");
  EXPECT_EQ(root->Find("hidden/deep"), below_hidden);
  EXPECT_EQ(root->Find("hidden/nope"), nullptr);
}

// Many kinds side by side, more than the kind answers' first table holds: every object is asked
// for every kind, twice (the second time from what the first remembered), and for the kinds
// they share, one a base class and one an interface beside Component.
struct Counted : Component {
  int n = -1;
};
struct Even {
  virtual ~Even() = default;
};
// Even is not derived from Component, so finding it means crossing from one base to another. Odd
// kinds take the empty std::monostate in its place.
template <int N>
struct Kind : Counted, std::conditional_t<N % 2 == 0, Even, std::monostate> {
  Kind() { n = N; }
};

template <int N>
void ExpectKind(const GameObject& o, int own) {
  EXPECT_EQ(o.GetComponent<Kind<N>>() != nullptr, own == N) << o.name() << " as " << N;
}

template <int... N>
void ExpectEachKindFoundOnlyOnItsObject(std::integer_sequence<int, N...>) {
  // The sequence starts at 0, so objects[N] is the object named N and gets Kind<N>; the name is
  // later parsed back to tell which kind belongs there.
  std::vector<GameObject*> objects = {GameObject::Create(std::to_string(N))...};
  (objects[N]->AddComponent<Kind<N>>(), ...);
  for (int round = 0; round < 2; ++round)
    for (GameObject* o : objects) {
      const int own = std::stoi(o->name());
      (ExpectKind<N>(*o, own), ...);
      ASSERT_NE(o->GetComponent<Counted>(), nullptr);
      EXPECT_EQ(o->GetComponent<Counted>()->n, own);
      EXPECT_EQ(o->GetComponent<Even>() != nullptr, own % 2 == 0) << o->name();
      // Compared as raw addresses, to show that the lookup by base class returns the very
      // component stored on the object.
      EXPECT_EQ(static_cast<void*>(o->GetComponent<Counted>()),
                static_cast<void*>(o->components()[0].get()));
    }
}

TEST_F(TransformTest, EveryKindIsToldApartAmongMany) {
  ExpectEachKindFoundOnlyOnItsObject(std::make_integer_sequence<int, 24>());
}

}  // namespace
}  // namespace leaf::test
