// The intro sequence: the curves reach the screen effects, the scrolling text and the music;
// the automatic run ends with the music as normal and the driver gone.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PresentationTest.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/render/BlurOptimized.h"
#include "engine/render/ColorCorrectionCurves.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/VignetteAndChromaticAberration.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/TrailerDriver.h"

namespace game {
namespace {

using engine::GameObject;

// Shortcuts to the parts of one scene. The pointers own nothing and do not notice when a scene
// change destroys their objects.
struct Stage {
  engine::Camera* camera = nullptr;
  engine::ColorCorrectionCurves* colour = nullptr;
  engine::VignetteAndChromaticAberration* vignette = nullptr;
  engine::BlurOptimized* blur = nullptr;
  engine::AudioSource* music = nullptr;
  engine::AudioLowPassFilter* lowPass = nullptr;
  engine::AudioDistortionFilter* distortion = nullptr;
};

// A main camera with the three effects (off, as a scene keeps them) and the music object.
Stage MakeStage(const char* cameraName) {
  Stage s;
  GameObject* camera = GameObject::Create(cameraName);
  camera->set_tag("MainCamera");
  s.camera = camera->AddComponent<engine::Camera>();
  s.colour = camera->AddComponent<engine::ColorCorrectionCurves>();
  s.vignette = camera->AddComponent<engine::VignetteAndChromaticAberration>();
  s.blur = camera->AddComponent<engine::BlurOptimized>();
  s.colour->set_enabled(false);
  s.vignette->set_enabled(false);
  s.blur->set_enabled(false);
  GameObject* container = GameObject::Create("MusicContainer");
  s.music = container->AddComponent<engine::AudioSource>();
  // A volume strictly between 0 and 1, so a move towards either end shows up.
  s.music->set_volume(0.2f);
  s.lowPass = container->AddComponent<engine::AudioLowPassFilter>();
  s.distortion = container->AddComponent<engine::AudioDistortionFilter>();
  return s;
}

bool EffectsEnabled(const Stage& s) {
  return s.colour->enabled() && s.vignette->enabled() && s.blur->enabled();
}
// Not the opposite of EffectsEnabled: with one effect on and another off, both return false, so a
// half-switched state fails either check.
bool EffectsDisabled(const Stage& s) {
  return !s.colour->enabled() && !s.vignette->enabled() && !s.blur->enabled();
}

class TrailerDriverTest : public test::PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    // The effects' shaders.
    engine::RegisterRenderAssets();
    stage = MakeStage("Main Camera");
    GameObject* textObject = GameObject::Create("Credits");
    // The x and z are not zero, so a test can see that scrolling changes y alone.
    textObject->transform()->set_localPosition({30.0f, 0.0f, 2.0f});
    text = &engine::RectTransform::Of(*textObject);
  }

  TrailerDriver* MakeDriver(bool autoRun, float amount = 1.0f) {
    GameObject* go = GameObject::Create("Trailer");
    // The object stays inactive while the fields are filled in, so the driver wakes with its
    // settings complete. Activating it is therefore the last step.
    go->SetActive(false);
    auto* driver = go->AddComponent<TrailerDriver>();
    driver->doAutoRun = autoRun;
    driver->amount = amount;
    driver->text = text;
    go->SetActive(true);
    return driver;
  }

  Stage stage;
  engine::RectTransform* text = nullptr;
};

TEST(TrailerDriverDefaults, EveryCurveEasesBetweenTwoFlatKeys) {
  const TrailerDriver d;
  struct Case {
    const char* name;
    // Refers to a curve inside d, which outlives the list of cases.
    const engine::AnimationCurve& curve;
    float atZero, atOne;
  };
  const Case cases[] = {
      {"curveSaturation", d.curveSaturation, 1, 0},
      {"curveVignette", d.curveVignette, 1, 0},
      {"curveBlur", d.curveBlur, 5, 0},
      {"curveAudioVolume", d.curveAudioVolume, 0, 1},
      {"curveAudioLowPass", d.curveAudioLowPass, 5000, 10000},
      {"curveAudioDistortion", d.curveAudioDistortion, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.curve.length(), 2);
    EXPECT_EQ(c.curve[0], engine::Keyframe(0, c.atZero, 0, 0));
    EXPECT_EQ(c.curve[1], engine::Keyframe(1, c.atOne, 0, 0));
    // Flat tangents at both keys make the curve symmetric, so halfway in time is halfway in value:
    // 2.5 for the blur and 7500 for the low pass.
    EXPECT_FLOAT_EQ(c.curve.Evaluate(0.5f), (c.atZero + c.atOne) / 2);
  }
  EXPECT_FLOAT_EQ(d.amount, 1.0f);
  EXPECT_FLOAT_EQ(d.duration, 15.0f);
  // Lies outside the range 0 to 1, so the first frame counts as a change even when the amount is
  // 0.
  EXPECT_FLOAT_EQ(d.lastAmount, -1.0f);
  EXPECT_FALSE(d.doAutoRun || d.dbgSetValues);
}

