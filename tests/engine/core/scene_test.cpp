/*
 * These tests load and unload scenes and check the order of hooks and events, which objects
 * survive, and what a failed load leaves behind. Scenes are registered as a name with a function
 * that builds the objects; a load runs that function, removes the old scene unless the load is
 * additive, wakes the new objects and raises the events. Hooks and event listeners write into one
 * shared list, so their relative order can be compared directly. Loads asked for inside a frame
 * wait for its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/ContentError.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using test::Recorder;
using ::testing::ElementsAre;

// Draws a number when it wakes, so that tests can see the scene's random sequence.
class Drawer : public Component {
  BM_COMPONENT(Drawer, Component)
 public:
  // Null unless a test wants the numbers. It is static because the scene builders create the
  // Drawers, out of the test's reach.
  static inline std::vector<int>* draws = nullptr;
  void Awake() override {
    if (draws) draws->push_back(Random::Range(0, 1000000));
  }
};
void Drawer::Reflect(TypeBuilder<Drawer>&) {}

// Registers two working scenes and a broken one, and points the recorders and scene events at the
// same list.
class SceneTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Recorder::calls = &calls;
    for (const char* name : {"menu", "level"}) {
      // The builder runs later, on each load. Capturing the bare pointer is enough because it
      // points to a string literal, which lives as long as the program.
      SceneManager::Register(name, [name] {
        GameObject* go = GameObject::Create(std::string(name) + " object");
        // The label is set after the component is added, yet the tests expect "menu.Awake":
        // objects wake when the builder has finished, not during AddComponent.
        go->AddComponent<Recorder>()->label = name;
        go->AddComponent<Drawer>();
      });
    }
    SceneManager::Register("broken", [] {
      // Made before the throw, so that a failed load has something to clear away.
      GameObject::Create("half made");
      throw ContentError("broken.yaml:3: no field 'x'");
    });
    SceneManager::sceneLoaded().Add(
        [this](Scene s, LoadSceneMode) { calls.push_back("loaded " + s.name()); });
    SceneManager::activeSceneChanged().Add([this](Scene from, Scene to) {
      calls.push_back("active " + from.name() + " -> " + to.name());
    });
    SceneManager::sceneUnloaded().Add([this](Scene s) { calls.push_back("unloaded " + s.name()); });
  }
  void TearDown() override {
    // The base goes first, so that hooks running during its teardown still have a list to write
    // to. The static pointers are cleared afterwards because they would outlive what they point
    // to.
    EngineTest::TearDown();
    Recorder::calls = nullptr;
    Drawer::draws = nullptr;
  }
  std::vector<std::string> calls;
};

TEST_F(SceneTest, ALoadWakesTheObjectsThenRaisesTheEventsInOrder) {
  SceneManager::LoadScene("menu");  // outside a frame: at once
  // The old scene is gone before the new objects wake, and both events come after OnEnable. Start
  // isn't part of the load; it runs in the next frame.
  EXPECT_THAT(calls, ElementsAre("unloaded Untitled", "menu.Awake", "menu.OnEnable",
                                 "active Untitled -> menu", "loaded menu"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");

  calls.clear();
  Step(1, 0.01);
  EXPECT_THAT(calls, ElementsAre("menu.Start", "menu.Update", "menu.LateUpdate"));
}

class Loader : public Component {
  BM_COMPONENT(Loader, Component)
 public:
  std::string next;
  void Update() override {
    // The exchange empties next as it asks. This object survives the load, and would otherwise ask
    // again in every frame.
    if (!next.empty()) SceneManager::LoadScene(std::exchange(next, ""));
  }
};
void Loader::Reflect(TypeBuilder<Loader>&) {}

TEST_F(SceneTest, ALoadAskedForInAFrameHappensAtItsEndAndKeepsDontDestroyOnLoad) {
  SceneManager::LoadScene("menu");
  GameObject* kept = GameObject::Create("kept");
  kept->AddComponent<Loader>()->next = "level";
  DontDestroyOnLoad(kept);
  Ref<GameObject> menuObject = GameObject::Find("menu object");
  calls.clear();

  Step(1, 0.01);
  EXPECT_FALSE(menuObject);
  // The load is asked for in Update, yet the old scene still gets its LateUpdate before it is
  // taken down.
  EXPECT_THAT(calls, ElementsAre("menu.Start", "menu.Update", "menu.LateUpdate", "menu.OnDisable",
                                 "menu.OnDestroy", "unloaded menu", "level.Awake", "level.OnEnable",
                                 "active menu -> level", "loaded level"));
  EXPECT_EQ(GameObject::Find("kept"), kept);
  // The kept object outlived its scene but doesn't make the count go up.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, AsyncLoadsAreAwaitedByRoutinesAndAdditiveLoadsKeepTheActiveScene) {
  SceneManager::LoadScene("menu");
  auto* runner = GameObject::Create("runner")->AddComponent<Recorder>();
  runner->label = "runner";
  std::shared_ptr<AsyncOperation> seen;
  bool resumed = false;
  auto routine = [](std::shared_ptr<AsyncOperation>& op, bool& r) -> Routine {
    co_await NextFrame();  // ask from inside the frame loop
    op = SceneManager::LoadSceneAsync("level", LoadSceneMode::Additive);
    co_await op;
    r = true;
  };
  runner->StartRoutine(routine(seen, resumed));
  Step();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->isDone()) << "done at the end of the frame that asked";
  EXPECT_FALSE(resumed);
  Step();
  EXPECT_TRUE(resumed);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
  EXPECT_EQ(SceneManager::GetSceneAt(1).name(), "level");

  // Unloading the active scene hands that role to the remaining one.
  auto unload = SceneManager::UnloadSceneAsync("menu");
  Step();
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(unload->failed());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "level");

  // With no other scene to take over, the request ends as failed instead of leaving none loaded.
  auto last = SceneManager::UnloadSceneAsync("level");
  Step();
  EXPECT_TRUE(last->failed()) << "the last scene stays";
}

TEST_F(SceneTest, UnknownAndBrokenScenesLeaveTheCurrentSceneInPlace) {
  SceneManager::LoadScene("menu");
  EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Scene 'nowhere' couldn't be loaded"));
  auto op = SceneManager::LoadSceneAsync("nowhere");
  // An unknown name fails right away: the operation comes back finished, so a routine awaiting it
  // wouldn't hang.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());

  auto broken = SceneManager::LoadSceneAsync("broken");
  EXPECT_TRUE(broken->failed());
  EXPECT_EQ(broken->error(), "broken.yaml:3: no field 'x'");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
  EXPECT_NE(GameObject::Find("menu object"), nullptr);
  // Inactive objects are included so that a leftover that never woke would be found too.
  EXPECT_EQ(GameObject::Find("half made", FindInactive::Include), nullptr);
}

TEST_F(SceneTest, ALevelDrawsTheSameNumbersHoweverItWasReached) {
  std::vector<int> direct, viaMenu;
  Drawer::draws = &direct;
  SceneManager::LoadScene("level");
  Drawer::draws = &viaMenu;
  SceneManager::LoadScene("menu");
  Random::Range(0, 10);  // play in the menu draws numbers too
  // The menu has a Drawer of its own that wrote here. Clearing leaves just the level's number,
  // which must match because a load reseeds from the scene name, whatever was drawn before.
  viaMenu.clear();
  SceneManager::LoadScene("level");
  EXPECT_EQ(direct, viaMenu);
  ASSERT_EQ(direct.size(), 1u);
}

// Ten steps of 0.1 s give 1.0 s. After the second load one more step reads 0.1 s since the load,
// while the game clock goes on to 1.1 s.
TEST_F(SceneTest, TimeSinceLevelLoadRestartsWithEverySingleLoad) {
  SceneManager::LoadScene("menu");
  Step(10, 0.1);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f, 1e-5f);
  SceneManager::LoadScene("level");
  Step(1, 0.1);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.1f, 1e-5f);
  EXPECT_NEAR(Time::time(), 1.1f, 1e-5f);
}

TEST_F(SceneTest, DontDestroyOnLoadWantsARootObject) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  // Refused with a warning, so the child stays in its scene and goes with it at the next load.
  DontDestroyOnLoad(child);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "only works for root game objects"));
  Ref<GameObject> ref = child;
  SceneManager::LoadScene("menu");
  EXPECT_FALSE(ref);

  GameObject* kept = GameObject::Create("kept");
  GameObject* keptChild = GameObject::Create("kept child");
  keptChild->transform()->SetParent(kept->transform());
  DontDestroyOnLoad(kept);
  // Drops the warning from the first half, so that the count concerns the next call alone.
  log.Clear();
  DontDestroyOnLoad(keptChild);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a child of a kept object is kept already";
  SceneManager::LoadScene("level");
  EXPECT_EQ(GameObject::Find("kept child"), keptChild);
}

}  // namespace
}  // namespace engine
