/*
 * These tests run coroutines on a component and check when they resume, what ends them and how
 * they wait for one another. StartRoutine runs the body up to its first wait; after that, Step
 * drives the frames, and each kind of wait resumes at a fixed place among the component's hooks. A
 * routine belongs to its component: stopping it, deactivating the object or destroying the
 * component releases the coroutine frame along with its locals.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Records what its routines and hooks see, in order.
class Runner : public Component {
  BM_COMPONENT(Runner, Component)
 public:
  std::vector<std::string> notes;
  void FixedUpdate() override { notes.push_back("FixedUpdate"); }
  void Update() override { notes.push_back("Update"); }
  void LateUpdate() override { notes.push_back("LateUpdate"); }
  void Note(std::string s) { notes.push_back(std::move(s)); }
};
void Runner::Reflect(TypeBuilder<Runner>&) {}

// Lives as a local inside a routine. Its destructor runs when the coroutine frame is destroyed, so
// the flag shows that the frame was really released and not merely left suspended.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

// Gives each test a runner that is past Start, with the clock at 0.01 s and no notes. Times in the
// tests count from there.
class RoutineTest : public test::EngineTest {
 protected:
  Runner* runner = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    runner = GameObject::Create("runner")->AddComponent<Runner>();
    Step(1, 0.01);  // Start has run
    runner->notes.clear();
  }
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait) {
  bool reached = false;
  // State comes in as a parameter, not as a capture. Parameters are kept in the coroutine frame,
  // but captures stay in the lambda object, a temporary here that is gone once the statement ends.
  runner->StartRoutine([](bool& r) -> Routine {
    r = true;
    co_await NextFrame();
  }(reached));
  EXPECT_TRUE(reached);
}

// The expected order places the waits: NextFrame resumes between Update and LateUpdate, EndOfFrame
// after LateUpdate, and NextFixedStep after FixedUpdate.
TEST_F(RoutineTest, EachWaitResumesAtItsPlaceInTheFrame) {
  auto routine = [](Runner* r) -> Routine {
    co_await NextFrame();
    r->Note("after next frame");
    co_await EndOfFrame();
    r->Note("end of frame");
    co_await NextFixedStep();
    r->Note("fixed step");
  };
  runner->StartRoutine(routine(runner));
  Step(1, 0.005);  // 0.015 s: no fixed step in this frame
  EXPECT_THAT(runner->notes,
              ElementsAre("Update", "after next frame", "LateUpdate", "end of frame"));
  runner->notes.clear();
  Step(1, 0.01);  // 0.025 s: the fixed step of 0.02 s
  EXPECT_THAT(runner->notes, ElementsAre("FixedUpdate", "fixed step", "Update", "LateUpdate"));
}

// A wait asked for while waits are being served belongs to the next frame. Otherwise the loop
// would run through in one pass and the first step would already give 3.
TEST_F(RoutineTest, NextFrameNeverResumesInTheFrameItWasAskedIn) {
  int resumed = 0;
  auto chain = [](int& n) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame();
      ++n;
    }
  };
  runner->StartRoutine(chain(resumed));
  Step(1);
  EXPECT_EQ(resumed, 1);
  Step(2);
  EXPECT_EQ(resumed, 3);
}

TEST_F(RoutineTest, WaitSecondsFollowsTheGameClock) {
  float resumedAt = -1;
  // The set-up step has already moved the clock, so the wait is measured from here. Three steps
  // reach 0.75 s, the fourth exactly 1 s.
  const float started = Time::time();
  auto wait = [](float& at) -> Routine {
    co_await WaitSeconds(1.0f);
    at = Time::time();
  };
  runner->StartRoutine(wait(resumedAt));
  Step(3, 0.25);
  EXPECT_LT(resumedAt, 0);
  Step(1, 0.25);
  EXPECT_FLOAT_EQ(resumedAt, started + 1.0f);
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutines) {
  bool open = false;
  std::vector<std::string> order;
  auto child = [](std::vector<std::string>& o) -> Routine {
    o.push_back("child starts");
    co_await NextFrame();
    co_await NextFrame();
    o.push_back("child ends");
  };
  // This one does capture by reference, so the named lambda and the locals it uses must stay alive
  // for as long as the routine can resume.
  auto parent = [&](std::vector<std::string>& o) -> Routine {
    co_await WaitUntil([&] { return open; });
    o.push_back("door open");
    co_await child(o);
    o.push_back("parent goes on");
  };
  runner->StartRoutine(parent(order));
  Step(3);
  EXPECT_TRUE(order.empty());
  // In the next frame the condition holds, and the parent runs straight on into the child up to
  // its first wait. Two frames later the child ends and the parent continues in that same frame.
  open = true;
  Step(1);
  EXPECT_THAT(order, ElementsAre("door open", "child starts"));
  Step(2);
  EXPECT_THAT(order, ElementsAre("door open", "child starts", "child ends", "parent goes on"));
}

TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsForItsEnd) {
  std::vector<std::string> order;
  auto slow = [](std::vector<std::string>& o) -> Routine {
    co_await WaitSeconds(0.1f);
    o.push_back("slow done");
  };
  RoutineHandle h = runner->StartRoutine(slow(order));
  auto waiter = [](RoutineHandle handle, std::vector<std::string>& o) -> Routine {
    // Awaiting a handle joins the routine already running instead of starting another, so "slow
    // done" appears once.
    co_await handle;
    o.push_back("waiter done");
  };
  runner->StartRoutine(waiter(h, order));
  EXPECT_TRUE(h.running());
  Step(10);
  EXPECT_FALSE(h.running());
  EXPECT_THAT(order, ElementsAre("slow done", "waiter done"));
}

TEST_F(RoutineTest, StoppingEndsARoutineAndReleasesItsFrame) {
  bool destroyed = false;
  int ticks = 0;
  auto forever = [](bool* d, int& t) -> Routine {
    Guard g{d};
    for (;;) {
      ++t;
      co_await NextFrame();
    }
  };
  RoutineHandle h = runner->StartRoutine(forever(&destroyed, ticks));
  Step(2);
  // The frame is released inside this call, with no step needed. Ticks stand at 3 by now: one from
  // the start and one from each of two frames.
  runner->StopRoutine(h);
  EXPECT_TRUE(destroyed);
  Step(2);
  EXPECT_EQ(ticks, 3);
  runner->StopRoutine(h);  // a finished handle is fine
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
  int ticks = 0;
  RoutineHandle self;
  auto routine = [](Runner* r, RoutineHandle* h, int& t) -> Routine {
    for (;;) {
      // The first tick runs inside StartRoutine, before its result is assigned to self. The second
      // comes in the first step, when the handle is filled, so the stop has to wait until then.
      if (++t == 2) r->StopRoutine(*h);
      co_await NextFrame();
    }
  };
  self = runner->StartRoutine(routine(runner, &self, ticks));
  Step(5);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(self.running());
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndWithDeactivation) {
  bool destroyedA = false, destroyedB = false;
  auto wait = [](bool* d) -> Routine {
    Guard g{d};
    // Far longer than the test runs, so the guard can only fall through the deactivation or the
    // destruction.
    co_await WaitSeconds(100);
  };
  runner->StartRoutine(wait(&destroyedA));
  auto* other = GameObject::Create("other")->AddComponent<Runner>();
  other->StartRoutine(wait(&destroyedB));

  runner->gameObject()->SetActive(false);
  EXPECT_TRUE(destroyedA);
  Destroy(other);
  Step();
  EXPECT_TRUE(destroyedB);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndTheOnesAwaitingIt) {
  bool parentResumed = false;
  auto failing = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("broken routine");
  };
  auto parent = [&](bool& resumed) -> Routine {
    co_await failing();
    resumed = true;
  };
  // The failing routine throws in the first frame. The parent ends with it and isn't resumed, and
  // the error names the component type and the object.
  runner->StartRoutine(parent(parentResumed));
  Step(2);
  EXPECT_FALSE(parentResumed);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken routine in a routine of Runner on 'runner'"));
  runner->gameObject()->SetActive(false);
  // An inactive object can't start routines: the returned handle tests false and the reason is
  // logged.
  EXPECT_FALSE(runner->StartRoutine(parent(parentResumed)));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "is inactive"));
}

}  // namespace
}  // namespace engine
