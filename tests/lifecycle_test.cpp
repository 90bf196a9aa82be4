/*
 * Checks when scene objects get their creation, frame, notification and destruction hooks, and how
 * frame hooks, fixed steps, handles and singletons behave around them. Most tests hang recording
 * components on objects, drive the app with explicit Tick calls and compare the journal of strings
 * they leave with an exact list. Because time moves only by the amount given to Tick, each
 * expected list can be worked out by hand. Markers such as "--tick" are pushed by the test itself
 * to show which hooks ran before a step and which after.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/routine.hpp"
#include "platform/singleton.hpp"
#include "support.hpp"

namespace leaf::test {
namespace {

using Journal = std::vector<std::string>;

// One row of the table below. The journal is compared whole, so an extra hook, a missing one or a
// swapped pair all fail the row.
struct Scenario {
  const char* name;
  // Sets the scene up and drives it; returns nothing, writes into the journal.
  std::function<void(App&, Journal&)> run;
  Journal expected;
};

// The object is active when the probe is added, so under an active parent Create and Enable are
// already in the journal on return. A scenario that needs them held back has to deactivate the
// object, or its parent, before the probe goes on.
GameObject* WithProbe(const char* name, Journal& j, GameObject* parent = nullptr) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<Probe>(&j);
  return o;
}

class LifecycleTest : public AppTest {};

TEST_F(LifecycleTest, HookOrderAcrossScenarios) {
  const std::vector<Scenario> scenarios = {
      {"an active object is created at once and starts on the next frame",
       [](App& app, Journal& j) {
         WithProbe("a", j);
         j.push_back("--tick");
         app.Tick(0.1);
       },
       {"a:Create", "a:Enable", "--tick", "a:Start", "a:Update", "a:LateUpdate"}},
      {"an inactive object waits until it is first activated",
       [](App& app, Journal& j) {
         GameObject* a = GameObject::Create("a");
         a->SetActive(false);
         a->AddComponent<Probe>(&j);
         app.Tick(0.1);
         j.push_back("--activate");
         a->SetActive(true);
         app.Tick(0.1);
       },
       {"--activate", "a:Create", "a:Enable", "a:Start", "a:Update", "a:LateUpdate"}},
      {"activating a parent creates its children; an inactive child stays asleep",
       [](App& app, Journal& j) {
         GameObject* p = GameObject::Create("p");
         p->SetActive(false);
         // The child's own flag stays on and only its parent holds it back, so activating the
         // parent is enough to wake it. The sleeper is switched off itself and therefore writes
         // nothing. With no tick after the activation, no Start is expected either.
         WithProbe("c", j, p);
         WithProbe("sleeper", j, p)->SetActive(false);
         app.Tick(0.1);
         j.push_back("--activate");
         p->SetActive(true);
       },
       {"--activate", "c:Create", "c:Enable"}},
      {"deactivating before the first frame defers Start until enabled again",
       [](App& app, Journal& j) {
         GameObject* a = WithProbe("a", j);
         a->SetActive(false);
         app.Tick(0.1);
         j.push_back("--again");
         a->SetActive(true);
         app.Tick(0.1);
         // Off and on again once Start has run: the journal gains Disable and Enable, but the next
         // tick goes straight to Update, as Start comes once in a component's life.
         a->SetActive(false);
         a->SetActive(true);
         j.push_back("--third");
         app.Tick(0.1);
       },
       {"a:Create", "a:Enable", "a:Disable", "--again", "a:Enable", "a:Start", "a:Update",
        "a:LateUpdate", "a:Disable", "a:Enable", "--third", "a:Update", "a:LateUpdate"}},
      {"an object destroyed during Update finishes the frame and goes at its end",
       [](App& app, Journal& j) {
         GameObject* victim = WithProbe("v", j);
         GameObject* killer = GameObject::Create("k");
         // The callback runs again in the second tick, when the victim is already gone. A handle
         // reads absent by then, where a raw pointer would dangle.
         killer->AddComponent<Probe>(&j)->on_update = [victim = Ref<GameObject>(victim)] {
           GameObject::Destroy(victim.Get());
         };
         app.Tick(0.1);
         j.push_back("--next");
         app.Tick(0.1);
       },
       {"v:Create", "v:Enable", "k:Create", "k:Enable", "v:Start", "k:Start", "v:Update",
        "k:Update", "v:LateUpdate", "k:LateUpdate", "v:Disable", "v:Destroy", "--next", "k:Update",
        "k:LateUpdate"}},
      {"a delayed destruction waits for game time",
       [](App& app, Journal& j) {
         GameObject* a = GameObject::Create("a");
         a->AddComponent<Probe>(&j);
         app.Tick(0.1);
         // Ticks of 0.1 bring the time since this call to 0.1, 0.2 and 0.3, so the 0.25 runs out
         // in the third. That frame still delivers Update and LateUpdate before Disable and
         // Destroy, and the fourth adds nothing.
         GameObject::Destroy(a, 0.25);
         j.push_back("--0.1");
         app.Tick(0.1);
         j.push_back("--0.2");
         app.Tick(0.1);
         j.push_back("--0.3");
         app.Tick(0.1);
         j.push_back("--0.4");
         app.Tick(0.1);
       },
       {"a:Create", "a:Enable", "a:Start", "a:Update", "a:LateUpdate", "--0.1", "a:Update",
        "a:LateUpdate", "--0.2", "a:Update", "a:LateUpdate", "--0.3", "a:Update", "a:LateUpdate",
        "a:Disable", "a:Destroy", "--0.4"}},
      {"destroying a parent takes its children first",
       [](App& app, Journal& j) {
         GameObject* p = WithProbe("p", j);
         WithProbe("c", j, p);
         j.push_back("--destroy");
         // The two halves run in opposite directions: Disable goes from parent to child, then
         // Destroy from child to parent, so a child's Destroy hook runs before its parent's.
         GameObject::Destroy(p);
         app.scene().FlushDestroyed();
       },
       {"p:Create", "p:Enable", "c:Create", "c:Enable", "--destroy", "p:Disable", "c:Disable",
        "c:Destroy", "p:Destroy"}},
      {"an object destroyed before it was ever active gets no hooks",
       [](App& app, Journal& j) {
         GameObject* a = GameObject::Create("a");
         a->SetActive(false);
         a->AddComponent<Probe>(&j);
         // Create never ran here, so there is nothing to pair with Disable or Destroy and both are
         // left out.
         GameObject::Destroy(a);
         app.Tick(0.1);
       },
       {}},
      {"disabling a component skips its frames but keeps its object",
       [](App& app, Journal& j) {
         GameObject* a = WithProbe("a", j);
         app.Tick(0.1);
         j.push_back("--off");
         a->GetComponent<Probe>()->SetEnabled(false);
         app.Tick(0.1);
         j.push_back("--on");
         a->GetComponent<Probe>()->SetEnabled(true);
         app.Tick(0.1);
       },
       {"a:Create", "a:Enable", "a:Start", "a:Update", "a:LateUpdate", "--off", "a:Disable", "--on",
        "a:Enable", "a:Update", "a:LateUpdate"}},
      {"app notifications reach enabled components on active objects only",
       [](App& app, Journal& j) {
         WithProbe("on", j);
         WithProbe("off", j)->SetActive(false);
         GameObject* d = WithProbe("disabled", j);
         d->GetComponent<Probe>()->SetEnabled(false);
         j.push_back("--notify");
         // No tick has run yet, so the notifications arrive even before Start. The argument picks
         // the hook: true gives Pause, false gives Resume, and losing focus gives Blur.
         app.Pause(true);
         app.Pause(false);
         app.Focus(false);
         app.Quit();
       },
       {"on:Create", "on:Enable", "off:Create", "off:Enable", "off:Disable", "disabled:Create",
        "disabled:Enable", "disabled:Disable", "--notify", "on:Pause", "on:Resume", "on:Blur",
        "on:Quit"}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // Each row starts from a fresh scene, so app() is asked for after this call and not kept from
    // one row to the next.
    Reset();
    Journal journal;
    s.run(app(), journal);
    EXPECT_EQ(journal, s.expected);
  }
}

TEST_F(LifecycleTest, CreationOrderBetweenKindsOverridesHierarchyOrder) {
  Journal j;
  GameObject* room = GameObject::Create("room");
  // With the room inactive, the four probes wait and are created together on activation. Were it
  // active, each would be created as it was added and the order numbers would have no say. Lower
  // numbers go first, and the two tens keep their hierarchy order, shelf before rack.
  room->SetActive(false);
  GameObject::Create("shelf", room)->AddComponent<Probe>(&j, 10);
  GameObject::Create("level", room)->AddComponent<Probe>(&j, -10);
  GameObject::Create("rack", room)->AddComponent<Probe>(&j, 10);
  GameObject::Create("map", room)->AddComponent<Probe>(&j, -20);
  room->SetActive(true);
  EXPECT_EQ(j, (Journal{"map:Create", "map:Enable", "level:Create", "level:Enable", "shelf:Create",
                        "shelf:Enable", "rack:Create", "rack:Enable"}));
  j.clear();
  // Entries 0 to 3 are the four Starts, which is why the Updates are looked up from index 4.
  app().Tick(0.1);
  // The same order holds for the frame hooks.
  EXPECT_EQ(j[4], "map:Update");
  EXPECT_EQ(j[5], "level:Update");
  EXPECT_EQ(j[6], "shelf:Update");
}

// Everything the frame does, in its documented order.
class Stamp : public Component {
 public:
  explicit Stamp(Journal* j) : j_(j) {}
  Journal* j_;
  // Static and given the journal as an argument, so the routine keeps its own copy of the pointer
  // and does not depend on the component staying alive.
  static Routine Waits(Journal* j) {
    co_await NextFrame();
    j->push_back("routine");
  }

 protected:
  void OnStart() override {
    j_->push_back("start");
    StartRoutine(Waits(j_));
    // A zero delay still does not run at once: the entry appears in the second frame, after
    // "update" and ahead of "routine".
    Invoke([j = j_] { j->push_back("invoke"); }, 0.0);
  }
  void OnFixedUpdate() override { j_->push_back("fixed"); }
  void OnUpdate() override {
    j_->push_back("update");
    // Destroying itself in the second frame shows that the removal falls after LateUpdate and
    // before the Draw stage.
    if (Time::frameCount() == 2) GameObject::Destroy(&gameObject());
  }
  void OnLateUpdate() override { j_->push_back("late"); }
  void OnDestroy() override { j_->push_back("destroy"); }
};

TEST_F(LifecycleTest, FrameRunsItsPhasesInOrder) {
  Journal j;
  for (auto stage :
       {FrameStage::Input, FrameStage::PhysicsStep, FrameStage::Tweens, FrameStage::Draw}) {
    // Indexed by the stage's numeric value, so these names must stay in the enum's order.
    static const char* names[] = {"input", "physics", "tweens", "draw"};
    app().AddFrameHook(stage, [&j, stage] { j.push_back(names[static_cast<int>(stage)]); });
  }
  GameObject::Create("o")->AddComponent<Stamp>(&j);
  // In the first frame the step comes before Start, so "physics" stands without "fixed"; the
  // second frame has both.
  app().Tick(0.02);
  app().Tick(0.02);
  EXPECT_EQ(
      j, (Journal{"input", "physics", "start", "update", "tweens", "late", "draw", "input", "fixed",
                  "physics", "update", "invoke", "routine", "tweens", "late", "destroy", "draw"}));
}

// Hooks follow Event's rule: one removed by a hook before it in the same stage does not run,
// one added there runs from the next frame on.
TEST_F(LifecycleTest, AHookRemovedEarlierInItsStageDoesNotRun) {
  Journal j;
  int second = 0;
  // The hook captures `second` by reference because its id is known only after the next
  // registration; it is read when the tick runs. In the second tick this hook adds another
  // "added", but only the copy from the first tick runs, hence a single entry.
  app().AddFrameHook(FrameStage::Tweens, [&] {
    j.push_back("first");
    app().RemoveFrameHook(second);
    app().AddFrameHook(FrameStage::Tweens, [&j] { j.push_back("added"); });
  });
  second = app().AddFrameHook(FrameStage::Tweens, [&j] { j.push_back("second"); });
  int self = 0;
  // The same capture lets a hook remove itself while it is running, so "once" is missing from the
  // second frame.
  self = app().AddFrameHook(FrameStage::Draw, [&] {
    j.push_back("once");
    app().RemoveFrameHook(self);
  });
  app().Tick(0.02);
  EXPECT_EQ(j, (Journal{"first", "once"}));
  app().Tick(0.02);
  EXPECT_EQ(j, (Journal{"first", "once", "first", "added"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTime) {
  struct Counter : Component {
    int steps = 0;
    void OnFixedUpdate() override { ++steps; }
  };
  auto* c = GameObject::Create("o")->AddComponent<Counter>();
  app().Tick(0.0);  // Start
  app().Tick(0.05);
  EXPECT_EQ(c->steps, 2);  // 0.04 of 0.05 stepped, 0.01 carried
  // The carried 0.01 and this 0.01 make one full step of 0.02, giving the third.
  app().Tick(0.01);
  EXPECT_EQ(c->steps, 3);
  Time::SetTimeScale(0.0f);
  // At a time scale of zero a whole second adds no game time, so the count stays at 3.
  app().Tick(1.0);
  EXPECT_EQ(c->steps, 3);
}

TEST_F(LifecycleTest, HandlesReadAbsentOnceTheTargetIsGone) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Component>();
  // Read now, while the object exists, to compare with the slot of its replacement.
  const uint32_t old_slot = a->slot();
  Ref<GameObject> obj(a);
  Ref<Component> comp(a->GetComponent<Component>());
  GameObject::Destroy(a);
  EXPECT_TRUE(obj.present()) << "destruction waits for the end of the frame";
  EXPECT_TRUE(obj->destroying());
  app().scene().FlushDestroyed();
  EXPECT_FALSE(obj.present());
  EXPECT_FALSE(comp.present());
  // The freed slot is reused, and the old handle still reads absent.
  GameObject* b = GameObject::Create("b");
  // An assertion that stops the test, since with a different slot the checks below would pass
  // without proving anything.
  ASSERT_EQ(b->slot(), old_slot) << "this test needs the slot to be reused";
  EXPECT_FALSE(obj.present());
  EXPECT_EQ(Ref<GameObject>(b).Get(), b);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
  Journal j;
  GameObject* a = WithProbe("a", j);
  Probe* p = a->GetComponent<Probe>();
  // Lookup stops finding the component at once, yet it still gets Start, Update and LateUpdate in
  // the coming tick before it is removed. Only the component goes; its object stays.
  GameObject::Destroy(p);
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr) << "a component being destroyed is not found";
  app().Tick(0.1);
  // Like an object, it lives out the frame it was destroyed in.
  EXPECT_EQ(j, (Journal{"a:Create", "a:Enable", "a:Start", "a:Update", "a:LateUpdate", "a:Disable",
                        "a:Destroy"}));
  EXPECT_TRUE(a->components().empty());
}

TEST_F(LifecycleTest, SceneClearKeepsSurvivors) {
  Journal j;
  GameObject* keep = WithProbe("keep", j);
  GameObject::DontDestroyOnLoad(keep);
  WithProbe("go", j);
  // Drops the creation entries so that the journal holds only what clearing the scene and the tick
  // after it cause.
  j.clear();
  app().scene().Clear();
  app().Tick(0.1);
  ASSERT_EQ(app().scene().roots().size(), 1u);
  EXPECT_EQ(app().scene().roots()[0]->name(), "keep");
  EXPECT_NE(std::find(j.begin(), j.end(), "go:Destroy"), j.end());
}

struct Hub : Singleton<Hub> {
  int created = 0;
  void OnCreate() override {
    Singleton<Hub>::OnCreate();
    ++created;
  }
};

TEST_F(LifecycleTest, SingletonFindsItsSuccessorAfterDestruction) {
  EXPECT_EQ(Hub::Instance(), nullptr);
  Hub* first = GameObject::Create("first")->AddComponent<Hub>();
  EXPECT_EQ(Hub::Instance(), first);
  GameObject* second_obj = GameObject::Create("second");
  // Switched off before the Hub is added, so its OnCreate waits. Once the tick has removed the
  // first Hub, one still exists but Instance() gives null until this object is activated.
  second_obj->SetActive(false);
  Hub* second = second_obj->AddComponent<Hub>();  // not created yet: inactive
  GameObject::Destroy(&first->gameObject());
  app().Tick(0.1);
  EXPECT_EQ(Hub::Instance(), nullptr) << "an inactive object is not found";
  second_obj->SetActive(true);
  EXPECT_EQ(Hub::Instance(), second);
}

}  // namespace
}  // namespace leaf::test
