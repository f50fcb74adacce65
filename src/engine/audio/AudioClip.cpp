/*
 * Builds clips either from samples in hand or from a background job, and copies ranges of samples
 * in and out as a ring. Both copies call Converted() first, so a pending job is collected before
 * data_ is touched. After that, data_ holds exactly samples_ × channels_ values, which the
 * wrap-around indexing relies on.
 */
#include "engine/audio/AudioClip.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kMaxFrequency = 768000;

}  // namespace

Asset<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                   int frequency) {
  if (lengthSamples < 0 || channels < 1 || channels > 2 || frequency < 1 ||
      frequency > kMaxFrequency) {
    Log::Error(fmt::format(
        "AudioClip.Create('{}'): {} samples, {} channels at {} Hz cannot be made (samples 0 or "
        "more, 1 or 2 channels, 1 Hz to {} Hz)",
        name, lengthSamples, channels, frequency, kMaxFrequency));
    return {};
  }
  // Widened before multiplying, so a long stereo clip cannot overflow int.
  std::vector<float> silence(static_cast<std::size_t>(lengthSamples) * channels, 0.0f);
  auto clip = std::make_shared<AudioClip>(name, channels, frequency, std::move(silence));
  return Asset<AudioClip>(std::move(name), std::move(clip));
}

// samples_ is declared before data_, so the size is read before the vector is moved away. Seven
// stereo values give 3 samples, and the resize drops the seventh.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      samples_(static_cast<int>(interleaved.size() / channels)),
      data_(std::move(interleaved)) {
  data_.resize(static_cast<std::size_t>(samples_) * channels_);
}

AudioClip::AudioClip(std::string name, int channels, int frequency, int samples,
                     Background::Job<std::shared_ptr<std::vector<float>>> pending)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      samples_(samples),
      pending_(std::move(pending)) {}

// Const because reading triggers it; hence the mutable members. Clearing pending_ makes later
// calls return at once.
void AudioClip::Converted() const {
  if (!pending_.valid()) return;
  data_ = std::move(*pending_.get());
  pending_ = {};
  // Pads with silence or trims, so the length announced at construction stays true.
  data_.resize(static_cast<std::size_t>(samples_) * channels_);
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  Converted();
  // Offset 0 passes even for an empty clip, which the data_.empty() check must catch before the
  // modulo.
  if (offsetSamples < 0 || (offsetSamples > 0 && offsetSamples >= samples_)) {
    Log::Error(fmt::format("AudioClip.SetData on '{}': offset {} is outside its {} samples", name_,
                           offsetSamples, samples_));
    return false;
  }
  if (data.empty()) return true;
  if (data_.empty()) {
    Log::Error(fmt::format("AudioClip.SetData on '{}': the clip has no samples", name_));
    return false;
  }
  const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  // In a 4-sample stereo clip, offset 3 starts at value 6, so four values land at 6, 7, 0, 1.
  for (std::size_t i = 0; i < data.size(); ++i) data_[(start + i) % data_.size()] = data[i];
  ++version_;
  return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  Converted();
  if (offsetSamples < 0 || (offsetSamples > 0 && offsetSamples >= samples_)) {
    Log::Error(fmt::format("AudioClip.GetData on '{}': offset {} is outside its {} samples", name_,
                           offsetSamples, samples_));
    return false;
  }
  if (data.empty()) return true;
  if (data_.empty()) {
    Log::Error(fmt::format("AudioClip.GetData on '{}': the clip has no samples", name_));
    return false;
  }
  const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  // A span longer than the clip receives it repeated.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = data_[(start + i) % data_.size()];
  return true;
}

}  // namespace engine
