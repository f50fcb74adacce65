// Feeds arbitrary bytes to the reader of the local achievements file. Besides the sanitizers'
// findings, a crash is an exception out of the reader, or unlocks that do not read back the
// same once written.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

#include "engine/platform/LocalAchievements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::set<std::string> unlocked;
  std::string error;
  if (!engine::LocalAchievements::Read(std::span(data, size), unlocked, error)) return 0;
  const std::string written = engine::LocalAchievements::Write(unlocked);
  std::set<std::string> again;
  if (!engine::LocalAchievements::Read(
          std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()), again,
          error) ||
      again != unlocked) {
    std::fprintf(stderr, "fuzz property broken: the unlocks changed in a round trip\n");
    std::abort();
  }
  return 0;
}
