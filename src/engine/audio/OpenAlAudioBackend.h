#pragma once
// Plays the voices through OpenAL Soft, with EFX for the filters: a sound device for play, or a
// loopback device (ALC_SOFT_loopback) that mixes into a buffer only when asked, so that tests
// hear the real mix without a sound card.
//
// Per voice it keeps one AL source, made on first need and reused afterwards; per clip one AL
// buffer, made when a clip first plays (again after SetData) and freed once the clip is gone
// and no source holds it; per AudioSource with a distortion filter one auxiliary effect slot.
// Each Update applies gain (volume × listener volume), pitch, looping, pause and the filters:
//   low-pass    the source's direct filter (AL_FILTER_LOWPASS) with AL_LOWPASS_GAINHF =
//               1 / sqrt(1 + (5000 Hz / cutoff)^4): OpenAL Soft's filter is fixed around 5 kHz
//               and that gain puts its -3 dB point at the cut-off (AudioLowPassFilter.h);
//   distortion  an AL_EFFECT_DISTORTION slot fed through the source's send; the direct path
//               keeps 1 - level of the clean sound, the send carries `level`, so that level 0
//               is clean (AudioDistortionFilter.h).
// Both filters act on the send as on the direct path, so a low-pass comes before the
// distortion. Without EFX the filters are not heard (one warning when the device opens).
//
// Failures log one line and fall back to silence: a device that cannot be opened (OpenDevice
// returns null), a device with no more sources (further voices stay silent until others end),
// a device that is lost (failed() turns true, and AudioSystem puts the null backend in place).
//
// The device's context is made current for every call. Two backends alive at once work, but
// the program never needs it. Main thread only; everything is freed with the backend.

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend final : public AudioBackend {
 public:
  // The named playback device, or the system's default when `deviceName` is empty. Null, with
  // `error` saying why, when it cannot be opened.
  static std::unique_ptr<OpenAlAudioBackend> OpenDevice(const std::string& deviceName,
                                                        std::string& error);
  // True when OpenAL Soft offers ALC_SOFT_loopback.
  static bool LoopbackAvailable();
  // A device that mixes to stereo 32-bit float at `frequency` only when Render is called. Null,
  // with `error` set, without the extension or the format.
  static std::unique_ptr<OpenAlAudioBackend> OpenLoopback(int frequency, std::string& error);

  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

  std::string_view name() const override;
  void Update(std::span<const AudioVoice> voices) override;
  bool failed() const override;

  // Loopback devices only: mixes the next interleaved stereo frames (left, right, left ...)
  // into the span, whose size must be even. A playback device writes silence.
  void Render(std::span<float> interleavedStereo);
  int frequency() const;
  // EFX is there: the filters are heard.
  bool hasEffects() const;
  // Voices that hold an AL source now.
  std::size_t voiceCount() const;

 private:
  struct Impl;
  explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
