#pragma once
// What renders the sounds of a run: an OpenAL Soft device, or nothing at all. AudioSystem owns
// the backend and tells it, once per frame, every voice that should be heard; the game never
// asks the backend anything, so a run is the same run with or without a sound card.

#include <span>
#include <string_view>

#include "engine/audio/AudioVoice.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // For log lines: "null", "OpenAL on the default device".
  virtual std::string_view name() const = 0;

  // Called by AudioSystem at the end of every frame, on the main thread, with every voice that
  // should be heard (or stand paused) now, in a stable order. A voice seen for the first time
  // starts at its position; a known voice takes its new settings; a voice missing from the list
  // is over and must stop. The span and its clips are valid during the call only.
  virtual void Update(std::span<const AudioVoice> voices) = 0;

  // True once the device has stopped working for good (unplugged, lost); the backend logged
  // why. AudioSystem then puts the null backend in its place.
  virtual bool failed() const { return false; }
};

}  // namespace engine
