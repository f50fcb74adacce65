/*
 * Drives the runtime frame by frame with Step and compares the hooks that Recorder reports with
 * the expected sequence. The fixture owns the list and attaches it to the shared pointer for the
 * length of a test. Many tests clear the list between actions, so that an expectation names just
 * what the last action caused. Besides the plain hook order, the tests cover inactive parents,
 * objects and systems made in mid-frame, throwing hooks, fixed-step catch-up, quitting and
 * shutdown.
 */
#include <stdexcept>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using test::Recorder;
using ::testing::ElementsAre;

class LifecycleTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Recorder::calls = &calls;
  }
  // The engine goes down while the list is still attached, because shutdown itself calls OnDisable
  // and OnDestroy. The pointer is cleared afterwards, before the vector dies with the fixture.
  void TearDown() override {
    EngineTest::TearDown();
    Recorder::calls = nullptr;
  }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, OneComponentGoesThroughItsHooksInOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_THAT(calls, ElementsAre("r.Awake", "r.OnEnable"));

  calls.clear();
  Step(1, 0.02);  // exactly one fixed step
  EXPECT_THAT(calls, ElementsAre("r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"));

  calls.clear();
  Destroy(go);  // outside the frame loop nothing runs, so it takes effect at once
  EXPECT_THAT(calls, ElementsAre("r.OnDisable", "r.OnDestroy"));

  calls.clear();
  Step(1, 0.02);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivated) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  // On an inactive object the new component gets no hook at all. SetActive(true) later delivers
  // Awake and OnEnable before it returns, without waiting for a frame.
  go->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(calls.empty());

  go->SetActive(true);
  EXPECT_THAT(calls, ElementsAre("r.Awake", "r.OnEnable"));
  calls.clear();
  Step(1, 0.01);  // no fixed step in this frame
  EXPECT_THAT(calls, ElementsAre("r.Start", "r.Update", "r.LateUpdate"));

  calls.clear();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_THAT(calls, ElementsAre("r.OnDisable", "r.OnEnable")) << "Awake and Start run once";
}

