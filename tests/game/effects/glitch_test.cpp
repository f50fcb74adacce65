// The broken-screen effect and its two drivers: RGBAberration's material, the glitcher's burst
// cycle, the television's switch-off, ResetValues, and the Noiser's jitter.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scenefile/Content.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITypes.h"
#include "game/effects/Noiser.h"
#include "game/effects/RGBAberration.h"
#include "game/effects/RGBAberrationGlitcher.h"
#include "game/effects/TVShutdownEffect.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::GameObject;

// Fixture for the effect and its drivers, run without a window. The types and the content
// directory are registered before the camera is built, so the component added last finds them in
// place. The effect sits on the camera's own object, and each test then drives it by setting
// fields and calling Step.
class GlitchTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterCoreTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUITypes();
    engine::RegisterRenderAssets();
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->AddComponent<engine::Camera>();
    effect = camera->AddComponent<RGBAberration>();
  }

  // Not owned: it belongs to the camera object, so it must not be read once a test has destroyed
  // the component.
  RGBAberration* effect = nullptr;
};

// The five values all differ from one another, so two swapped shader properties would fail as
// surely as a missing one.
TEST_F(GlitchTest, TheEffectHandsItsFiveValuesToItsShaderEachFrame) {
  effect->Aberration = 3.0f;
  effect->Distortion = 0.4f;
  effect->DistortionOffset = 1.5f;
  effect->BrightnessMultiplier = 0.25f;
  effect->Vignette = 2.0f;
  Step();
  ASSERT_TRUE(effect->aberrationMaterial);
  // Read only while the effect is on, because switching it off empties aberrationMaterial.
  const engine::Material& m = *effect->aberrationMaterial;
  EXPECT_EQ(m.shader()->name(), "RGBAberration");
  EXPECT_FLOAT_EQ(m.GetFloat("_AberrationOffset"), 3.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Distortion"), 0.4f);
  EXPECT_FLOAT_EQ(m.GetFloat("_DistortionOffset"), 1.5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Brightness"), 0.25f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Vignette"), 2.0f);
  EXPECT_TRUE(effect->enabled());

  effect->set_enabled(false);
  EXPECT_FALSE(effect->aberrationMaterial) << "dropped when the effect is switched off";
}

// The unusable shader is put in before the first Step, so a single frame must bring both the
// switch-off and an error that names the effect.
TEST_F(GlitchTest, WithoutItsShaderTheEffectSwitchesItselfOff) {
  auto broken = engine::Shader::Parse("--- vertex\nnot glsl\n", "Broken", "shaders/Broken.shader");
  effect->aberrationShader = engine::Asset<engine::Shader>("Broken", broken);
  Step();
  EXPECT_FALSE(effect->enabled());
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "RGBAberration"));
}

// The aberration and distortion at the end of every frame, at 50 frames (and physics steps) a
// second.
struct Sample {
  float aberration, distortion;
};

TEST_F(GlitchTest, ABurstClimbsFallsJumpsForTwoStepsSettlesAndComesAgainTwoSecondsLater) {
  // Set before the glitcher exists: 1 is the resting level the burst falls back to, and 0.05 is an
  // odd enough value to prove that the effect's own distortion returns afterwards.
  effect->Aberration = 1.0f;
  effect->Distortion = 0.05f;
  auto* glitcher = GameObject::Create("Glitch")->AddComponent<RGBAberrationGlitcher>();
  glitcher->RGBAberrationEffect = effect;
  std::vector<Sample> samples;
  int jump = -1;
  // At 50 frames a second, 6000 frames are the two minutes allowed for a first jump. Once it is
  // seen, recording runs on to frame jump + 119, enough to hold the next climb, expected at about
  // jump + 102.
  for (int frame = 0; frame < 6000 && (jump < 0 || frame < jump + 120); ++frame) {
    Step();
    samples.push_back({effect->Aberration, effect->Distortion});
    // An exact comparison works because the jump assigns 20 outright, and only the first such
    // frame counts.
    if (jump < 0 && effect->Aberration == 20.0f) jump = frame;
  }
  ASSERT_GE(jump, 0) << "no burst within two minutes";

  // Before the jump: up until it reached 3, then down until it was at most 1.
  int peak = -1;
  for (int i = 0; i < jump; ++i)
    if (samples[i].aberration >= 3.0f) {
      peak = i;
      break;
    }
  ASSERT_GE(peak, 0) << "the climb reached MaxIntensity";
  for (int i = 0; i < peak; ++i) EXPECT_LT(samples[i].aberration, 3.0f) << i;
  // Stops two frames short of the jump, since the frame just before it is the one allowed to reach
  // 1. With a peak at 25 and a jump at 40, frames 26 to 38 must stay above 1 and frame 39 must be
  // at most 1.
  for (int i = peak + 1; i < jump - 1; ++i) EXPECT_GT(samples[i].aberration, 1.0f) << i;
  EXPECT_LE(samples[jump - 1].aberration, 1.0f) << "the fall ends at BaseIntensity";

  EXPECT_FLOAT_EQ(samples[jump].distortion, 1.0f);
  EXPECT_FLOAT_EQ(samples[jump + 1].aberration, 20.0f);
  EXPECT_FLOAT_EQ(samples[jump + 1].distortion, 0.5f);
  EXPECT_FLOAT_EQ(samples[jump + 2].aberration, 1.0f);
  EXPECT_FLOAT_EQ(samples[jump + 2].distortion, 0.05f) << "its own distortion back";

  // At rest for 2 s, then the next climb.
  int next = -1;
  // The rest starts at jump + 2, the first frame back at 1, and any departure from exactly 1 marks
  // the next climb. Two seconds at 50 frames a second give the 100 frames.
  for (int i = jump + 2; i < static_cast<int>(samples.size()); ++i)
    if (samples[i].aberration != 1.0f) {
      next = i;
      break;
    }
  ASSERT_GE(next, 0);
  EXPECT_NEAR(next - (jump + 2), 100, 2);
}

