#pragma once
// One sound that should be heard now: the clip of an AudioSource or one of its one-shots, as
// AudioSystem hands it to the backend each frame. Everything in it is measured on the game
// clock; the backend only renders it.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

struct AudioVoice {
  // The AudioSource the voice belongs to; its filters and effect slot are shared by its voices.
  ObjectId source;
  // With `source`, names the voice from frame to frame. Play(), a change of `time` and every
  // one-shot make a new serial, so the backend starts a new sound instead of adjusting one.
  std::uint64_t serial = 0;
  // Never null, never empty; shared so that it outlives the voice's use of it.
  std::shared_ptr<const AudioClip> clip;
  // Seconds into the clip at this frame's game time; a looping voice keeps it below the
  // clip's length. A backend starting the voice starts it here.
  double position = 0.0;
  bool loop = false;
  // The voice holds its place: its source is paused, the listener is paused, or the pitch is 0.
  bool paused = false;
  // volume × one-shot volume scale × listener volume; 0 when muted.
  float gain = 1.0f;
  // Playback speed; above 0 unless `paused`.
  float pitch = 1.0f;
  // The source's enabled low-pass filter, if any: cut-off in Hz and resonance.
  std::optional<float> lowPassCutoff;
  float lowPassResonanceQ = 1.0f;
  // The source's enabled distortion filter, if any: level 0..1.
  std::optional<float> distortionLevel;
};

}  // namespace engine
