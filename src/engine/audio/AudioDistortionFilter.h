#pragma once
// Distorts the sound of the AudioSource on the same object: its clip and its one-shots.
// Disabled, or at level 0, the sound passes clean. Settings apply from the next frame.
//
// The OpenAL Soft backend renders it with an AL_EFFECT_DISTORTION on an auxiliary effect slot
// of the source's own, mixed wet against dry: the direct path keeps 1 - level of the clean
// sound, the send carries `level` into the effect, and the effect's edge rises with the level
// so that its waveshaper's drive is the reference engine's, 2 level / (1 - level). A
// low-pass filter on the same object acts before the distortion.

#include "engine/core/Component.h"

namespace engine {

class AudioDistortionFilter final : public Component {
  BM_COMPONENT(AudioDistortionFilter, Component)

 public:
  // 0..1 (default 0.5).
  float distortionLevel() const { return distortionLevel_; }
  void set_distortionLevel(float level);

 private:
  float distortionLevel_ = 0.5f;
};

}  // namespace engine
