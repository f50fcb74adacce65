#pragma once
// The depth of a JSON text from the outside, checked before it is parsed: the parser takes any
// depth, but turning a deep value back into text (or destroying it) recurses once per level.

#include <algorithm>
#include <string_view>

namespace engine {

// Deepest nesting of lists and objects in a JSON text; brackets inside strings do not count.
inline int JsonNesting(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace engine
