// The mix that OpenAL Soft renders, heard through a loopback device: no sound card needed.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTest.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Objects.h"

namespace engine {
namespace {

using test::kRate;

constexpr double kFrame = 0.02;
// Must equal kFrame times kRate: 0.02 * 44100 = 882. Run renders this many samples for each step,
// so a mismatch would let the mix drift away from the game clock.
constexpr int kFrameSamples = 882;  // kFrame at 44.1 kHz

// Covers the half-open range [from, to), with `to` cut to the size of the buffer. An empty or
// inverted range gives 0 instead of a division by zero, so a check for silence also passes when
// its range misses the mix.
double Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The power at each frequency of the first n samples, n a power of two (Hann window, radix-2 FFT).
std::vector<double> PowerByFrequency(const std::vector<float>& s, std::size_t n) {
  // The caller must bring at least n samples: s is read up to n - 1 without a check.
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The window falls to 0 at both ends of the stretch. Without it the cut edges would smear a
    // pure tone over distant frequencies and spoil the band sums.
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
    a[i] = s[i] * hann;
  }
  // Puts the samples in bit-reversed order, so that the passes below can work in place. j counts
  // along with i but carries from the top bit down: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. The
  // test i < j swaps each pair once; a second swap would undo the first.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each pass joins pairs of transforms of len / 2 points into one of len points. w runs through
  // the powers of step and has to restart at 1 for each block.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  // The input is real, so the upper half of the spectrum mirrors the lower and is left out. Entry
  // k stands for k * kRate / n Hz, steps of about 2.69 Hz for n = 16384.
  std::vector<double> power(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) power[k] = std::norm(a[k]);
  return power;
}

// n is the length of the transform, twice power.size(). The band includes `from` and leaves out
// `to`: with n = 16384, 20 to 300 Hz sums bins 8 (21.5 Hz) to 111 (298.8 Hz).
double BandEnergy(const std::vector<double>& power, std::size_t n, double from, double to) {
  double sum = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * test::kRate / static_cast<double>(n);
    if (hz >= from && hz < to) sum += power[k];
  }
  return sum;
}

class AudioLoopbackTest : public test::AudioTest {
 protected:
  // Both the skip and a failed assertion return from here, and gtest then leaves out the test
  // body, so the tests use device_ without a null check.
  void SetUp() override {
    AudioTest::SetUp();
    if (!OpenAlAudioBackend::LoopbackAvailable()) GTEST_SKIP() << "no ALC_SOFT_loopback";
    std::string error;
    auto device = OpenAlAudioBackend::OpenLoopback(kRate, error);
    ASSERT_TRUE(device) << error;
    // Taken before the move hands the device to the AudioSystem. The pointer does not own it and
    // must not be used once another backend takes its place.
    device_ = device.get();
    AudioSystem::Get().UseBackend(std::move(device));
  }

  // Frames of the game, each followed by its 0.02 s of mix; the left channel (every source is
  // in the middle, so both channels are the same).
  std::vector<float> Run(double seconds) {
    std::vector<float> left;
    std::vector<float> stereo(2 * kFrameSamples);
    for (int f = 0; f < static_cast<int>(std::lround(seconds / kFrame)); ++f) {
      // The step comes first, so a sound started or changed before it is already in this frame's
      // mix.
      Step(1, kFrame);
      device_->Render(stereo);
      for (int i = 0; i < kFrameSamples; ++i) left.push_back(stereo[2 * i]);
    }
    return left;
  }

  // The mix without game frames in between: the device alone decides when sounds end.
  std::vector<float> Render(double seconds) {
    std::vector<float> stereo(2 * static_cast<std::size_t>(std::lround(seconds * kRate)));
    device_->Render(stereo);
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
    return left;
  }

  // Plays the clip on a fresh source set up by `setUp`, skips the first 0.1 s (ramps), then
  // returns `seconds` of mix and lets the sound go.
  template <class SetUp>
  std::vector<float> Hear(const Asset<AudioClip>& clip, double seconds, SetUp setUp) {
    AudioSource* source = Source(clip);
    source->set_loop(true);
    setUp(*source);
    source->Play();
    Run(0.1);
    std::vector<float> heard = Run(seconds);
    // The source goes before the last Run, which gives the device 0.1 s to let it fade; otherwise
    // its tail could leak into the next call.
    DestroyImmediate(source->gameObject());
    Run(0.1);
    return heard;
  }

  OpenAlAudioBackend* device_ = nullptr;
};