TEST_F(LifecycleTest, DisabledComponentAwakesButGetsNoFrameHooks) {
  GameObject* go = GameObject::Create("a");
  // Deactivated first so that the component can be disabled before it wakes; on an active object
  // AddComponent would send OnEnable at once.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->set_enabled(false);
  go->SetActive(true);
  Step(3);
  EXPECT_THAT(calls, ElementsAre("r.Awake"));

  calls.clear();
  // Start was held back while the component was disabled, so it comes in the first frame after
  // enabling, even though Awake ran long before.
  r->set_enabled(true);
  Step(1, 0.01);
  EXPECT_THAT(calls, ElementsAre("r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheChildrenAndKeepsTheirFlags) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Recorder>()->label = "child";
  calls.clear();

  // The child's own flag stays true and just its effective state changes, which is why
  // reactivating the parent is enough to bring it back.
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_THAT(calls, ElementsAre("child.OnDisable"));

  calls.clear();
  parent->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_THAT(calls, ElementsAre("child.OnEnable"));
}

class Spawner : public Component {
  BM_COMPONENT(Spawner, Component)
 public:
  void Update() override {
    if (spawned) return;
    spawned = true;
    // Awake and OnEnable run inside AddComponent, before the label is assigned, hence "r." in the
    // frame that makes the object and "new." in the next one.
    GameObject::Create("spawned")->AddComponent<Recorder>()->label = "new";
  }
  bool spawned = false;
};
void Spawner::Reflect(TypeBuilder<Spawner>&) {}

TEST_F(LifecycleTest, AnObjectMadeDuringUpdateStartsInTheNextFrame) {
  GameObject::Create("s")->AddComponent<Spawner>();
  Step(1, 0.01);
  EXPECT_THAT(calls, ElementsAre("r.Awake", "r.OnEnable"))
      << "no Start, Update or LateUpdate in the frame that made it";
  calls.clear();
  // 0.01 + 0.005 = 0.015 stays below the fixed step of 0.02, so no FixedUpdate shows up in the
  // expected list.
  Step(1, 0.005);
  EXPECT_THAT(calls, ElementsAre("new.Start", "new.Update", "new.LateUpdate"));
}

class Thrower : public Component {
  BM_COMPONENT(Thrower, Component)
 public:
  void Update() override { throw std::runtime_error("boom"); }
};
void Thrower::Reflect(TypeBuilder<Thrower>&) {}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheOthersStillRun) {
  GameObject::Create("bad")->AddComponent<Thrower>();
  GameObject::Create("good")->AddComponent<Recorder>();
  calls.clear();
  Step(1, 0.01);
  EXPECT_THAT(calls, ElementsAre("r.Start", "r.Update", "r.LateUpdate"));
  // The entry joins the exception's text, the component type, the hook and the name of the object.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in Thrower.Update on 'bad'"));
}

class Counter : public Component {
  BM_COMPONENT(Counter, Component)
 public:
  void FixedUpdate() override {
    ++fixed;
    // Inside a fixed step deltaTime is the step length, whatever the frame took; after the frame
    // it is the frame's time again, as the test checks at its end.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  }
  int fixed = 0;
};
void Counter::Reflect(TypeBuilder<Counter>&) {}

TEST_F(LifecycleTest, FixedStepsCatchUpWithTheClampedFrameTime) {
  auto* counter = GameObject::Create("c")->AddComponent<Counter>();
  struct Case {
    double dt;
    // Counted from the start of the test. 0.05 holds 2 steps of 0.02 and leaves 0.01; the next
    // 0.05 makes 0.06, so 3 more. The last frame, cut to 0.3333, adds 16 whole steps: 6 + 16 = 22.
    int totalSteps;
  };
  // 0.05 + 0.05 = 0.10 -> 5 steps; a frame of 1 s counts as 1/3 s.
  const Case cases[] = {{0.05, 2}, {0.05, 5}, {0.01, 5}, {0.01, 6}, {1.0, 22}};
  for (const Case& c : cases) {
    Step(1, c.dt);
    EXPECT_EQ(counter->fixed, c.totalSteps) << "after a frame of " << c.dt;
  }
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_EQ(Time::frameCount(), 5);
}

TEST_F(LifecycleTest, QuitRunsOnApplicationQuitOnceThenTheQuittingEvent) {
  GameObject::Create("a")->AddComponent<Recorder>();
  int quitting = 0;
  runtime().quitting().Add([&] {
    calls.push_back("quitting");
    ++quitting;
  });
  calls.clear();
  runtime().Quit();
  // The second call must change nothing: neither the hook nor the event may appear twice.
  runtime().Quit();
  EXPECT_THAT(calls, ElementsAre("r.OnApplicationQuit", "quitting"));
  EXPECT_EQ(quitting, 1);
}

TEST_F(LifecycleTest, ShuttingDownTheRuntimeDestroysEveryObject) {
  GameObject::Create("a")->AddComponent<Recorder>();
  // This object has no Recorder, so its end shows in LiveCount alone. Being kept across loads does
  // not spare it from shutdown.
  DontDestroyOnLoad(GameObject::Create("kept"));
  calls.clear();
  // Runs the fixture's TearDown early. The list is a member of the fixture, so what was recorded
  // during shutdown can still be read.
  TearDown();
  EXPECT_THAT(calls, ElementsAre("r.OnDisable", "r.OnDestroy"));
  EXPECT_EQ(Object::LiveCount(), 0u);
  EngineTest::SetUp();  // so that the fixture's own TearDown finds a runtime
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Systems that make more systems while the loop walks them, as the first canvas enabled by a
// click makes the UI's system during input processing.
struct MadeSystem final : System {
  static inline std::vector<std::string>* calls = nullptr;
  void BeginFrame() override { calls->push_back("spawned.BeginFrame"); }
  void Draw() override { calls->push_back("spawned.Draw"); }
};
template <int N>
struct Numbered final : System {};

// Walked after the maker, so that the walk goes on past the point where the list moved.
struct LaterSystem final : System {
  int order() const override { return 50; }
};

struct SystemMaker final : System {
  bool done = false;
  void BeginFrame() override {
    if (done) return;
    done = true;
    // Enough new systems to move the runtime's list in memory.
    Runtime& r = Runtime::current();
    // The fold calls GetSystem once for each N from 0 to 63. Every Numbered<N> is a type of its
    // own, so each call asks for a different system.
    [&]<int... N>(std::integer_sequence<int, N...>) {
      (r.GetSystem<Numbered<N>>(), ...);
    }(std::make_integer_sequence<int, 64>());
    r.GetSystem<MadeSystem>();
  }
};

TEST_F(LifecycleTest, ASystemMadeDuringAPhaseJoinsFromTheNextPhase) {
  // The runtime creates the system, so the test has no instance to hand the list to and uses a
  // static pointer. It is reset at the end because the vector belongs to the fixture.
  MadeSystem::calls = &calls;
  runtime().GetSystem<LaterSystem>();
  runtime().GetSystem<SystemMaker>();
  Step(1, 0.01);
  // MadeSystem misses the BeginFrame phase in which it was made but joins Draw in the same frame;
  // from the second frame on it gets both.
  EXPECT_THAT(calls, ElementsAre("spawned.Draw"));
  calls.clear();
  Step(1, 0.01);
  EXPECT_THAT(calls, ElementsAre("spawned.BeginFrame", "spawned.Draw"));
  MadeSystem::calls = nullptr;
}

}  // namespace
}  // namespace engine
