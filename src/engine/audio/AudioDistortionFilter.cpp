/*
 * Exposes the distortion level to reflection and clamps it to 0..1; a NaN or infinite level is
 * ignored, so the previous one stays.
 */
#include "engine/audio/AudioDistortionFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioDistortionFilter::Reflect(TypeBuilder<AudioDistortionFilter>& t) {
  t.Property("distortionLevel", &AudioDistortionFilter::distortionLevel,
             &AudioDistortionFilter::set_distortionLevel);
}

void AudioDistortionFilter::set_distortionLevel(float level) {
  if (std::isfinite(level)) distortionLevel_ = std::clamp(level, 0.0f, 1.0f);
}

}  // namespace engine