TEST_F(AudioLoopbackTest, AClipAtPitchTwoEndsInHalfItsLength) {
  AudioSource* source = Source(Tone(1.0));
  source->set_pitch(2.0f);
  source->Play();
  Step(1, kFrame);  // the device starts it 0.02 s of game time in: 0.04 s of clip
  // Of the 1 s clip 0.96 s is left, which takes 0.48 s at pitch 2. The windows below stop at 0.46
  // s and start again at 0.5 s, 0.02 s to either side of that end.
  const std::vector<float> mix = Render(1.0);
  const auto at = [](double s) { return static_cast<std::size_t>(s * kRate); };
  EXPECT_GT(Rms(mix, at(0.0), at(0.1)), 0.1);
  EXPECT_GT(Rms(mix, at(0.38), at(0.46)), 0.1) << "still sounding near the end";
  EXPECT_LT(Rms(mix, at(0.5), at(1.0)), 1e-4) << "silent after (1 - 0.04) / 2 s";

  // On the game clock, too.
  StepSeconds(0.46, kFrame);
  // Render did not move the game clock: it stands at 0.02 + 0.46 = 0.48 s of the 0.5 s the clip
  // takes. Two more frames carry it past the end.
  EXPECT_TRUE(source->isPlaying());
  Step(2, kFrame);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioLoopbackTest, TheDeviceFallsSilentWhenTheGameClockEndsTheSound) {
  AudioSource* source = Source(Tone(1.0));
  source->Play();
  const std::vector<float> mix = Run(0.6);
  source->Stop();
  const std::vector<float> after = Run(0.2);
  EXPECT_GT(Rms(mix, mix.size() / 2), 0.1);
  // Leaves out the first 0.1 s after the stop, where a fade may still sound.
  EXPECT_LT(Rms(after, after.size() / 2), 1e-4);
  EXPECT_EQ(device_->voiceCount(), 0u);
}

TEST_F(AudioLoopbackTest, VolumeAndTheListenerVolumeScaleTheOutput) {
  struct Case {
    const char* name;
    float volume;
    float listener;
    bool mute;
    double ratio;
  };
  const Case cases[] = {
      {"half volume", 0.5f, 1.0f, false, 0.5},
      {"quarter listener", 1.0f, 0.25f, false, 0.25},
      {"both", 0.5f, 0.5f, false, 0.25},
      {"muted", 1.0f, 1.0f, true, 0.0},
  };
  const Asset<AudioClip> tone = Tone(1.0);
  const double full = Rms(Hear(tone, 0.3, [](AudioSource&) {}));
  ASSERT_GT(full, 0.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listener volume is static and outlives a case, so each case has to set it.
    AudioListener::set_volume(c.listener);
    const double rms = Rms(Hear(tone, 0.3, [&](AudioSource& s) {
      s.set_volume(c.volume);
      s.set_mute(c.mute);
    }));
    EXPECT_NEAR(rms / full, c.ratio, 0.02);
  }
}

TEST_F(AudioLoopbackTest, ALowPassAt500HzTakesOutTheHighsOfWhiteNoise) {
  const Asset<AudioClip> noise = Noise(1.0);
  constexpr std::size_t n = 16384;
  struct Heard {
    double lows;   // below 300 Hz
    double highs;  // above 4 kHz
  };
  const auto hear = [&](auto setUp) {
    // 0.4 s is 20 frames of 882, or 17640 samples, enough for the 16384 that the transform reads.
    // A larger n needs a longer stretch.
    const std::vector<double> power = PowerByFrequency(Hear(noise, 0.4, setUp), n);
    return Heard{BandEnergy(power, n, 20.0, 300.0), BandEnergy(power, n, 4000.0, 22050.0)};
  };
  const auto filter = [](float cutoff, bool enabled) {
    // Captures by value, because cutoff and enabled are gone by the time Hear calls this.
    return [=](AudioSource& s) {
      auto* lowPass = s.gameObject()->AddComponent<AudioLowPassFilter>();
      lowPass->set_cutoffFrequency(cutoff);
      lowPass->set_enabled(enabled);
    };
  };
  const Heard plain = hear([](AudioSource&) {});
  const Heard disabled = hear(filter(500.0f, false));
  const Heard at500 = hear(filter(500.0f, true));
  const Heard at2000 = hear(filter(2000.0f, true));
  const Heard at20000 = hear(filter(20000.0f, true));

  EXPECT_NEAR(disabled.highs / plain.highs, 1.0, 0.02) << "disabled: no filtering";
  // The bands hold power, so a ratio of 0.01 is -20 dB.
  EXPECT_LT(at500.highs / plain.highs, 0.01) << "-20 dB or more above 4 kHz";
  EXPECT_GT(at500.lows / plain.lows, 0.7) << "a low-pass, not a lower volume";
  EXPECT_LT(at500.highs, at2000.highs);
  EXPECT_LT(at2000.highs / plain.highs, 0.2);
  EXPECT_GT(at20000.highs / plain.highs, 0.9) << "a cut-off above the highs keeps them";
}

