#pragma once
// Shared helpers of the audio tests: a headless world, clips made in code and a backend that
// keeps what the AudioSystem told it.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

namespace engine::test {

// The voices of the latest update, as a device would have received them.
class RecordingBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "recording"; }
  void Update(std::span<const AudioVoice> voices) override {
    last.assign(voices.begin(), voices.end());
    ++updates;
  }

  std::vector<AudioVoice> last;
  int updates = 0;
};

// The sample rate of the clips made here and of the loopback device.
inline constexpr int kRate = 44100;

class AudioTest : public EngineTest {
 protected:
  // `seconds` of a sine at `hz` (silence at 0 Hz), mono.
  static Asset<AudioClip> Tone(double seconds, double hz = 440.0, float amplitude = 0.5f,
                               int rate = kRate) {
    const int n = static_cast<int>(std::lround(seconds * rate));
    std::vector<float> data(n);
    for (int i = 0; i < n; ++i)
      data[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    Asset<AudioClip> clip = AudioClip::Create("tone", n, 1, rate);
    clip->SetData(data);
    return clip;
  }

  // `seconds` of white noise, mono, the same every time.
  static Asset<AudioClip> Noise(double seconds, float amplitude = 0.5f) {
    const int n = static_cast<int>(std::lround(seconds * kRate));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> data(n);
    for (float& s : data) s = uniform(random);
    Asset<AudioClip> clip = AudioClip::Create("noise", n, 1, kRate);
    clip->SetData(data);
    return clip;
  }

  // A source with `clip` on a new active object. Its Awake ran before the clip was set, so it
  // is silent until the test plays it.
  static AudioSource* Source(const Asset<AudioClip>& clip, const std::string& name = "source") {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->set_clip(clip);
    return source;
  }

  // Replaces the backend; the system owns it, the test looks at it.
  static RecordingBackend& Record() {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend& recording = *backend;
    AudioSystem::Get().UseBackend(std::move(backend));
    return recording;
  }
};

}  // namespace engine::test
