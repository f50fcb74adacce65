// Feeds arbitrary bytes to the WAVE reader. Besides the sanitizers' findings, a crash is a
// clip whose sample count, channels or rate say something its samples do not.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto clip = engine::WavReader::Read(std::span(data, size), "fuzz", error);
  if (!clip) return 0;
  if (clip->channels() < 1 || clip->frequency() < 1 || clip->samples() < 0 ||
      clip->data().size() != static_cast<std::size_t>(clip->samples()) * clip->channels()) {
    std::fprintf(stderr, "fuzz property broken: a clip that does not hold what it says\n");
    std::abort();
  }
  return 0;
}