TEST_F(GlitchTest, AGlitcherSwitchedOffStopsAndSwitchedOnStartsAFreshBurst) {
  GameObject* go = GameObject::Create("Glitch");
  auto* glitcher = go->AddComponent<RGBAberrationGlitcher>();
  glitcher->RGBAberrationEffect = effect;
  Step(10);
  go->SetActive(false);
  // A value the burst would overwrite, so its survival over 100 frames shows that no driver is
  // running.
  effect->Aberration = 0.5f;
  Step(100);
  EXPECT_FLOAT_EQ(effect->Aberration, 0.5f) << "nothing drives the effect";
  go->SetActive(true);
  Step();
  EXPECT_NE(effect->Aberration, 0.5f);
  // The glitcher keeps its reference and is in mid-burst, so the steps that follow exercise its
  // handling of a vanished effect.
  engine::DestroyImmediate(effect);
  Step(10);  // a burst whose effect went ends quietly
}

class TVShutdownTest : public GlitchTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // Starts from values that differ from a clean picture, with the effect off, so that both the
  // switching on and the later restoring can be seen. The caller must Step before anything is
  // driven.
  TVShutdownEffect* SwitchOff(bool reset) {
    effect->Aberration = 0.7f;
    effect->Distortion = 0.2f;
    effect->Vignette = 0.4f;
    effect->BrightnessMultiplier = 0.9f;
    effect->set_enabled(false);
    auto* tv = GameObject::Create("TV")->AddComponent<TVShutdownEffect>();
    tv->RGBAberrationEffect = effect;
    tv->ResetValuesOnFinish = reset;
    tv->OnFinish.Add([this] { ++finished; });
    return tv;
  }

  // Counts OnFinish calls rather than flagging them, so a second call would show.
  int finished = 0;
};

TEST_F(TVShutdownTest, TheScreenWarpsFadesToBlackAndTheEffectIsRestoredAtTheEnd) {
  TVShutdownEffect* tv = SwitchOff(true);
  Step(1, kFrame);
  EXPECT_TRUE(effect->enabled()) << "switched on for the switch-off";
  EXPECT_FLOAT_EQ(effect->BrightnessMultiplier, 1.0f);
  EXPECT_EQ(tv->originalAberration, 0.7f);

  // The aberration climbs 0.3 a frame to its cap of 20: about 1.1 s.
  int frames = 1;
  // From 0.7 to 20 at 0.3 a frame takes 19.3 / 0.3 = 64.3, hence 65 frames. The limit of 200 keeps
  // a stuck climb from looping forever.
  while (effect->Aberration < 20.0f && frames < 200) {
    Step(1, kFrame);
    ++frames;
  }
  EXPECT_NEAR(frames, 65, 1);
  EXPECT_FALSE(tv->startVignette);

  int fadeBegan = -1, black = -1;
  // The frame count carries on from the climb, so fadeBegan measures time since the switch-off
  // began. The loop ends on the frame OnFinish fires, which is also the one stored in black.
  for (; frames < 2000 && finished == 0; ++frames) {
    Step(1, kFrame);
    if (fadeBegan < 0 && tv->startVignette) fadeBegan = frames;
    if (finished > 0) black = frames;
  }
  ASSERT_GE(fadeBegan, 0);
  ASSERT_GE(black, 0);
  EXPECT_NEAR(fadeBegan * kFrame, 2.0, 0.05) << "DelayVignetteCrop";
  EXPECT_NEAR(black - fadeBegan, 500, 2) << "about 8.3 s of fading";
  EXPECT_NEAR(tv->vignetteIncrease, 15.0f, 0.1f);

  // Exactly as it was: values and the off switch.
  EXPECT_EQ(effect->Aberration, 0.7f);
  // Compared exactly, as the values must be put back from stored copies, not eased towards.
  EXPECT_EQ(effect->Distortion, 0.2f);
  EXPECT_EQ(effect->Vignette, 0.4f);
  EXPECT_EQ(effect->BrightnessMultiplier, 0.9f);
  EXPECT_FALSE(effect->enabled());
  EXPECT_FALSE(tv->enabled());
  Step(60, kFrame);
  EXPECT_EQ(finished, 1) << "OnFinish runs once";
}

