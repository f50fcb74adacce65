#pragma once
// The backend that renders nothing: headless runs, tests and machines without a sound device.
// The game sees the same isPlaying and time as with a device, since both come from the game
// clock.

#include <cstddef>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  void Update(std::span<const AudioVoice> voices) override { voiceCount_ = voices.size(); }
  // Voices in the last update: what a device would have been playing.
  std::size_t voiceCount() const { return voiceCount_; }

 private:
  std::size_t voiceCount_ = 0;
};

}  // namespace engine
