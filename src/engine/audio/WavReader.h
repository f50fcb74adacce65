#pragma once
// Reads RIFF WAVE files into clips: PCM of 8, 16 or 24 bits and 32-bit IEEE float (plain or in
// the extensible header), mono or stereo, at any sample rate.
//
// The reader trusts nothing in the file: every chunk's declared length is checked against the
// bytes that remain before anything is read from it, so a truncated or lying file gives an
// error, never a read past its end. Unknown chunks (LIST, fact, cue ...) are skipped.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class WavReader {
 public:
  // The clip named `name`, or null with `error` saying what is wrong with the bytes (without
  // naming a file: the caller knows where they came from).
  static std::shared_ptr<AudioClip> Read(std::span<const std::uint8_t> bytes,
                                         const std::string& name, std::string& error);
  // The same from a file; `error` starts with the file's path.
  static std::shared_ptr<AudioClip> ReadFile(const std::filesystem::path& file,
                                             const std::string& name, std::string& error);
};

}  // namespace engine