TEST_F(TVShutdownTest, WithoutTheResetTheScreenStaysBlack) {
  SwitchOff(false);
  // 700 frames are about 11.7 s, beyond the 2 s delay and 8.3 s fade together.
  Step(700, kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(effect->BrightnessMultiplier, 0.0f);
  EXPECT_TRUE(effect->enabled());
}

TEST_F(GlitchTest, ResettingMovesEveryValueBackToACleanPicture) {
  effect->Aberration = 0.5f;
  effect->Distortion = 0.1f;
  effect->Vignette = 0.3f;
  effect->BrightnessMultiplier = 0.2f;
  effect->DistortionOffset = 1.3f;
  // One step is taken inside the call and one more on each frame. Aberration goes 0.5, 0.4, then
  // 0.1 after three frames, while Distortion is already at 0.
  effect->ResetValues(0.1f);
  EXPECT_FLOAT_EQ(effect->Aberration, 0.4f) << "the first step at once";
  EXPECT_NEAR(effect->BrightnessMultiplier, 0.3f, 1e-6f);
  EXPECT_NEAR(effect->DistortionOffset, 1.2f, 1e-6f);
  EXPECT_FLOAT_EQ(effect->Distortion, 0.0f);
  Step(3);
  EXPECT_NEAR(effect->Aberration, 0.1f, 1e-5f);
  // Nine steps in all. Brightness needs eight to climb from 0.2 to 1, so the spare one shows that
  // values stop exactly on their targets instead of overshooting.
  Step(5);
  EXPECT_EQ(effect->Aberration, 0.0f);
  EXPECT_EQ(effect->Vignette, 0.0f);
  EXPECT_EQ(effect->Distortion, 0.0f);
  EXPECT_EQ(effect->BrightnessMultiplier, 1.0f);
  EXPECT_EQ(effect->DistortionOffset, 1.0f);
}

TEST_F(GlitchTest, ANoiserJittersItsOwnMaterialOnEveryFourthFrame) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* plate = GameObject::Create("Plate");
  plate->transform()->SetParent(canvas->transform(), false);
  auto* image = plate->AddComponent<engine::Image>();
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetParent(canvas->transform(), false);
  auto* still = other->AddComponent<engine::Image>();
  auto* noiser = plate->AddComponent<Noiser>();

  std::vector<bool> moved;
  engine::Vector2 last = noiser->offset;
  for (int frame = 0; frame < 12; ++frame) {
    Step();
    moved.push_back(noiser->offset != last);
    last = noiser->offset;
  }
  // Moves fall on frames 0, 4 and 8, the first frame included.
  const std::vector<bool> expected = {true,  false, false, false, true,  false,
                                      false, false, true,  false, false, false};
  EXPECT_EQ(moved, expected);
  EXPECT_EQ(image->material().GetTextureOffset("_MainTex"), noiser->offset);
  const engine::Vector4 pre = image->material().GetVector("_PreOffset");
  EXPECT_FLOAT_EQ(pre.x, noiser->offset.x);
  EXPECT_FLOAT_EQ(pre.y, noiser->offset.y);
  EXPECT_LE(std::abs(noiser->offset.x), 1.0f);
  EXPECT_FALSE(still->hasOwnMaterial()) << "a shared material stays still";

  // Two frames take the count from 398 to 400, which is 4 x 100, where it starts again from 0.
  noiser->counter = 398;
  Step(2);
  EXPECT_EQ(noiser->counter, 0) << "the count wraps at modEvery x 100";
}

}  // namespace
}  // namespace game
