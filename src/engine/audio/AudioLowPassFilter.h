#pragma once
// Takes the high frequencies out of the sound of the AudioSource on the same object: its clip
// and its one-shots. Disabled, it filters nothing. Settings apply from the next frame.
//
// The OpenAL Soft backend renders it as the source's direct-path low-pass (AL_FILTER_LOWPASS).
// That filter has no cut-off of its own: its one setting, AL_LOWPASS_GAINHF, is its gain at
// 5 kHz, and the curve around it is fixed. The backend sets that gain to what a two-pole
// Butterworth low-pass at cutoffFrequency lets through at 5 kHz,
//   gainHF = 1 / sqrt(1 + (5000 / cutoffFrequency)^4),
// which puts OpenAL Soft's -3 dB point within a few percent of cutoffFrequency for cut-offs up
// to 5 kHz (measured: 500 Hz gives gainHF 0.01 and -3 dB at 522 Hz; 5 kHz gives 0.71 and -3 dB
// at 4.9 kHz). Above 5 kHz it turns gently towards no filtering at all. Scene files may set the
// resonance, but it is not heard: the OpenAL filter has none.

#include "engine/core/Component.h"

namespace engine {

class AudioLowPassFilter final : public Component {
  BM_COMPONENT(AudioLowPassFilter, Component)

 public:
  // Hz, 10..22000 (default 5000).
  float cutoffFrequency() const { return cutoffFrequency_; }
  void set_cutoffFrequency(float hz);
  // 1..10 (default 1).
  float lowpassResonanceQ() const { return lowpassResonanceQ_; }
  void set_lowpassResonanceQ(float q);

 private:
  float cutoffFrequency_ = 5000.0f;
  float lowpassResonanceQ_ = 1.0f;
};

}  // namespace engine
