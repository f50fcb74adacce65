#pragma once
// Plays clips: one clip of its own (Play, Stop, Pause ...) and any number of one-shots on top
// (PlayOneShot), through the filters on its object (AudioLowPassFilter, AudioDistortionFilter).
// The game is 2D: sources are not placed in space and every source is heard at its volume.
//
// isPlaying and time follow the engine clock (Time), not the device: a non-looping clip plays
// for clip.length / pitch seconds of game time (a pitch change while it plays changes the time
// that remains), a looping clip until it is stopped. The sound device only renders what the
// game clock says, so replays of a recorded run behave the same with or without a sound card.
//
// As in the reference engine:
// - playOnAwake (default true) plays the clip each time the source becomes enabled and active.
// - Disabling the source or deactivating its object stops it.
// - isPlaying is false while paused, and true from PlayDelayed until the delayed clip ends.
// - isPlaying is also true while a one-shot plays; Stop and Pause reach the one-shots too.
// - AudioListener::pause holds every source in place (isPlaying unchanged) unless it has
//   ignoreListenerPause; AudioListener::volume scales every source without ignoreListenerVolume.
//
// Settings may be set at any time, before Awake included (scene files, Instantiate). Play,
// PlayDelayed and PlayOneShot need the source enabled on an active object; otherwise they log
// a warning and do nothing. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/PlaybackClock.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
  BM_COMPONENT(AudioSource, Component)

 public:
  // --- Settings (reflected) ---
  // Changing the clip stops the clip playing (not the one-shots).
  const Asset<AudioClip>& clip() const { return clip_; }
  void set_clip(const Asset<AudioClip>& clip);
  // 0..1.
  float volume() const { return volume_; }
  void set_volume(float volume);
  // Playback speed, 0..3 (1 = as recorded; 2 = an octave up, in half the time). 0 holds the
  // sound in place.
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);
  // Turning loop off while the clip plays lets it end at the end of the current pass.
  bool loop() const { return loop_; }
  void set_loop(bool loop);
  // Silences the source; its clip goes on playing on the game clock.
  bool mute() const { return mute_; }
  void set_mute(bool mute) { mute_ = mute; }
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool play) { playOnAwake_ = play; }
  bool ignoreListenerPause() const { return ignoreListenerPause_; }
  void set_ignoreListenerPause(bool ignore);
  bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
  void set_ignoreListenerVolume(bool ignore) { ignoreListenerVolume_ = ignore; }

  // --- State ---
  bool isPlaying() const;
  // Seconds into the clip. Stopped, it is where the next Play starts (0 unless set); setting
  // it while the clip plays jumps there. Clamped to the clip's length.
  float time() const;
  void set_time(float seconds);

  // --- Actions ---
  // Starts the clip from `time` (normally its start), restarting it if it plays or is paused;
  // also resumes paused one-shots.
  void Play();
  // Play, after `delay` seconds of game time (a pause of the source holds the delay too).
  void PlayDelayed(float delay);
  // Stops the clip and the one-shots; `time` goes back to 0.
  void Stop();
  // Holds the clip and the one-shots where they are; does nothing when nothing plays.
  void Pause();
  void UnPause();
  // Plays `clip` once on top of whatever plays, at volume × volumeScale, through this source's
  // pitch and filters. Ends on its own; never loops.
  void PlayOneShot(const Asset<AudioClip>& clip, float volumeScale = 1.0f);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // For AudioSystem, once per frame: forgets what has ended, then appends the voices that
  // should be heard now.
  void CollectVoices(double now, std::vector<AudioVoice>& out);
  // For AudioSystem, when AudioListener::pause changes (after the change).
  void ListenerPauseChanged();

 private:
  enum class MainState { Stopped, Waiting, Playing };
  // The clip's playback as of `now`, without changing anything.
  struct MainView {
    MainState state = MainState::Stopped;
    double start = 0.0;     // Playing: the played time at which the clip was at 0
    double position = 0.0;  // seconds into the clip (Waiting: where it will start)
  };
  struct OneShot {
    Asset<AudioClip> clip;
    float volumeScale;
    double start;  // played time at its start
    std::uint64_t serial;
  };

  MainView ViewMain(double now) const;
  bool ShotPlaying(const OneShot& shot, double now) const;
  // Writes down what has happened by `now` (a delayed start, an end) before anything changes.
  void Settle(double now);
  void UpdateFreeze(double now);
  void StartMain(double delay);
  bool CanPlay() const;

  Asset<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool ignoreListenerPause_ = false;
  bool ignoreListenerVolume_ = false;

  detail::PlaybackClock clock_;
  bool paused_ = false;
  MainState main_ = MainState::Stopped;
  // Waiting: the running time at which the clip starts. Playing: the played time at which the
  // clip was at 0.
  double mainStart_ = 0.0;
  double waitingPosition_ = 0.0;  // Waiting: where in the clip it will start
  double nextPosition_ = 0.0;     // Stopped: where the next Play starts
  std::uint64_t mainSerial_ = 0;
  std::uint64_t lastSerial_ = 0;
  std::vector<OneShot> shots_;
};

}  // namespace engine