TEST_F(TrailerDriverTest, AppliesTheCurvesToTheEffectsTheTextAndTheMusic) {
  struct Case {
    float amount;
    // textY is 600 * amount^0.75 * 1.5 - 300. That gives -300 at 0 and 600 at 1; at 0.5 the power
    // is about 0.595, which puts the text near 235, well past the middle of its way.
    float saturation, vignette, blurSize, textY, volumeTarget, cutoff, distortion;
  };
  // The screen is 600 high; the distortion is read at 1 - amount.
  const Case cases[] = {
      {0.0f, 1.0f, 1.0f, 5.0f, -300.0f, 0.0f, 5000.0f, 0.0f},
      {0.5f, 0.5f, 0.5f, 2.5f, 600.0f * std::pow(0.5f, 0.75f) * 1.5f - 300.0f, 0.5f, 7500.0f,
       0.25f},
      {1.0f, 0.0f, 0.0f, 0.0f, 600.0f, 1.0f, 10000.0f, 0.5f},
  };
  TrailerDriver* driver = MakeDriver(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // The volume moves relative to its present value, so each case has to start from the same one.
    // From 0.2 a target of 1 gives 0.24, and a target of 0 gives 0.19.
    stage.music->set_volume(0.2f);
    driver->amount = c.amount;
    Step();
    EXPECT_FLOAT_EQ(stage.colour->saturation(), c.saturation);
    EXPECT_FLOAT_EQ(stage.vignette->intensity(), c.vignette);
    EXPECT_FLOAT_EQ(stage.blur->blurSize(), c.blurSize);
    const engine::Vector3 at = text->transform()->localPosition();
    EXPECT_NEAR(at.y, c.textY, 1e-3f);
    EXPECT_FLOAT_EQ(at.x, 30.0f);
    EXPECT_FLOAT_EQ(at.z, 2.0f);
    // The volume moves a twentieth of the way each time the values are applied.
    EXPECT_FLOAT_EQ(stage.music->volume(), 0.2f + (c.volumeTarget - 0.2f) * 0.05f);
    EXPECT_FLOAT_EQ(stage.lowPass->cutoffFrequency(), c.cutoff);
    EXPECT_FLOAT_EQ(stage.distortion->distortionLevel(), c.distortion);
    // Remembers what was applied last; the next frame compares the amount with it.
    EXPECT_FLOAT_EQ(driver->lastAmount, c.amount);
  }
}

TEST_F(TrailerDriverTest, AppliesOnlyWhenTheAmountChangesOrWhenAsked) {
  TrailerDriver* driver = MakeDriver(false, 1.0f);
  Step();
  // The volume creeps on with every application, so it serves as a counter: one application takes
  // it from 0.2 to 0.24, and five further frames at the same amount must not move it.
  const float once = stage.music->volume();
  Step(5);
  EXPECT_FLOAT_EQ(stage.music->volume(), once);
  driver->dbgSetValues = true;
  Step(3);
  // Exactly one further step in three frames, from 0.24 to 0.278, because the request is cleared
  // once it has been served.
  EXPECT_FLOAT_EQ(stage.music->volume(), once + (1.0f - once) * 0.05f);
  EXPECT_FALSE(driver->dbgSetValues);
}

TEST_F(TrailerDriverTest, TakesTheMainCameraAndTheMusicAndTiesTheEffectsToItsOwnState) {
  TrailerDriver* driver = MakeDriver(false);
  Step();
  // None of these references is set by the test; the driver finds the main camera, its effects and
  // the music objects itself.
  EXPECT_EQ(driver->cam.get(), stage.camera);
  EXPECT_EQ(driver->colorCorrection.get(), stage.colour);
  EXPECT_EQ(driver->vignetteAndChromaticAberration.get(), stage.vignette);
  EXPECT_EQ(driver->blur.get(), stage.blur);
  EXPECT_EQ(driver->audioMusicGame.get(), stage.music);
  EXPECT_EQ(driver->audioMusicGameLowPass.get(), stage.lowPass);
  EXPECT_EQ(driver->audioMusicGameDistortion.get(), stage.distortion);
  EXPECT_TRUE(EffectsEnabled(stage));
  // The effects follow the driver's enabled state at once, without a frame in between.
  driver->set_enabled(false);
  EXPECT_TRUE(EffectsDisabled(stage));
  driver->set_enabled(true);
  EXPECT_TRUE(EffectsEnabled(stage));
  // Destroying the driver has to switch the effects off as well, but that needs a frame, as
  // Destroy is deferred.
  engine::Destroy(driver->gameObject());
  Step();
  EXPECT_TRUE(EffectsDisabled(stage)) << "the screen looks normal again";
}

