#pragma once
// Engine-internal: what stb_truetype needs of a font file before it may be handed the bytes.
//
// stb_truetype trusts the file: it follows every offset and count it finds without comparing
// them with the file's length, and asserts on forms it does not know. This check walks the same
// structures the way the library will (the table directory, the character map as the library
// searches it, the metrics, the outlines of the glyphs that are drawn, kerning and CFF's
// indexes and dictionaries) and refuses a file in which any of those reads would fall outside
// its table. A file it passes is read by the library only inside its bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

class FontFileCheck {
 public:
  struct Result {
    std::string problem;      // empty when the file may be handed to the library
    std::vector<int> glyphs;  // the glyph of each code point asked for (0: none)
    bool cff = false;         // outlines in a CFF table rather than in glyf
  };

  // Checks the first font of the file for the given code points (the library's glyph 0 is
  // always checked too: it stands in for the missing ones).
  static Result Check(std::span<const std::uint8_t> data, std::span<const char32_t> codepoints);
};

}  // namespace engine::detail
