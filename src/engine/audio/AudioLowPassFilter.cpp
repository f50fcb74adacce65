/*
 * Exposes the low-pass settings to reflection and keeps them in range: 5 Hz becomes 10 and 30000
 * Hz becomes 22000, while a NaN or infinite value is ignored and the previous one stays.
 */
#include "engine/audio/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioLowPassFilter::Reflect(TypeBuilder<AudioLowPassFilter>& t) {
  t.Property("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency,
             &AudioLowPassFilter::set_cutoffFrequency)
      .Property("lowpassResonanceQ", &AudioLowPassFilter::lowpassResonanceQ,
                &AudioLowPassFilter::set_lowpassResonanceQ);
}

void AudioLowPassFilter::set_cutoffFrequency(float hz) {
  if (std::isfinite(hz)) cutoffFrequency_ = std::clamp(hz, 10.0f, 22000.0f);
}

void AudioLowPassFilter::set_lowpassResonanceQ(float q) {
  if (std::isfinite(q)) lowpassResonanceQ_ = std::clamp(q, 1.0f, 10.0f);
}

}  // namespace engine