TEST_F(TrailerDriverTest, AnAutomaticRunEndsWithTheMusicAsNormalAndTheDriverGone) {
  GameObject* voiceObject = GameObject::Create("Voice");
  auto* voice = voiceObject->AddComponent<engine::AudioSource>();
  // Keeps the voice silent until the driver starts it, so its play time shows when that happened.
  voice->set_playOnAwake(false);
  // Twenty seconds of mono sound, longer than the 15 s run, so the clip does not end during the
  // test.
  voice->set_clip(engine::AudioClip::Create("voice", 44100 * 20, 1, 44100));
  GameObject* go = GameObject::Create("Trailer");
  go->SetActive(false);
  auto* made = go->AddComponent<TrailerDriver>();
  made->doAutoRun = true;
  made->audioVoice = voice;
  go->SetActive(true);
  // The driver destroys its own object at the end. The Ref then turns false, while the raw pointer
  // would be left dangling.
  engine::Ref<TrailerDriver> driver = made;

  StepSeconds(1.4, 0.05);
  EXPECT_FLOAT_EQ(voice->time(), 0.0f) << "waiting";
  StepSeconds(0.6, 0.05);
  EXPECT_NEAR(voice->time(), 0.5f, 0.06f) << "the voice-over starts 1.5 s in";
  // Brings the clock to 7.5 s, half of the 15 s duration, where amount and saturation are both
  // 0.5.
  StepSeconds(5.5, 0.05);
  EXPECT_NEAR(driver->amount, 0.5f, 0.01f);
  EXPECT_NEAR(stage.colour->saturation(), 0.5f, 0.02f);
  EXPECT_TRUE(EffectsEnabled(stage));

  // Brings the clock to 15.1 s, just past the end of the run.
  StepSeconds(7.6, 0.05);
  EXPECT_FALSE(driver) << "its object is destroyed";
  // The curves alone cannot leave this state: a volume target of 1 belongs to amount 1, a
  // distortion of 0 to amount 0. The end of the run sets the normal sound separately.
  EXPECT_FLOAT_EQ(stage.music->volume(), 1.0f);
  EXPECT_FALSE(stage.lowPass->enabled());
  EXPECT_FLOAT_EQ(stage.distortion->distortionLevel(), 0.0f);
  EXPECT_TRUE(EffectsDisabled(stage));
}

TEST_F(TrailerDriverTest, TakesTheNextScenesCameraAndMusicAfterALoad) {
  engine::SceneManager::Register("next", [] { MakeStage("Next Camera"); });
  TrailerDriver* driver = MakeDriver(false, 0.0f);
  // Without this the driver would go with the old scene and could not take over the new camera.
  engine::DontDestroyOnLoad(driver->gameObject());
  // Lets the driver take the first camera, so that the load really makes it change over.
  Step();
  engine::SceneManager::LoadScene("next");
  Step();
  // Looked up again because the pointers in stage belong to the old scene. The three sound members
  // are not listed and stay null.
  const Stage next{engine::Camera::main(),
                   engine::Camera::main()->GetComponent<engine::ColorCorrectionCurves>(),
                   engine::Camera::main()->GetComponent<engine::VignetteAndChromaticAberration>(),
                   engine::Camera::main()->GetComponent<engine::BlurOptimized>()};
  ASSERT_EQ(next.camera->gameObject()->name(), "Next Camera");
  EXPECT_EQ(driver->cam.get(), next.camera);
  EXPECT_TRUE(EffectsEnabled(next));
  // The amount has been 0 all along, so the usual check for a change would skip these effects. A
  // load has to apply the values again: 1 for the saturation and 5 for the blur.
  EXPECT_FLOAT_EQ(next.colour->saturation(), 1.0f);
  EXPECT_FLOAT_EQ(next.blur->blurSize(), 5.0f);
  // Both scenes use the same object name, so comparing with the container found now shows that the
  // driver let go of the old music.
  auto* music = GameObject::Find("MusicContainer")->GetComponent<engine::AudioSource>();
  EXPECT_EQ(driver->audioMusicGame.get(), music);
}

}  // namespace
}  // namespace game
