#pragma once
// The rich-text tags of the reference engine's text components, parsed into runs of one style:
//   <color=#RRGGBB>..</color>, <color=#RRGGBBAA>, <color=red> (names as TryParseHtmlString
//   knows them, quotes allowed), <b>..</b>, <i>..</i>.
// <size=..>, <material=..> and <quad ..> are understood and dropped (the text keeps one size).
// Anything else in angle brackets, and a closing tag that closes nothing, stays as text, as it
// does in the reference engine. Tags nest; one left open lasts to the end.
// Usable by any text component (TextMesh, the UI's Text).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct TextRun {
  std::string text;  // UTF-8, tags removed
  Color color;
  bool bold = false;
  bool italic = false;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

class RichText {
 public:
  // Runs in order; neighbours always differ in style. A tag's colour replaces the base colour's
  // red, green and blue and multiplies its alpha. With `richText` false the whole text is one
  // run in the base colour.
  static std::vector<TextRun> Parse(std::string_view text, const Color& baseColor,
                                    bool richText = true);
  // The text as it shows: tags removed.
  static std::string StripTags(std::string_view text);
};

}  // namespace engine
