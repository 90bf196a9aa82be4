/*
 * Tests the order in which an Event runs its handlers, removal by function, by object and method
 * or by token, and changes made to the list while a raise is running. Handlers that are components
 * must also drop out once their object is destroyed, so those tests run a frame after Destroy.
 * Handlers write to a journal or a sum, which is compared with the expected calls.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/event.hpp"
#include "platform/game_object.hpp"
#include "support.hpp"

namespace leaf {
namespace {

// Free is a plain function and can capture nothing, so it reaches the journal through this
// pointer. The pointer aims at a vector local to the test and must be set before a raise.
std::vector<std::string>* journal = nullptr;
void Free(int v) {
  journal->push_back("free " + std::to_string(v));
}

struct Listener {
  std::string name;
  void On(int v) { journal->push_back(name + " " + std::to_string(v)); }
};

TEST(EventTest, RemovingAHandlerAddedTwiceTakesOneRegistration) {
  std::vector<std::string> j;
  journal = &j;
  Event<int> e;
  Listener a{"a"}, b{"b"};
  e.Add(&a, &Listener::On);
  e.Add(&Free);
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  // The later of a's two registrations goes: the first still runs ahead of Free, so "a 1" comes
  // before "free 1".
  EXPECT_TRUE(e.Remove(&a, &Listener::On));
  e.Raise(1);
  EXPECT_EQ(j, (std::vector<std::string>{"a 1", "free 1", "b 1"}));
  EXPECT_TRUE(e.Remove(&a, &Listener::On));
  EXPECT_FALSE(e.Remove(&a, &Listener::On));
  EXPECT_TRUE(e.Remove(&Free));
  EXPECT_EQ(e.size(), 1u);
}

TEST(EventTest, RaisingAnEmptyEventDoesNothing) {
  Event<> e;
  e.Raise();
  auto t = e.Add([] {});
  e.Remove(t);
  EXPECT_TRUE(e.empty());
  e.Raise();
}

TEST(EventTest, HandlersMayChangeTheListWhileItRuns) {
  Event<int> e;
  std::vector<std::string> j;
  Event<int>::Token second = 0, self = 0;
  e.Add([&](int) {
    j.push_back("first");
    e.Remove(second);                                        // not yet called: skipped
    e.Add([&](int) { j.push_back("added during raise"); });  // first called next time
  });
  second = e.Add([&](int) { j.push_back("second"); });
  self = e.Add([&](int) {
    j.push_back("self-removing");
    e.Remove(self);  // its own std::function must survive until it returns
    j.push_back("still running");
  });
  e.Raise(0);
  EXPECT_EQ(j, (std::vector<std::string>{"first", "self-removing", "still running"}));
  j.clear();
  // The first handler removes second again, now with a token already used up, and that must do
  // nothing. It also adds another handler, which would wait for a third raise.
  e.Raise(0);
  EXPECT_EQ(j, (std::vector<std::string>{"first", "added during raise"}));
}

TEST(EventTest, NestedRaiseSeesTheSameList) {
  Event<int> e;
  std::vector<int> seen;
  e.Add([&](int depth) {
    seen.push_back(depth);
    if (depth < 2) e.Raise(depth + 1);
  });
  e.Raise(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

class EventSubscriberTest : public test::AppTest {};

struct Hearer : Component {
  int heard = 0;
  void On(int v) { heard += v; }
};

TEST_F(EventSubscriberTest, AComponentDestroyedWithoutRemovingItselfIsSkipped) {
  Event<int> e;
  GameObject* o = GameObject::Create("Hearer");
  Hearer* h = o->AddComponent<Hearer>();
  e.Add(h, &Hearer::On);
  e.Raise(2);
  EXPECT_EQ(h->heard, 2);
  GameObject::Destroy(o);
  Frames(1);   // gone for good: its memory is freed
  e.Raise(5);  // the sanitizers' build would report a call into the freed component
  EXPECT_EQ(e.size(), 0u);
}

// Subscribers that come and go without removing themselves leave nothing behind, whether the
// event is raised meanwhile or not.
TEST_F(EventSubscriberTest, DestroyedSubscribersLeaveNoEntries) {
  Event<int> raised, quiet;
  Hearer* keeper = GameObject::Create("Keeper")->AddComponent<Hearer>();
  raised.Add(keeper, &Hearer::On);
  for (int i = 0; i < 1000; ++i) {
    Hearer* h = GameObject::Create("Hearer")->AddComponent<Hearer>();
    raised.Add(h, &Hearer::On);
    quiet.Add(h, &Hearer::On);
    GameObject::Destroy(&h->gameObject());
    Frames(1);
    if (i % 10 == 0) raised.Raise(1);
  }
  raised.Raise(1);
  // The loop raises at i = 0, 10, up to 990, which is 100 times, and one more raise follows it:
  // 101.
  EXPECT_EQ(keeper->heard, 101);
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised.stored(), 1u);
  // quiet is never raised, so its dead entries have to be cleared by something other than a raise.
  // A few may linger in stored, but size must not count them.
  EXPECT_EQ(quiet.size(), 0u);
  EXPECT_LE(quiet.stored(), 32u) << "of 1000 destroyed subscribers";
}

}  // namespace
}  // namespace leaf
