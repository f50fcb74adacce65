#pragma once
// The reference files that Mono's BinaryFormatter wrote (tests/peer/vectors/, rebuilt by
// tests/peer/make-vectors.sh), for tests of every module that reads them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

inline std::filesystem::path VectorsFolder() {
  return std::filesystem::path(BM_TEST_FIXTURES).parent_path() / "peer" / "vectors";
}

inline std::vector<std::uint8_t> ReadVector(std::string_view name) {
  const std::filesystem::path path = VectorsFolder() / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing reference file " + path.string());
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every reference file, for tests that run over all of them.
inline std::vector<std::string> AllVectors() {
  return {
      "valuestore-mixed.fat",       "valuestore-empty.fat",        "valuestore-cleared.fat",
      "valuestore-shared-list.fat", "valuestore-foreign.fat",      "playerdata-campaign.fat",
      "playerdata-short.fat",       "playerdata-shared-entry.fat", "playerdata-null-entries.fat"};
}

// Calls `f` with copies of `bytes` that have one bit flipped: one bit of every byte outside
// names (flips inside a name only change the name), and every bit of the first `allBits` bytes.
template <class F>
void ForEachFlip(const std::vector<std::uint8_t>& bytes, std::size_t allBits, F&& f) {
  auto printable = [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool inText = i > 0 && i + 1 < bytes.size() && printable(bytes[i - 1]) &&
                        printable(bytes[i]) && printable(bytes[i + 1]);
    if (inText) continue;
    const unsigned masks = i < allBits ? 0xFFu : 1u << (i % 8);
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((masks & (1u << bit)) == 0) continue;
      std::vector<std::uint8_t> flipped = bytes;
      flipped[i] ^= static_cast<std::uint8_t>(1u << bit);
      f(flipped);
    }
  }
}

}  // namespace peer
