// What the AudioSystem tells its backend each frame: the voices a device would play.
#include <gtest/gtest.h>

#include "AudioTest.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Objects.h"

namespace engine {
namespace {

// Most tests here install a RecordingBackend through Record() and read `last`, the voices of the
// latest frame, so a step has to come between a change and its check.
class AudioVoicesTest : public test::AudioTest {};

TEST_F(AudioVoicesTest, ANewSystemRendersNothingUntilTheProgramAsksForADevice) {
  // The cast gives null for any other type of backend, so this checks which one is in place.
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(&AudioSystem::Get().backend()), nullptr);
  // A device name that exists nowhere: the one line, and the null backend stays.
  EXPECT_FALSE(AudioSystem::Get().UseDevice("Blubbermere test: no such device"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "No sound"));
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(&AudioSystem::Get().backend()), nullptr);
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  Step();
  // The failed request for a device leaves playback on the game clock untouched.
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioVoicesTest, GainIsVolumeTimesListenerVolumeAndMuteSilences) {
  struct Case {
    const char* name;
    float volume;
    float listener;
    bool mute;
    bool ignoreListenerVolume;
    float gain;
  };
  const Case cases[] = {
      {"full", 1.0f, 1.0f, false, false, 1.0f},
      {"half volume", 0.5f, 1.0f, false, false, 0.5f},
      {"half listener", 1.0f, 0.5f, false, false, 0.5f},
      {"both", 0.5f, 0.4f, false, false, 0.2f},
      {"muted", 0.8f, 1.0f, true, false, 0.0f},
      {"ignores the listener", 0.5f, 0.2f, false, true, 0.5f},
  };
  test::RecordingBackend& device = Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* source = Source(Tone(1.0));
    source->set_volume(c.volume);
    source->set_mute(c.mute);
    source->set_ignoreListenerVolume(c.ignoreListenerVolume);
    // Static, so it would carry over from the case before if a row did not set it.
    AudioListener::set_volume(c.listener);
    source->Play();
    source->PlayOneShot(Tone(1.0), 0.5f);
    Step();
    // A muted source still sends its voices, with gain 0, so the count is 2 in each case. The
    // source's own clip comes first and its one-shot second; in the row "both" their gains are 0.5
    // * 0.4 = 0.2 and 0.1.
    ASSERT_EQ(device.last.size(), 2u);
    EXPECT_FLOAT_EQ(device.last[0].gain, c.gain);
    EXPECT_FLOAT_EQ(device.last[1].gain, c.gain * 0.5f) << "the one-shot's scale";
    DestroyImmediate(source->gameObject());
  }
}

TEST_F(AudioVoicesTest, AVoiceStartsWhereTheGameClockHasTheClip) {
  test::RecordingBackend& device = Record();
  AudioSource* source = Source(Tone(1.0));
  source->set_pitch(2.0f);
  source->PlayDelayed(0.1f);
  StepSeconds(0.08);
  EXPECT_TRUE(device.last.empty()) << "nothing to hear during the delay";
  // Two frames take the clock from 0.08 to 0.12 s, which is 0.02 s past the delay and 0.04 s into
  // the clip.
  Step(2);
  ASSERT_EQ(device.last.size(), 1u);
  EXPECT_NEAR(device.last[0].position, 0.04, 1e-6) << "0.02 s past the delay, at pitch 2";
  EXPECT_FLOAT_EQ(device.last[0].pitch, 2.0f);
  EXPECT_FALSE(device.last[0].paused);
  EXPECT_EQ(device.last[0].clip.get(), source->clip().get());
  // By now 0.52 s have passed since the delay, or 1.04 s of clip at pitch 2, more than its length.
  StepSeconds(0.5);
  EXPECT_TRUE(device.last.empty()) << "over on the game clock: the device must stop it";
}

TEST_F(AudioVoicesTest, ARestartOrAJumpIsANewVoiceAndOtherChangesAreNot) {
  test::RecordingBackend& device = Record();
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  Step();
  ASSERT_EQ(device.last.size(), 1u);
  // The serial is what tells one run of a clip from another. It has to stay the same through
  // changes a device can make to a sound in progress, and differ when the sound must start anew.
  const std::uint64_t first = device.last[0].serial;

  source->set_pitch(1.5f);
  source->set_volume(0.3f);
  source->set_loop(true);
  source->Pause();
  Step();
  // A paused voice stays in the list with its flag set; leaving it out would mean that the sound
  // is over.
  ASSERT_EQ(device.last.size(), 1u);
  EXPECT_EQ(device.last[0].serial, first);
  EXPECT_TRUE(device.last[0].paused);
  EXPECT_TRUE(device.last[0].loop);
  source->UnPause();

  source->set_time(0.5f);
  Step();
  ASSERT_EQ(device.last.size(), 1u);
  const std::uint64_t jumped = device.last[0].serial;
  EXPECT_NE(jumped, first);
  // The jump to 0.5 s, then one frame at pitch 1.5: 0.53 s.
  EXPECT_NEAR(device.last[0].position, 0.5 + 0.02 * 1.5, 1e-6);

  source->Play();
  Step();
  ASSERT_EQ(device.last.size(), 1u);
  EXPECT_NE(device.last[0].serial, jumped);
  // The third run gets a serial of its own and does not take up the first one again.
  EXPECT_NE(device.last[0].serial, first);
}

