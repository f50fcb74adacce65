// What the game sees of a sound (isPlaying, time) follows the game clock, with the null backend
// that headless runs and replays use.
#include <gtest/gtest.h>

#include "AudioTest.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Adds only a suite name to AudioTest. No test here chooses a backend, so the AudioSystem keeps
// the one it starts with.
class AudioPlaybackTest : public test::AudioTest {};

// A row must keep frames * frame equal to clipSeconds / pitch: 0.3 s at pitch 3 takes 0.1 s, which
// is 6 frames of 1/60 s. The test checks the frame before the end and the end itself, so a count
// that is one off fails.
struct DurationCase {
  const char* name;
  double clipSeconds;
  float pitch;
  double frame;  // the frame's duration
  int frames;    // frames until isPlaying turns false: clip length / pitch
};

TEST_F(AudioPlaybackTest, AClipPlaysForItsLengthOverItsPitchInGameTime) {
  const DurationCase cases[] = {
      {"1 s at pitch 1", 1.0, 1.0f, 0.02, 50},
      {"1 s at pitch 2", 1.0, 2.0f, 0.02, 25},
      {"0.5 s at pitch 0.5", 0.5, 0.5f, 0.02, 50},
      {"1 s at pitch 1, frames of 1/60 s", 1.0, 1.0f, 1.0 / 60.0, 60},
      {"0.3 s at pitch 3, frames of 1/60 s", 0.3, 3.0f, 1.0 / 60.0, 6},
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* source = Source(Tone(c.clipSeconds));
    source->set_pitch(c.pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // The halves are whole frames. For 25 frames this steps 12, where time is 12 * 0.02 * 2 = 0.48
    // s; the next call steps 25 - 12 - 1 = 12 more, and the last frame is stepped alone.
    Step(c.frames / 2, c.frame);
    EXPECT_NEAR(source->time(), c.frames / 2 * c.frame * c.pitch, 1e-4);
    Step(c.frames - c.frames / 2 - 1, c.frame);
    EXPECT_TRUE(source->isPlaying()) << "one frame before the end";
    // Sixty additions of 1/60 need not give exactly 1, yet the sound has to be over on this very
    // frame.
    Step(1, c.frame);
    EXPECT_FALSE(source->isPlaying()) << "at the end";
    EXPECT_EQ(source->time(), 0.0f);
    DestroyImmediate(source->gameObject());
  }
}

TEST_F(AudioPlaybackTest, APitchChangeWhilePlayingChangesOnlyTheTimeThatRemains) {
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  StepSeconds(0.5);
  source->set_pitch(2.0f);  // the second half of the clip now takes 0.25 s
  // At pitch 2 these 0.1 s move the clip by 0.2 s, from 0.5 to 0.7 s. The next 0.14 s bring it to
  // 0.98 s, and one more frame of 0.02 s passes the end.
  StepSeconds(0.1);
  EXPECT_NEAR(source->time(), 0.7f, 1e-4);
  StepSeconds(0.14);
  EXPECT_TRUE(source->isPlaying());
  Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlaybackTest, ALoopingClipPlaysUntilStoppedAndTimeWrapsAround) {
  AudioSource* source = Source(Tone(0.5));
  source->set_loop(true);
  source->Play();
  StepSeconds(3.2);
  EXPECT_TRUE(source->isPlaying());
  // 3.2 s are six whole passes of 0.5 s and 0.2 s of the seventh.
  EXPECT_NEAR(source->time(), 0.2f, 1e-4);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
  // Stop took effect at once, without a frame. This one shows that the next update does not bring
  // the loop back.
  Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlaybackTest, TurningLoopOffEndsTheClipAtTheEndOfTheCurrentPass) {
  AudioSource* source = Source(Tone(0.5));
  source->set_loop(true);
  source->Play();
  StepSeconds(1.2);  // 0.2 s into the third pass
  source->set_loop(false);
  // 1.2 s have been played of a 0.5 s clip. Measured against that total the clip would end right
  // here, so what counts is the 0.2 s of the current pass.
  EXPECT_TRUE(source->isPlaying());
  // Brings the pass to 0.48 s, one frame short of its end.
  StepSeconds(0.28);
  EXPECT_TRUE(source->isPlaying());
  Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlaybackTest, PlayDelayedWaitsOnTheGameClockThenPlaysTheWholeClip) {
  AudioSource* source = Source(Tone(0.6));
  source->set_pitch(2.0f);  // the delay is in seconds, whatever the pitch
  source->PlayDelayed(0.3f);
  EXPECT_TRUE(source->isPlaying()) << "a scheduled clip counts as playing";
  // Still 0.02 s before the start: time stays at 0 during the delay, although isPlaying is already
  // true.
  StepSeconds(0.28);
  EXPECT_EQ(source->time(), 0.0f);
  StepSeconds(0.12);  // 0.1 s after the start
  EXPECT_NEAR(source->time(), 0.2f, 1e-4);
  // 0.58 s in all. The clip of 0.6 s takes 0.3 s at pitch 2, so with the delay it ends at 0.6 s,
  // on the next frame.
  StepSeconds(0.18);
  EXPECT_TRUE(source->isPlaying());
  Step();
  EXPECT_FALSE(source->isPlaying()) << "0.3 s of delay, then 0.3 s of clip";
}

TEST_F(AudioPlaybackTest, PauseHoldsTheClipAndItsDelayUnPauseGoesOnFromThere) {
  AudioSource* playing = Source(Tone(1.0), "playing");
  AudioSource* delayed = Source(Tone(1.0), "delayed");
  playing->Play();
  delayed->PlayDelayed(0.5f);
  StepSeconds(0.4);
  playing->Pause();
  delayed->Pause();
  // A source paused by itself does not count as playing, unlike one that the listener's pause
  // holds.
  EXPECT_FALSE(playing->isPlaying());
  EXPECT_FALSE(delayed->isPlaying());
  // Longer than what was left of either the clip or the delay, so one that had kept running would
  // show.
  StepSeconds(2.0);
  EXPECT_NEAR(playing->time(), 0.4f, 1e-4);
  EXPECT_EQ(delayed->time(), 0.0f);

  playing->UnPause();
  delayed->UnPause();
  // The playing clip goes from 0.4 to 0.98 s. The delayed one first uses up its last 0.1 s of
  // delay and then plays 0.48 s.
  StepSeconds(0.58);
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_NEAR(delayed->time(), 0.48f, 1e-4) << "0.1 s of delay was left";
  Step();
  EXPECT_FALSE(playing->isPlaying());
  EXPECT_TRUE(delayed->isPlaying());
}

TEST_F(AudioPlaybackTest, PlayRestartsFromTheStartOrFromATimeSetBeforehand) {
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  StepSeconds(0.6);
  source->Play();
  EXPECT_EQ(source->time(), 0.0f);
  // Had the clip gone on from 0.6 s, it would have ended long before this.
  StepSeconds(0.98);
  EXPECT_TRUE(source->isPlaying()) << "restarted, not resumed";

  source->Stop();
  // On a stopped source the time is kept for the next Play, which then has 0.24 s left: 0.22 s and
  // one more frame.
  source->set_time(0.76f);
  EXPECT_FLOAT_EQ(source->time(), 0.76f);
  source->Play();
  StepSeconds(0.22);
  EXPECT_TRUE(source->isPlaying());
  Step();
  EXPECT_FALSE(source->isPlaying()) << "started 0.76 s in";

  // Paused, Play starts over too.
  source->Play();
  StepSeconds(0.5);
  source->Pause();
  // Play also lifts the pause; no UnPause is needed.
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioPlaybackTest, SettingTimeWhilePlayingJumpsThere) {
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  StepSeconds(0.2);
  source->set_time(0.9f);
  StepSeconds(0.08);
  EXPECT_TRUE(source->isPlaying());
  Step();
  EXPECT_FALSE(source->isPlaying());
  // The clip has ended by now, so this sets the starting time of a stopped source.
  source->set_time(5.0f);
  EXPECT_FLOAT_EQ(source->time(), 1.0f) << "clamped to the clip";
}

TEST_F(AudioPlaybackTest, DisablingTheSourceOrDeactivatingItsObjectStopsIt) {
  // Each way to switch a source off comes with its reverse. The lambdas capture nothing, which is
  // what lets them convert to these plain function pointers.
  struct Case {
    const char* name;
    void (*off)(AudioSource&);
    void (*on)(AudioSource&);
  };
  const Case cases[] = {
      {"component disabled", [](AudioSource& s) { s.set_enabled(false); },
       [](AudioSource& s) { s.set_enabled(true); }},
      {"object deactivated", [](AudioSource& s) { s.gameObject()->SetActive(false); },
       [](AudioSource& s) { s.gameObject()->SetActive(true); }},
      {"parent deactivated",
       [](AudioSource& s) { s.transform()->parent()->gameObject()->SetActive(false); },
       [](AudioSource& s) { s.transform()->parent()->gameObject()->SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::Create("parent");
    AudioSource* source = Source(Tone(1.0));
    source->transform()->SetParent(parent->transform());
    // Off before the source is switched back on; otherwise that alone would start the clip and
    // hide whether the old sound had stopped.
    source->set_playOnAwake(false);
    source->set_loop(true);
    source->Play();
    StepSeconds(0.3);
    c.off(*source);
    EXPECT_FALSE(source->isPlaying());
    c.on(*source);
    EXPECT_FALSE(source->isPlaying()) << "without playOnAwake it stays stopped";
    source->set_playOnAwake(true);
    // The flag acts at the moment the source becomes active, so it takes another round of off and
    // on to see it work. The clip then starts at 0, not at the 0.3 s where it was stopped.
    c.off(*source);
    c.on(*source);
    EXPECT_TRUE(source->isPlaying()) << "playOnAwake plays it again";
    EXPECT_EQ(source->time(), 0.0f);
    DestroyImmediate(parent);
  }
}

TEST_F(AudioPlaybackTest, PlayOnAwakePlaysTheClipWhenTheObjectBecomesActive) {
  for (const bool playOnAwake : {true, false}) {
    SCOPED_TRACE(playOnAwake ? "playOnAwake" : "not playOnAwake");
    GameObject* go = GameObject::Create("source");
    // The object is inactive before the component is added, so the flag and the clip can be set
    // before anything wakes.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    EXPECT_TRUE(source->playOnAwake()) << "the default";
    source->set_playOnAwake(playOnAwake);
    source->set_clip(Tone(1.0));
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    // Checked without a step: SetActive itself starts the clip.
    EXPECT_EQ(source->isPlaying(), playOnAwake);
    DestroyImmediate(go);
  }
}

TEST_F(AudioPlaybackTest, PlayingADisabledSourceWarnsAndDoesNothing) {
  AudioSource* source = Source(Tone(1.0));
  source->set_enabled(false);
  source->Play();
  source->PlayOneShot(Tone(1.0));
  EXPECT_FALSE(source->isPlaying());
  // Play and PlayOneShot each log their own refusal.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
}

TEST_F(AudioPlaybackTest, OneShotsCountAsPlayingAndEndOnTheirOwn) {
  AudioSource* source = Source(Tone(2.0));
  source->set_pitch(2.0f);
  source->PlayOneShot(Tone(0.4));
  source->PlayOneShot(Tone(1.0), 0.5f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f) << "the source's own clip is not playing";
  // One-shots follow the pitch of their source: 0.4 s lasts 0.2 s and 1 s lasts 0.5 s, so at 0.48
  // s only the longer one still sounds.
  StepSeconds(0.48);
  EXPECT_TRUE(source->isPlaying()) << "the longer one-shot plays 0.5 s at pitch 2";
  Step();
  EXPECT_FALSE(source->isPlaying());

  source->PlayOneShot(Tone(1.0));
  StepSeconds(0.1);
  source->Pause();
  // The one-shot had 0.4 s left at pitch 2. Had the pause not held it, it would be over by now.
  StepSeconds(1.0);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying()) << "paused with its source";
  source->Stop();
  EXPECT_FALSE(source->isPlaying()) << "stopped with its source";
}

TEST_F(AudioPlaybackTest, ClipChangeStopsTheClipAndAMissingClipPlaysNothing) {
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  source->set_clip(Tone(1.0));
  EXPECT_FALSE(source->isPlaying());
  // An empty clip makes Play do nothing, while PlayOneShot also logs a warning for it.
  source->set_clip({});
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot({});
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "PlayOneShot was called with a null"));
}

