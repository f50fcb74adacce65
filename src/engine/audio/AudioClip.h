#pragma once
// A sound held in memory: interleaved samples in -1..1, mono or stereo, at any sample rate.
//
// Clips are assets: scene files and Asset<AudioClip>::Load name them by their content path,
// "sounds/<name>.wav" (RegisterAudioAssets installs the loader), and every holder of the same
// name shares one clip. Code can also make clips of its own with Create and fill them with
// SetData. Clips are short enough to be held whole (sound effects, a music loop of tens of
// seconds); nothing streams.
//
// Main thread only. A backend that copied the samples to the device notices SetData through
// version() and copies them again for sounds started afterwards; a sound already playing keeps
// the samples it started with. A clip read from a file knows its length at once; its samples
// are converted on the background workers and waited for when first read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Background.h"

namespace engine {

class AudioClip {
 public:
  static constexpr const char* kAssetKind = "AudioClip";

  // A silent clip of `lengthSamples` samples per channel, as the reference engine's
  // AudioClip.Create. Channels are 1 or 2, the frequency 1 Hz to 768 kHz; anything else logs an
  // error and returns an empty Asset. The clip is not in the asset cache: Asset::Add puts it
  // there when scene files should find it by name.
  static Asset<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

  // Takes interleaved samples (frames × channels values); a trailing partial frame is dropped.
  // The arguments are not checked here: Create and the WAV reader check them first.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);
  // `samples` per channel, whose interleaved values `pending` works out.
  AudioClip(std::string name, int channels, int frequency, int samples,
            Background::Job<std::shared_ptr<std::vector<float>>> pending);

  const std::string& name() const { return name_; }
  // Samples per channel.
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  // Samples per second.
  int frequency() const { return frequency_; }
  // Seconds: samples / frequency.
  float length() const { return static_cast<float>(lengthAsDouble()); }
  double lengthAsDouble() const { return static_cast<double>(samples_) / frequency_; }

  // Copies interleaved samples in, starting at sample `offsetSamples` (per channel); data that
  // runs past the end wraps around to the start, as in the reference engine. False (with an
  // error line) for a negative offset or an offset past the end.
  bool SetData(std::span<const float> data, int offsetSamples = 0);
  // Copies interleaved samples out, wrapping in the same way.
  bool GetData(std::span<float> data, int offsetSamples = 0) const;

  // Every sample, interleaved; valid until the next SetData.
  const std::vector<float>& data() const {
    Converted();
    return data_;
  }
  // Changes with every SetData.
  std::uint64_t version() const { return version_; }

 private:
  // Takes the samples over from the workers if they are still to come.
  void Converted() const;

  std::string name_;
  int channels_;
  int frequency_;
  int samples_;
  mutable std::vector<float> data_;
  mutable Background::Job<std::shared_ptr<std::vector<float>>> pending_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
