/*
 * Checks what the end of an animation sequence sets off: a curtain that leads to the next level or
 * to a named scene, or a curtain that changes no scene. The fixture opens the intro scene with a
 * small transition manager and a level loader. The tests then build a transitor, raise the
 * animator's completion event or call Transition directly, and step game time until the curtain is
 * through. The campaign index and the active scene are static state, so they are set or read
 * around each run.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "engine/core/Log.h"
#include "game/flow/AnimationSequenceTransitor.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/LvlOrder.h"

namespace game {
namespace {

// Stands in for the path animation of a sequence: only its completion event matters here.
class PathAnimator : public engine::Component {
  BM_COMPONENT(PathAnimator, engine::Component)

 public:
  engine::Event<> OnComplete;
};

// Lists the component's fields by name for the engine; the event is the only one.
void PathAnimator::Reflect(engine::TypeBuilder<PathAnimator>& t) {
  t.Field("OnComplete", &PathAnimator::OnComplete);
}

class AnimationSequenceTransitorTest : public test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    for (const char* scene : {"Episode1_IntroAnimationSequence", "lvl1", "endScreen"})
      RegisterScene(scene);
    Open("Episode1_IntroAnimationSequence");
    MakeManager(4);
    loader = engine::GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    Step();
  }

  // A transitor on a sequence played by a path animation, woken and started.
  AnimationSequenceTransitor* MakeTransitor(bool loadScene, bool nextLevel, std::string scene) {
    engine::GameObject* go = engine::GameObject::Create("Sequence");
    // The object stays inactive while its components are added and filled in, so the transitor
    // first wakes with its animator and scene settings in place.
    go->SetActive(false);
    animator = go->AddComponent<PathAnimator>();
    auto* transitor = go->AddComponent<AnimationSequenceTransitor>();
    transitor->pathAnimator = animator.get();
    transitor->LoadSceneOnFinish = loadScene;
    transitor->sceneLoading.LoadNextLevel = nextLevel;
    transitor->sceneLoading.SceneToLoad = std::move(scene);
    go->SetActive(true);
    Step();
    return transitor;
  }

  static std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }

  engine::Ref<LevelLoader> loader;
  engine::Ref<PathAnimator> animator;
};

TEST_F(AnimationSequenceTransitorTest, TheEndOfTheSequenceGoesOnToItsNextScene) {
  struct Case {
    bool nextLevel;
    std::string sceneToLoad;
    std::string reached;
  };
  // The ending of "endScreen.yaml" is not part of the scene reached. Both cases go from index 0 to
  // 1, even the one that names its scene instead of asking for the next level.
  for (const Case& c : {Case{true, "", "lvl1"}, Case{false, "endScreen.yaml", "endScreen"}}) {
    Open("Episode1_IntroAnimationSequence");
    LvlOrder::CurrentLevel = 0;
    MakeTransitor(true, c.nextLevel, c.sceneToLoad);
    animator->OnComplete.Invoke();
    StepSeconds(7.0);
    EXPECT_EQ(Scene(), c.reached);
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), 1) << c.reached;
  }
}

TEST_F(AnimationSequenceTransitorTest, WithoutASceneItRunsTheCurtainAndForwardsItsEvents) {
  AnimationSequenceTransitor* transitor = MakeTransitor(false, false, "");
  // Half a second in and half a second out both fit in the 1.2 s stepped below.
  transitor->TransitionTime = 0.5f;
  std::vector<std::string> seen;
  transitor->OnTransitionStart.Add([&] { seen.push_back("start"); });
  transitor->OnTransitionMiddle.Add([&] { seen.push_back("middle"); });
  transitor->OnTransitionFinish.Add([&] { seen.push_back("finish"); });
  transitor->Transition();
  StepSeconds(1.2);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "middle", "finish"}));
  EXPECT_EQ(Scene(), "Episode1_IntroAnimationSequence");
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 0);
}

TEST_F(AnimationSequenceTransitorTest, ASequenceEndingWhileACurtainRunsGoesOnOnceItHasLeft) {
  LvlOrder::CurrentLevel = 0;
  MakeTransitor(true, true, "");
  int curtains = 0;
  // Subscribed before the first curtain starts, so that one counts as 1 and the transitor's own as
  // 2.
  TransitionManager::OnTransitionStart->Add([&] { ++curtains; });
  // The curtain that brought the sequence, still leaving as it ends (and is skipped too).
  TransitionManager::Transition(1.0f);
  StepSeconds(0.3);
  animator->OnComplete.Invoke();
  animator->OnComplete.Invoke();
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 0) << "it waits";
  // By 2.3 s the first curtain, at most 1 s each way, has left and the waiting one has begun. The
  // index moves on at that start, before "lvl1" is up.
  StepSeconds(2.0);
  EXPECT_EQ(curtains, 2) << "its own, once";
  EXPECT_EQ(LvlOrder::CurrentLevel.get(), 1);
  StepSeconds(7.0);
  EXPECT_EQ(Scene(), "lvl1");
  EXPECT_EQ(curtains, 2);
}

TEST_F(AnimationSequenceTransitorTest, AMissingPathAnimatorIsReported) {
  // Active from the start and never given an animator, so the error is due by the first step.
  engine::GameObject* go = engine::GameObject::Create("Sequence");
  go->AddComponent<AnimationSequenceTransitor>();
  Step();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "PathAnimator not configured for transitioner"));
}

}  // namespace
}  // namespace game