TEST_F(AudioLoopbackTest, DistortionAtLevelOneReshapesASineAndAtLevelZeroLeavesIt) {
  const Asset<AudioClip> sine = Tone(1.0, 441.0, 0.5f);
  constexpr std::size_t n = 16384;
  // The share of the power outside the fundamental: 0 for a pure sine.
  const auto distortion = [&](const std::vector<float>& heard) {
    const std::vector<double> power = PowerByFrequency(heard, n);
    const double all = BandEnergy(power, n, 20.0, 22050.0);
    // The fundamental at 441 Hz falls near bin 164, and the window spreads it over a few bins,
    // well inside 400 to 480 Hz. The first harmonic above it, at 882 Hz, is outside and counts as
    // distortion.
    return 1.0 - BandEnergy(power, n, 400.0, 480.0) / all;
  };
  const auto level = [](float l) {
    return [=](AudioSource& s) {
      s.gameObject()->AddComponent<AudioDistortionFilter>()->set_distortionLevel(l);
    };
  };
  const std::vector<float> plain = Hear(sine, 0.4, [](AudioSource&) {});
  const std::vector<float> clean = Hear(sine, 0.4, level(0.0f));
  const std::vector<float> driven = Hear(sine, 0.4, level(1.0f));

  EXPECT_LT(distortion(plain), 0.001);
  EXPECT_LT(distortion(clean), 0.001) << "level 0 leaves the sine as it was";
  EXPECT_NEAR(Rms(clean) / Rms(plain), 1.0, 0.02);
  EXPECT_GT(distortion(driven), 0.05) << "level 1 adds harmonics";
  EXPECT_GT(Rms(driven), 0.5 * Rms(plain)) << "and is still heard";
}

TEST_F(AudioLoopbackTest, MoreSoundsThanTheDeviceHasSourcesLogOnceAndTheRestStaySilent) {
  const Asset<AudioClip> tone = Tone(0.2, 441.0, 0.001f);
  GameObject* go = GameObject::Create("crowd");
  auto* source = go->AddComponent<AudioSource>();
  for (int i = 0; i < 400; ++i) source->PlayOneShot(tone);
  Run(0.04);
  // Two frames have run with too many sounds, so a count of one means that neither each sound nor
  // each frame logs its own warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "sounds at once"));
  EXPECT_LT(device_->voiceCount(), 400u);
  EXPECT_GT(device_->voiceCount(), 0u);
  EXPECT_TRUE(source->isPlaying()) << "the game clock does not care";

  // Once they end, their sources serve new sounds.
  Run(0.3);
  EXPECT_EQ(device_->voiceCount(), 0u);
  source->PlayOneShot(tone);
  Run(0.04);
  EXPECT_EQ(device_->voiceCount(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// What the game sees must not depend on whether a device renders: the same script, heard and
// unheard, gives the same isPlaying and time frame after frame.
TEST_F(AudioLoopbackTest, TheGameSeesTheSameWithAndWithoutADevice) {
  const auto script = [&](bool heard) {
    std::vector<std::pair<bool, float>> seen;
    AudioSource* source = Source(Tone(0.7), heard ? "heard" : "unheard");
    std::vector<float> stereo(2 * kFrameSamples);
    for (int frame = 0; frame < 120; ++frame) {
      if (frame == 2) source->Play();
      if (frame == 20) source->set_pitch(1.7f);
      if (frame == 30) source->Pause();
      if (frame == 40) source->UnPause();
      if (frame == 60) source->PlayDelayed(0.1f);
      // At pitch 1.7 the delayed clip lasts 0.7 / 1.7 = 0.41 s and this one-shot 0.9 / 1.7 = 0.53
      // s. Both are over before frame 120, so the record also holds how they end.
      if (frame == 70) source->PlayOneShot(Tone(0.9));
      Step(1, kFrame);
      if (heard) device_->Render(stereo);
      // Taken after Render, so that an effect of the device on the source would show.
      seen.emplace_back(source->isPlaying(), source->time());
    }
    DestroyImmediate(source->gameObject());
    return seen;
  };
  // The heard run has to come first: the line after it replaces the device that this run renders
  // from.
  const auto heard = script(true);
  AudioSystem::Get().UseNullBackend();
  const auto unheard = script(false);
  ASSERT_EQ(unheard.size(), heard.size());
  for (std::size_t frame = 0; frame < heard.size(); ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(unheard[frame].first, heard[frame].first);
    // The second run starts later on the game clock: the sums round differently.
    EXPECT_NEAR(unheard[frame].second, heard[frame].second, 1e-5);
  }
}

}  // namespace
}  // namespace engine
