/*
 * Works out playback from the game clock instead of advancing a position: it stores the played
 * time at which a clip was at 0 and subtracts that from clock_ when asked. ViewMain computes the
 * clip's state without changing it, and Settle writes that state back, so changes to pitch, loop,
 * time or freezing settle first. The clip and the one-shots share clock_, which UpdateFreeze stops
 * for either the source's own pause or the listener's. CollectVoices settles once more and turns
 * what is left into voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float kMaxPitch = 3.0f;
// Sums of frame durations are not exact: a clip ends when it is this close to its end, so that
// a 1 s clip is over after fifty frames of 0.02 s.
constexpr double kEndTolerance = 1e-6;

double Now() {
  return Time::timeAsDouble();
}

// A null clip counts as length 0, which ViewMain reports as stopped.
double LengthOf(const Asset<AudioClip>& clip) {
  return clip ? clip->lengthAsDouble() : 0.0;
}

}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Property("clip", &AudioSource::clip, &AudioSource::set_clip)
      .Property("volume", &AudioSource::volume, &AudioSource::set_volume)
      .Property("pitch", &AudioSource::pitch, &AudioSource::set_pitch)
      .Property("loop", &AudioSource::loop, &AudioSource::set_loop)
      .Property("mute", &AudioSource::mute, &AudioSource::set_mute)
      .Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::set_playOnAwake)
      .Property("ignoreListenerPause", &AudioSource::ignoreListenerPause,
                &AudioSource::set_ignoreListenerPause)
      .Property("ignoreListenerVolume", &AudioSource::ignoreListenerVolume,
                &AudioSource::set_ignoreListenerVolume)
      .Operation("Play", &AudioSource::Play)
      .Operation("PlayDelayed", &AudioSource::PlayDelayed)
      .Operation("Stop", &AudioSource::Stop)
      .Operation("Pause", &AudioSource::Pause)
      .Operation("UnPause", &AudioSource::UnPause);
}

// --- Settings ---

void AudioSource::set_clip(const Asset<AudioClip>& clip) {
  if (clip == clip_) return;
  main_ = MainState::Stopped;
  nextPosition_ = 0.0;
  clip_ = clip;
}

void AudioSource::set_volume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::set_pitch(float pitch) {
  pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f;
  if (pitch == pitch_) return;
  const double now = Now();
  // A delayed start that is already due must be fixed in played time before the clock changes
  // speed.
  Settle(now);
  clock_.set_pitch(now, pitch);
  pitch_ = pitch;
}

void AudioSource::set_loop(bool loop) {
  if (loop == loop_) return;
  const double now = Now();
  Settle(now);
  // For example, a 2 s clip looped for 5 s is at 1 s, so its start moves to 1 s of played time ago
  // and 1 s remains; with the old start, 5 >= 2 would end it at once.
  if (main_ == MainState::Playing) {
    // Keeps the place within the current pass: the passes already played do not count toward
    // the end of a clip that stops looping.
    mainStart_ = clock_.played(now) - ViewMain(now).position;
  }
  // Assigned last, since Settle and ViewMain above must still judge the clip by the old setting.
  loop_ = loop;
}

void AudioSource::set_ignoreListenerPause(bool ignore) {
  if (ignore == ignoreListenerPause_) return;
  ignoreListenerPause_ = ignore;
  UpdateFreeze(Now());
}

// --- State ---

AudioSource::MainView AudioSource::ViewMain(double now) const {
  const double length = LengthOf(clip_);
  // Returning here for a zero length also keeps fmod below from dividing by zero.
  if (main_ == MainState::Stopped || length <= 0.0) return {};
  MainView v;
  v.start = mainStart_;
  if (main_ == MainState::Waiting) {
    if (clock_.running(now) < mainStart_) {
      v.state = MainState::Waiting;
      v.position = waitingPosition_;
      return v;
    }
    // The delay ran out, perhaps between two frames, so the start is taken from the moment it was
    // due. At pitch 1, a start due at 0.50 s and first seen at 0.52 s gives position 0.02, not 0.
    v.start = clock_.PlayedWhenRunning(mainStart_) - waitingPosition_;
  }
  double position = clock_.played(now) - v.start;
  if (loop_) {
    position = std::fmod(position, length);
  } else if (position >= length - kEndTolerance) {
    return {};
  }
  v.state = MainState::Playing;
  v.position = std::max(0.0, position);
  return v;
}

bool AudioSource::ShotPlaying(const OneShot& shot, double now) const {
  return clock_.played(now) - shot.start < LengthOf(shot.clip) - kEndTolerance;
}

bool AudioSource::isPlaying() const {
  // Only the source's own pause is tested: a listener pause merely freezes clock_, so the checks
  // below keep giving the same answer.
  if (paused_) return false;
  const double now = Now();
  if (ViewMain(now).state != MainState::Stopped) return true;
  return std::any_of(shots_.begin(), shots_.end(),
                     [&](const OneShot& s) { return ShotPlaying(s, now); });
}

float AudioSource::time() const {
  const MainView v = ViewMain(Now());
  if (v.state != MainState::Stopped) return static_cast<float>(v.position);
  // After a clip ends by itself this is 0, because StartMain used up the value, unless set_time
  // has set it since.
  return static_cast<float>(nextPosition_);
}

void AudioSource::set_time(float seconds) {
  const double now = Now();
  // Settling first means that a clip which has already ended counts as stopped, so the new time is
  // kept for the next Play instead of reviving it.
  Settle(now);
  double t = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
  if (clip_) t = std::min(t, clip_->lengthAsDouble());
  switch (main_) {
    case MainState::Playing:
      mainStart_ = clock_.played(now) - t;
      // A jump is a new sound for the device: it starts afresh at the new place.
      mainSerial_ = ++lastSerial_;
      break;
    case MainState::Waiting:
      // No new serial is needed, as a waiting clip has not been handed to the backend yet.
      waitingPosition_ = t;
      break;
    case MainState::Stopped:
      nextPosition_ = t;
      break;
  }
}

void AudioSource::Settle(double now) {
  const MainView v = ViewMain(now);
  // Must run before main_ is overwritten: mainStart_ turns from a running time into a played time
  // here, and the old state is what tells which one it holds.
  if (main_ == MainState::Waiting && v.state == MainState::Playing) mainStart_ = v.start;
  main_ = v.state;
  std::erase_if(shots_, [&](const OneShot& s) { return !ShotPlaying(s, now); });
}

void AudioSource::UpdateFreeze(double now) {
  // Both reasons are weighed together, so ending one pause does not resume the sound while the
  // other still holds it.
  const bool frozen = paused_ || (AudioListener::pause() && !ignoreListenerPause_);
  if (frozen == clock_.frozen()) return;
  Settle(now);
  clock_.set_frozen(now, frozen);
}

// --- Actions ---

bool AudioSource::CanPlay() const {
  if (isActiveAndEnabled()) return true;
  Log::Warning("Can not play a disabled audio source", this);
  return false;
}

void AudioSource::StartMain(double delay) {
  if (!CanPlay()) return;
  const double now = Now();
  Settle(now);
  paused_ = false;
  // If the listener is paused the clock stays frozen, and the clip or its delay begins only when
  // that pause ends.
  UpdateFreeze(now);
  // Even with nothing to play, the lines above have already resumed paused one-shots.
  if (!clip_ || clip_->samples() == 0) {
    main_ = MainState::Stopped;
    return;
  }
  // A fresh serial makes the backend start a new sound, even when the same clip restarts.
  mainSerial_ = ++lastSerial_;
  if (delay > 0.0) {
    main_ = MainState::Waiting;
    mainStart_ = clock_.running(now) + delay;
    waitingPosition_ = nextPosition_;
  } else {
    main_ = MainState::Playing;
    // With 10 s played and a next position of 3 s, the start becomes 7, so the clip is at 3 s
    // right away.
    mainStart_ = clock_.played(now) - nextPosition_;
  }
  nextPosition_ = 0.0;
}

void AudioSource::Play() {
  StartMain(0.0);
}

void AudioSource::PlayDelayed(float delay) {
  // A negative, NaN or infinite delay starts the clip at once.
  StartMain(std::isfinite(delay) ? std::max(0.0f, delay) : 0.0);
}

void AudioSource::Stop() {
  const double now = Now();
  main_ = MainState::Stopped;
  shots_.clear();
  nextPosition_ = 0.0;
  paused_ = false;
  // Runs after paused_ is cleared; the clock may still stay frozen for the listener's pause.
  UpdateFreeze(now);
}

void AudioSource::Pause() {
  // Without the isPlaying check, pausing an idle source would freeze its clock and hold later
  // one-shots, since PlayOneShot does not clear paused_.
  if (paused_ || !isPlaying()) return;
  paused_ = true;
  UpdateFreeze(Now());
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  UpdateFreeze(Now());
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("PlayOneShot was called with a null AudioClip.", this);
    return;
  }
  if (!CanPlay()) return;
  const double now = Now();
  Settle(now);
  if (clip->samples() == 0) return;
  const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  // On a frozen clock the shot is stored but stays at its start until the clock runs again.
  shots_.push_back({clip, scale, clock_.played(now), ++lastSerial_});
}

// --- Lifecycle ---

void AudioSource::Awake() {
  AudioSystem::Get().Register(*this);
  // The listener may have been paused before this source took part.
  UpdateFreeze(Now());
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  // Find, unlike Get, does not create a system while objects are being torn down.
  if (AudioSystem* system = AudioSystem::Find()) system->Unregister(*this);
}

// --- For AudioSystem ---

void AudioSource::ListenerPauseChanged() {
  UpdateFreeze(Now());
}

void AudioSource::CollectVoices(double now, std::vector<AudioVoice>& out) {
  Settle(now);
  if (main_ == MainState::Stopped && shots_.empty()) return;

  // One voice is reused: the fields of the source are filled once, and those of each sound are
  // overwritten before every push_back, which copies it.
  AudioVoice voice;
  voice.source = instanceId();
  voice.paused = clock_.frozen() || pitch_ <= 0.0f;
  voice.pitch = pitch_;
  const float listener = ignoreListenerVolume_ ? 1.0f : AudioListener::volume();
  // A muted source still sends its voices, at gain 0, so they keep their place for when it is
  // unmuted.
  const float gain = mute_ ? 0.0f : volume_ * listener;
  if (const auto* lowPass = GetComponent<AudioLowPassFilter>(); lowPass && lowPass->enabled()) {
    voice.lowPassCutoff = lowPass->cutoffFrequency();
    voice.lowPassResonanceQ = lowPass->lowpassResonanceQ();
  }
  if (const auto* distortion = GetComponent<AudioDistortionFilter>();
      distortion && distortion->enabled())
    voice.distortionLevel = distortion->distortionLevel();

  // A clip still waiting out its delay gives no voice.
  if (const MainView v = ViewMain(now); v.state == MainState::Playing) {
    voice.serial = mainSerial_;
    voice.clip = clip_.shared();
    voice.position = v.position;
    voice.loop = loop_;
    voice.gain = gain;
    out.push_back(voice);
  }
  for (const OneShot& shot : shots_) {
    voice.serial = shot.serial;
    voice.clip = shot.clip.shared();
    voice.position = std::max(0.0, clock_.played(now) - shot.start);
    voice.loop = false;
    voice.gain = gain * shot.volumeScale;
    out.push_back(voice);
  }
}

}  // namespace engine