TEST_F(AudioVoicesTest, TheDeviceHoldsAVoiceWhileTheSourceTheListenerOrThePitchHoldsIt) {
  struct Case {
    const char* name;
    void (*hold)(AudioSource&);
    void (*release)(AudioSource&);
  };
  const Case cases[] = {
      {"Pause", [](AudioSource& s) { s.Pause(); }, [](AudioSource& s) { s.UnPause(); }},
      {"listener pause", [](AudioSource&) { AudioListener::set_pause(true); },
       [](AudioSource&) { AudioListener::set_pause(false); }},
      {"pitch 0", [](AudioSource& s) { s.set_pitch(0.0f); },
       [](AudioSource& s) { s.set_pitch(1.0f); }},
  };
  test::RecordingBackend& device = Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* source = Source(Tone(1.0));
    source->Play();
    StepSeconds(0.2);
    c.hold(*source);
    // The three ways to hold a sound reach the backend alike: paused is set and the position stays
    // at 0.2 s. After the release one frame moves it to 0.22 s, so no held time is made up.
    StepSeconds(0.3);
    ASSERT_EQ(device.last.size(), 1u);
    EXPECT_TRUE(device.last[0].paused);
    EXPECT_NEAR(device.last[0].position, 0.2, 1e-6);
    // Also clears the listener's pause, which is static and would otherwise hold the next case.
    c.release(*source);
    Step();
    ASSERT_EQ(device.last.size(), 1u);
    EXPECT_FALSE(device.last[0].paused);
    EXPECT_NEAR(device.last[0].position, 0.22, 1e-6);
    DestroyImmediate(source->gameObject());
  }
}

TEST_F(AudioVoicesTest, FiltersReachTheVoicesOfTheirSourceOnlyWhileEnabled) {
  test::RecordingBackend& device = Record();
  AudioSource* source = Source(Tone(1.0));
  AudioSource* other = Source(Tone(1.0), "other");
  auto* lowPass = source->gameObject()->AddComponent<AudioLowPassFilter>();
  auto* distortion = source->gameObject()->AddComponent<AudioDistortionFilter>();
  EXPECT_EQ(lowPass->cutoffFrequency(), 5000.0f) << "the default";
  EXPECT_EQ(distortion->distortionLevel(), 0.5f) << "the default";
  lowPass->set_cutoffFrequency(800.0f);
  lowPass->set_lowpassResonanceQ(2.0f);
  distortion->set_distortionLevel(0.9f);
  source->Play();
  source->PlayOneShot(Tone(1.0));
  other->Play();
  Step();
  ASSERT_EQ(device.last.size(), 3u);
  // Voices 0 and 1 are the source's clip and its one-shot, and both carry the filters of their
  // object. Voice 2 belongs to the other object.
  for (int i : {0, 1}) {
    EXPECT_EQ(device.last[i].lowPassCutoff, 800.0f);
    EXPECT_EQ(device.last[i].lowPassResonanceQ, 2.0f);
    EXPECT_EQ(device.last[i].distortionLevel, 0.9f);
  }
  EXPECT_FALSE(device.last[2].lowPassCutoff) << "another object's filters are not its own";
  EXPECT_FALSE(device.last[2].distortionLevel);

  lowPass->set_enabled(false);
  distortion->set_enabled(false);
  // Filters are read again for each frame, so switching them off reaches voices that are already
  // playing.
  Step();
  ASSERT_EQ(device.last.size(), 3u);
  EXPECT_FALSE(device.last[0].lowPassCutoff);
  EXPECT_FALSE(device.last[0].distortionLevel);
}

TEST_F(AudioVoicesTest, ADestroyedSourceFallsSilentAtTheNextFrame) {
  test::RecordingBackend& device = Record();
  AudioSource* source = Source(Tone(1.0));
  // Without the loop the clip could also end by itself; looping, it falls silent only because its
  // source is gone.
  source->set_loop(true);
  source->Play();
  Step();
  EXPECT_EQ(device.last.size(), 1u);
  Destroy(source->gameObject());
  // Destroy is given two frames to take effect, unlike DestroyImmediate, which the tests use to
  // clear up between cases.
  Step();
  Step();
  EXPECT_TRUE(device.last.empty());
}

TEST_F(AudioVoicesTest, ABackendChosenMidPlayTakesTheSoundsFromWhereTheyAre) {
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  StepSeconds(0.3);
  // Installed 0.3 s into the clip. The new backend has seen no Play, so it must learn the sound
  // and its position from the next frame's voices: 0.3 + 0.02 = 0.32 s.
  test::RecordingBackend& device = Record();
  Step();
  ASSERT_EQ(device.last.size(), 1u);
  EXPECT_NEAR(device.last[0].position, 0.32, 1e-6);
}

TEST_F(AudioVoicesTest, ABackendThatFailsIsReplacedBySilence) {
  // Reports failure from the start, so the first frame that runs with it already has to replace
  // it.
  class Failing final : public AudioBackend {
   public:
    std::string_view name() const override { return "failing"; }
    void Update(std::span<const AudioVoice>) override {}
    bool failed() const override { return true; }
  };
  AudioSystem::Get().UseBackend(std::make_unique<Failing>());
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  Step();
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(&AudioSystem::Get().backend()), nullptr);
  // Changing the backend does not stop the sound, because its state lives in the source and not in
  // the device.
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace engine
