/*
 * Steps coroutines frame by frame and checks on which frame each goes on and what ends it early. A
 * routine is started on an owner component, runs at once to its first wait, and is then resumed as
 * the app ticks. Routines report through pointers to the test's own locals (a frame number, a log,
 * a step count), so those locals must live as long as frames are run.
 */
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "platform/routine.hpp"
#include "support.hpp"

namespace leaf::test {
namespace {

class Owner : public Component {};

class RoutineTest : public AppTest {
 protected:
  Owner* NewOwner(const char* name = "owner") {
    return GameObject::Create(name)->AddComponent<Owner>();
  }
};

// Writes the number of the frame it resumed on; callers start the target at -1, so a negative
// value means it has not resumed yet.
Routine WaitThenMark(double seconds, int* frame_done) {
  co_await Wait(seconds);
  *frame_done = Time::frameCount();
}

TEST_F(RoutineTest, WaitsCountScaledGameTime) {
  struct Case {
    float scale;
    double dt;
    double seconds;
    int resumed_on_frame;
  };
  // Each frame adds dt times scale: at scale 0.5 that is 0.05, so 0.25 s takes five frames; at
  // scale 2 it is 0.2, so 0.4 s takes two. Zero and negative waits still cost one frame.
  const Case cases[] = {
      {1.0f, 0.1, 0.25, 3},  // 0.1, 0.2, 0.3 >= 0.25
      {1.0f, 0.1, 0.3, 3},   // exactly due on frame 3 (0.1 + 0.1 + 0.1 in floating point)
      {0.5f, 0.1, 0.25, 5},  // half speed: twice the frames
      {2.0f, 0.1, 0.4, 2},  {1.0f, 0.1, 0.0, 1},  // never in the frame that started the wait
      {1.0f, 0.1, -3.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " wait " << c.seconds);
    // The expected numbers count from frame 1 in each case, so each needs a fresh app.
    Reset();
    Time::SetTimeScale(c.scale);
    int done = -1;
    NewOwner()->StartRoutine(WaitThenMark(c.seconds, &done));
    // The limit of 12 frames ends the loop even if the routine never resumes; done then stays -1
    // and the check fails.
    for (int i = 0; i < 12 && done < 0; ++i)
      app().Tick(c.dt);
    EXPECT_EQ(done, c.resumed_on_frame);
  }
}

TEST_F(RoutineTest, NothingResumesWhileTimeStandsStill) {
  Time::SetTimeScale(0.0f);
  int done = -1;
  NewOwner()->StartRoutine(WaitThenMark(0.1, &done));
  Frames(50);
  EXPECT_EQ(done, -1);
  Time::SetTimeScale(1.0f);
  Frames(1);
  // Frames are counted even at scale 0: the 50 still ones plus this one make 51.
  EXPECT_EQ(done, 51);
}

Routine Conditions(bool* gate, std::vector<std::string>* log) {
  log->push_back("begin");
  co_await Until([gate] { return *gate; });
  log->push_back("until passed");
  co_await While([gate] { return *gate; });
  log->push_back("while passed");
  co_await Until([] { return true; });  // already true: no frame is lost
  log->push_back("instant");
  co_await NextFrame();
  log->push_back("next frame");
}

TEST_F(RoutineTest, ConditionsAreTestedOncePerFrame) {
  bool gate = false;
  std::vector<std::string> log;
  NewOwner()->StartRoutine(Conditions(&gate, &log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "a routine runs at once to its first wait";
  Frames(3);
  EXPECT_EQ(log.size(), 1u);
  gate = true;
  Frames(1);
  EXPECT_EQ(log.back(), "until passed");
  gate = false;
  Frames(1);
  // One frame carries the routine through two waits: the While passes, and the Until after it is
  // already true, so it costs nothing.
  EXPECT_EQ(log.back(), "instant");
  Frames(1);
  EXPECT_EQ(log.back(), "next frame");
}

// Unlike Until and While above, these waits cost a frame even when their condition holds from the
// start.
Routine FrameEndingWaits(bool* gate, std::vector<int>* frames) {
  co_await WaitUntil([] { return true; });
  frames->push_back(Time::frameCount());
  co_await WaitWhile([gate] { return *gate; });
  frames->push_back(Time::frameCount());
  co_await WaitUntil([gate] { return !*gate; });
  frames->push_back(Time::frameCount());
}

// A wait that holds already still ends its frame, then it is tested once a frame.
TEST_F(RoutineTest, FrameEndingWaitsNeverGoOnInTheFrameThatBeganThem) {
  // With the gate down all three conditions hold throughout, so each frame that passes is the cost
  // of the wait itself.
  bool gate = false;
  std::vector<int> frames;
  NewOwner()->StartRoutine(FrameEndingWaits(&gate, &frames));
  EXPECT_TRUE(frames.empty());
  Frames(1);
  Frames(1);
  // Frame 1: the first wait passes, the second begins (and may not pass there); frame 2: it
  // passes and the third begins; frame 3: that one passes.
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child start");
  co_await Wait(0.15);
  log->push_back("child end");
}

Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent start");
  // The child starts within this call, and the parent goes on in the same frame the child ends;
  // both show in the logs the test compares.
  co_await Child(log);
  log->push_back("parent after child");
  co_await Wait(1.0);
  log->push_back("parent end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  std::vector<std::string> log;
  NewOwner()->StartRoutine(Parent(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end",
                                           "parent after child"}));
}

TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheInnerOne) {
  std::vector<std::string> log;
  Owner* owner = NewOwner();
  RoutineHandle h = owner->StartRoutine(Parent(&log));
  owner->StopRoutine(h);
  // Far longer than the 0.15 s and 1.0 s waits together, so a routine still alive would have
  // logged more.
  Frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  EXPECT_EQ(app().scheduler().activeCount(), 0u);
}

TEST_F(RoutineTest, OwnerStopsItsRoutines) {
  struct Case {
    const char* what;
    std::function<void(Owner&)> act;
    // Disabling the component is the one case that lets the routine go on; deactivation and
    // destruction end it.
    bool keeps_running;
  };
  const Case cases[] = {
      {"deactivating the object", [](Owner& o) { o.gameObject().SetActive(false); }, false},
      {"deactivating a parent", [](Owner& o) { o.gameObject().parent()->SetActive(false); }, false},
      {"destroying the object", [](Owner& o) { GameObject::Destroy(&o.gameObject()); }, false},
      {"destroying the component", [](Owner& o) { GameObject::Destroy(&o); }, false},
      {"disabling the component", [](Owner& o) { o.SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    GameObject* parent = GameObject::Create("parent");
    Owner* o = GameObject::Create("o", parent)->AddComponent<Owner>();
    // Held as a Ref so that it can be tested further down, after a case may have destroyed the
    // object.
    Ref<GameObject> object(&o->gameObject());
    int done = -1;
    o->StartRoutine(WaitThenMark(0.5, &done));
    Frames(1);
    c.act(*o);
    Frames(1);
    // Reactivating does not bring a stopped routine back.
    parent->SetActive(true);
    if (object) object->SetActive(true);
    Frames(10);
    EXPECT_EQ(done >= 0, c.keeps_running);
  }
}

TEST_F(RoutineTest, InactiveObjectsCannotStartRoutines) {
  LogCapture log;
  Owner* o = NewOwner("sleeping");
  o->gameObject().SetActive(false);
  int done = -1;
  RoutineHandle h = o->StartRoutine(WaitThenMark(0.1, &done));
  EXPECT_FALSE(h);
  EXPECT_TRUE(log.Contains("'sleeping' is inactive"));
}

// Takes a pointer to the handle because the first step runs inside StartRoutine, before the caller
// has a handle to assign. Step 3 comes two frames later, when it is filled in.
Routine StopsItself(Owner* self, RoutineHandle* me, int* steps) {
  for (;;) {
    ++*steps;
    // The body still runs on to the next co_await after this call, and is not resumed from there.
    if (*steps == 3) self->StopRoutine(*me);
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
  Owner* o = NewOwner();
  RoutineHandle me;
  int steps = 0;
  me = o->StartRoutine(StopsItself(o, &me, &steps));
  Frames(10);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(app().scheduler().activeCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunOnceAndCanBeCancelled) {
  Owner* o = NewOwner();
  int a = 0, b = 0, c = 0;
  o->Invoke([&] { ++a; }, 0.25);
  RoutineHandle hb = o->Invoke([&] { ++b; }, 0.25);
  o->Invoke([&] { ++c; }, 0.25);
  o->CancelInvoke(hb);
  // Two frames fall short of the 0.25 s delay; the third, run after the deactivation, reaches it.
  Frames(2);
  EXPECT_EQ(a, 0);
  o->gameObject().SetActive(false);  // delayed calls outlive deactivation...
  Frames(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  Frames(5);
  EXPECT_EQ(a, 1);

  int d = 0;
  o->Invoke([&] { ++d; }, 0.25);
  GameObject::Destroy(&o->gameObject());  // ...but not destruction
  Frames(3);
  EXPECT_EQ(d, 0);
}

}  // namespace
}  // namespace leaf::test
