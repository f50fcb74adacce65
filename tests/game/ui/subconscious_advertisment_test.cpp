/*
 * Checks a manager that now and then flashes an ad for a few frames and may glitch a screen effect
 * and the sound along with it. The fixture makes a stage of four levels, since a level's place in
 * it scales the chance of a glitch. MakeManager puts the next flash 1000 s away, so tests call
 * RunAd or DoGlitch themselves or shorten the pause again. A started manager also plays a few
 * opening glitches; where these would get in the way, StopAllRoutines ends them.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextOverlayTest.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenEffect.h"
#include "game/core/GameCore.h"
#include "game/progress/LvlOrder.h"
#include "game/ui/SubconsciousAdvertisment.h"

namespace game {
namespace {

// A screen effect that does nothing, so that only the switching is seen.
class FakeGlitch final : public engine::ScreenEffect {
  BM_COMPONENT(FakeGlitch, engine::ScreenEffect)

 public:
  void OnRenderImage(engine::RenderTexture&, engine::RenderTexture&) override {}
};

// The macro in the class declares this function; with no fields of its own, the effect leaves it
// empty.
void FakeGlitch::Reflect(engine::TypeBuilder<FakeGlitch>&) {}

class SubconsciousAdvertismentTest : public test::TextOverlayTest {
 protected:
  void SetUp() override {
    TextOverlayTest::SetUp();
    auto stage = std::make_shared<LevelList>();
    for (const char* scene : {"lvl1", "lvl2", "lvl3", "lvl4"}) {
      stage->push_back(std::make_shared<LevelData>(true, scene, scene));
      RegisterScene(scene);
    }
    RegisterScene("menu");
    LvlOrder::CurrentStage() = stage;
  }

  // A manager with no flash due for a long while; not yet started.
  SubconsciousAdvertisment* MakeManager() {
    engine::GameObject* go = Kept("Subliminal");
    auto* manager = go->AddComponent<SubconsciousAdvertisment>();
    // Equal bounds leave the random draw a single result.
    manager->timeBetweenMin = manager->timeBetweenMax = 1000.0f;
    return manager;
  }

  static std::vector<FakeGlitch*> GlitchesOnMainCamera(int count) {
    // The main camera belongs to the open scene, so this must be called after Open: effects made
    // earlier go with the old camera.
    engine::GameObject* camera = engine::Camera::main()->gameObject();
    std::vector<FakeGlitch*> effects;
    for (int i = 0; i < count; ++i) {
      effects.push_back(camera->AddComponent<FakeGlitch>());
      effects.back()->set_enabled(false);
    }
    return effects;
  }

  static int On(const std::vector<FakeGlitch*>& effects) {
    int on = 0;
    for (FakeGlitch* effect : effects) on += effect->enabled() ? 1 : 0;
    return on;
  }
};

TEST_F(SubconsciousAdvertismentTest, TheGlitchChanceGrowsWithTheLevelsPlaceInTheStage) {
  SubconsciousAdvertisment* manager = MakeManager();
  struct Case {
    const char* scene;
    bool byProgress;
    float chance;
  };
  // The chance is 0.1 times index over level count: lvl3 has index 2 of 4, so 0.1 x 0.5 = 0.05. A
  // scene outside the stage gives 0. Without the progress setting the full 0.1 holds, whether or
  // not the scene is in the stage.
  for (const Case& c :
       {Case{"lvl1", true, 0.0f}, Case{"lvl2", true, 0.025f}, Case{"lvl3", true, 0.05f},
        Case{"lvl4", true, 0.075f}, Case{"menu", true, 0.0f}, Case{"menu", false, 0.1f},
        Case{"lvl1", false, 0.1f}}) {
    Open(c.scene);
    manager->chanceBasedOnLevelProgress = c.byProgress;
    EXPECT_NEAR(manager->GlitchChance(), c.chance, 1e-6f) << c.scene << " " << c.byProgress;
  }
  Open("lvl3");
  manager->chanceBasedOnLevelProgress = true;
  log.Clear();
  manager->GlitchChance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stageProgressFac 0.5 idxOfCurScene 2"));
}

TEST_F(SubconsciousAdvertismentTest, InTheFirstLevelNoFlashGlitchesInTheLastAlmostEvery) {
  Open("lvl1");
  SubconsciousAdvertisment* manager = MakeManager();
  manager->chanceForGlitch = 1.0f;
  Step();
  // Loaded again now that the manager has started, so that it takes over the camera of this scene.
  Open("lvl1");
  const std::vector<FakeGlitch*> first = GlitchesOnMainCamera(1);
  manager->StopAllRoutines();  // the opening glitches are not under test here
  for (int i = 0; i < 20; ++i) {
    manager->RunAd();
    EXPECT_EQ(On(first), 0);
    // Outlasts a flash of one or two frames, so the next RunAd starts with the effect off.
    Step(3);
  }
  Open("lvl4");
  const std::vector<FakeGlitch*> last = GlitchesOnMainCamera(1);
  int glitched = 0;
  for (int i = 0; i < 40; ++i) {
    manager->RunAd();
    glitched += On(last);
    Step(3);
  }
  // The chance is 1 x 3 / 4, so about 30 of 40 are expected. The bounds are wide because the draws
  // are random; all 40 glitching would happen about once in 100,000 runs.
  EXPECT_GE(glitched, 20) << "three in four on average";
  EXPECT_LT(glitched, 40);
}

TEST_F(SubconsciousAdvertismentTest, DrawsStayInTheirRanges) {
  SubconsciousAdvertisment* manager = MakeManager();
  manager->timeBetweenMin = 3.0f;
  manager->timeBetweenMax = 6.0f;
  // A set shows two things at once: nothing outside 1 and 2 comes up, and both bounds do.
  std::set<int> durations;
  for (int i = 0; i < 200; ++i) {
    manager->CalcNextAd();
    durations.insert(manager->dur);
    EXPECT_GE(manager->timeBetween, 3.0f);
    EXPECT_LE(manager->timeBetween, 6.0f);
  }
  EXPECT_EQ(durations, (std::set<int>{1, 2}));
}

TEST_F(SubconsciousAdvertismentTest, AFlashShowsOneAdForItsFramesThenThePauseStartsOver) {
  Open("lvl2");
  SubconsciousAdvertisment* manager = MakeManager();
  manager->chanceForGlitch = 0.0f;
  manager->containerOfAdvertisment = Child(manager->gameObject(), "Ads");
  std::vector<engine::GameObject*> ads;
  for (const char* name : {"Soda", "Billboard"}) {
    ads.push_back(Child(manager->containerOfAdvertisment.get(), name));
    ads.back()->SetActive(false);
  }
  engine::GameObject* camera = engine::Camera::main()->gameObject();
  camera->GetComponent<engine::Camera>()->set_orthographicSize(4.0f);
  GameCore::camMain = camera->GetComponent<engine::Camera>();
  Step();
  manager->StopAllRoutines();
  manager->timeBetweenMin = manager->timeBetweenMax = 0.5f;
  manager->durMin = manager->durMax = 2;
  // Draws again, so that the pause and the length follow the bounds just set.
  manager->CalcNextAd();
  // Holds the seconds since the last flash and not a point in time, so zero starts the 0.5 s now.
  manager->timeLastShown = 0.0f;

  auto shown = [&] {
    int count = 0;
    for (engine::GameObject* ad : ads) count += ad->activeSelf() ? 1 : 0;
    return count;
  };
  // At 0.02 s a frame, frame 25 reaches 0.5 s and shows the ad; it stays for frame 26 and is gone
  // in frame 27, as the length is two frames.
  Step(24, 0.02);
  EXPECT_EQ(shown(), 0) << "0.48 s of 0.5";
  EXPECT_FALSE(manager->adRunning);
  Step(1, 0.02);
  EXPECT_TRUE(manager->adRunning);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(manager->curAd.get(), ads[static_cast<std::size_t>(manager->lastAdIdx)]);
  // A hidden ad has no renderer to measure: the unit box, 4 / 1 x 0.75.
  EXPECT_FLOAT_EQ(manager->curAd->transform()->localScale().x, 3.0f);
  Step(1, 0.02);
  EXPECT_EQ(shown(), 1) << "two frames";
  Step(1, 0.02);
  EXPECT_EQ(shown(), 0);
  EXPECT_FALSE(manager->adRunning);
  EXPECT_FALSE(manager->curAd);
  EXPECT_EQ(manager->timeLastShown, 0.0f);
}

TEST_F(SubconsciousAdvertismentTest, AGlitchSwitchesOneOffEffectAndTheDistortionForItsFrames) {
  Open("lvl1");
  SubconsciousAdvertisment* manager = MakeManager();
  engine::GameObject* speaker = Child(manager->gameObject(), "Speaker");
  auto* source = speaker->AddComponent<engine::AudioSource>();
  auto* filter = speaker->AddComponent<engine::AudioDistortionFilter>();
  filter->set_distortionLevel(0.0f);
  // The null entry checks that an empty slot is passed over.
  manager->audioSourcesToInfluence = {source, nullptr};
  Step();
  manager->StopAllRoutines();
  Open("lvl2");
  EXPECT_EQ(manager->containerOfShader.get(), engine::Camera::main()->gameObject())
      << "the new scene's main camera";
  const std::vector<FakeGlitch*> effects = GlitchesOnMainCamera(3);
  // An effect that is already on must not be drawn, or the end of the glitch would switch it off.
  // The draw is random, hence the ten rounds.
  effects[2]->set_enabled(true);  // kept on by the scene
  manager->dur = 2;

  for (int round = 0; round < 10; ++round) {
    manager->DoGlitch();
    EXPECT_EQ(On(effects), 2);
    ASSERT_TRUE(manager->curShader);
    EXPECT_NE(manager->curShader.get(), effects[2]);
    EXPECT_FLOAT_EQ(filter->distortionLevel(), 0.3f);
    manager->DoGlitch();
    EXPECT_EQ(On(effects), 2) << "a glitch on top of another leaves one effect on";
    manager->dur = 2;
    Step(2);
    EXPECT_EQ(On(effects), 1);
    EXPECT_TRUE(effects[2]->enabled());
    EXPECT_FALSE(manager->curShader);
    EXPECT_FLOAT_EQ(filter->distortionLevel(), 0.0f);
    Step(2);
  }
}

TEST_F(SubconsciousAdvertismentTest, TheOpeningGlitchesComeAtHalfASecondAndAfterwards) {
  Open("lvl1");
  SubconsciousAdvertisment* manager = MakeManager();
  // No scene is loaded after the manager starts in this test, so the camera is handed over here.
  manager->containerOfShader = engine::Camera::main()->gameObject();
  const std::vector<FakeGlitch*> effects = GlitchesOnMainCamera(1);
  std::vector<double> glitchTimes;
  bool wasOn = false;
  double startedAt = 0.0;
  // Frames of a quarter second, so that every pause ends exactly on a frame.
  for (int frame = 0; frame < 60; ++frame) {
    Step(1, 0.25);
    if (frame == 0) {
      EXPECT_EQ(SubconsciousAdvertisment::it.get().get(), manager);
      startedAt = engine::Time::timeAsDouble();
    }
    const bool on = On(effects) > 0;
    // Takes just the change from off to on, so a glitch lasting several frames counts once.
    if (on && !wasOn) glitchTimes.push_back(engine::Time::timeAsDouble() - startedAt);
    wasOn = on;
  }
  // In lvl1 the chance is at most 0.1, yet these four are expected for certain: the opening
  // glitches do not depend on the draw. The sixty frames cover 15 s, so a further one in that time
  // would also be caught.
  const std::vector<double> expected = {0.5, 5.75, 7.75, 10.25};
  ASSERT_EQ(glitchTimes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(glitchTimes[i], expected[i], 1e-3) << i;
}

}  // namespace
}  // namespace game
