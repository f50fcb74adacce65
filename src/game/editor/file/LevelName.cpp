/*
 * Turns a typed level name into either a reason for refusing it or nullopt. Refusal runs its
 * checks in order and returns the first that fails. The length test bounds the work of the later
 * ones, and the device-name test comes last, on a name already known to be valid UTF-8 without
 * separators or control characters.
 */
#include "game/editor/file/LevelName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace game {

namespace {

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    // A continuation byte in lead position matches no pattern and gets length 0, which would
    // otherwise stall the loop. The size test keeps text[i + k] inside the view when a sequence is
    // cut off.
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead's payload bits: length 2 gives 0x7F >> 2 = 0x1F. For C2 B9 that
    // leaves 0x02, and the next byte makes it (0x02 << 6) | 0x39 = 0xB9.
    unsigned int code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode's end.
    static constexpr std::array<unsigned int, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length: C0 80 decodes to 0, below the 0x80 a two-byte form must reach,
    // so it is refused.
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // toupper takes only unsigned char values or EOF, and UTF-8 bytes are negative where char is
  // signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Takes the name up to its first dot, in upper case and without trailing blanks, so "con .txt"
// becomes "CON" and is reserved.
bool ReservedDeviceName(std::string_view name) {
  // Windows reserves these before any extension and before trailing blanks.
  std::string stem = Upper(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == device) return true;
  // Exactly one digit may follow: "COM7" is reserved, while "COM10" has five characters and
  // passes.
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT"))) {
    const char digit = stem[3];
    return digit >= '0' && digit <= '9';
  }
  // COM¹ COM² COM³ and LPT¹ ... are reserved too; their superscripts are two bytes of UTF-8.
  if (stem.size() == 5 && (stem.starts_with("COM") || stem.starts_with("LPT")))
    return stem.substr(3) == "\xC2\xB9" || stem.substr(3) == "\xC2\xB2" ||
           stem.substr(3) == "\xC2\xB3";
  return false;
}

}  // namespace

std::optional<std::string> LevelName::Refusal(std::string_view name) {
  if (name.empty() || std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; }))
    return "Give the level a name first";
  // Counts bytes, not letters: 50 two-byte letters just fit, 51 do not.
  if (name.size() > kMaxBytes) return "That name is too long";
  if (!ValidUtf8(name)) return "That name holds characters no file can hold";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "That name holds characters no file can hold";
    if (c == '/' || c == '\\') return "A level name cannot hold / or \\";
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
      return std::string("A level name cannot hold ") + c;
  }
  if (name.find("..") != std::string_view::npos) return "A level name cannot hold ..";
  if (name.front() == '.') return "A level name cannot start with a dot";
  if (name.back() == '.' || name.back() == ' ')
    return "A level name cannot end with a dot or a blank";
  if (name.find(".meta") != std::string_view::npos) return "A level name cannot hold .meta";
  if (ReservedDeviceName(name)) return "\"" + std::string(name) + "\" is a name the system keeps";
  return std::nullopt;
}

}  // namespace game