TEST_F(AudioPlaybackTest, TheListenerPauseHoldsEverySourceThatDoesNotIgnoreIt) {
  AudioSource* held = Source(Tone(1.0), "held");
  AudioSource* menu = Source(Tone(1.0), "menu");
  menu->set_ignoreListenerPause(true);
  held->Play();
  menu->Play();
  StepSeconds(0.2);
  AudioListener::set_pause(true);
  StepSeconds(0.5);
  EXPECT_TRUE(held->isPlaying()) << "held in place, still playing";
  EXPECT_NEAR(held->time(), 0.2f, 1e-4);
  EXPECT_NEAR(menu->time(), 0.7f, 1e-4);

  // A source that wakes while the listener is paused waits too.
  AudioSource* late = Source(Tone(1.0), "late");
  late->Play();
  StepSeconds(0.5);
  EXPECT_EQ(late->time(), 0.0f);

  AudioListener::set_pause(false);
  // The held clip goes from 0.2 to 0.98 s and the late one from 0 to 0.78 s. The next frame ends
  // the first and puts the second at 0.8 s.
  StepSeconds(0.78);
  EXPECT_TRUE(held->isPlaying());
  Step();
  EXPECT_FALSE(held->isPlaying());
  EXPECT_NEAR(late->time(), 0.8f, 1e-4);
}

TEST_F(AudioPlaybackTest, SettingsAreKeptInRange) {
  AudioSource* source = Source(Tone(1.0));
  source->set_volume(2.0f);
  EXPECT_EQ(source->volume(), 1.0f);
  source->set_volume(-1.0f);
  EXPECT_EQ(source->volume(), 0.0f);
  source->set_pitch(10.0f);
  EXPECT_EQ(source->pitch(), 3.0f);
  // A negative pitch becomes 0, which holds the clip; it does not play backwards.
  source->set_pitch(-1.0f);
  EXPECT_EQ(source->pitch(), 0.0f);
  AudioListener::set_volume(1.5f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioPlaybackTest, PitchZeroHoldsTheClipInPlace) {
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  StepSeconds(0.3);
  source->set_pitch(0.0f);
  // Five times the length of the clip. Length over pitch has no finite value at 0, so the clip has
  // to be held rather than given an end.
  StepSeconds(5.0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3f, 1e-4);
}

}  // namespace
}  // namespace engine
