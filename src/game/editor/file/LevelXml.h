#pragma once
// The text of a custom level file, both ways.
//
// Write lays the level out exactly as .NET's XmlSerializer writes a LevelSerializable: the
// declaration, the root with the xsd and xsi prefixes, the three lists always present (empty
// elements when empty), one empty element per object with its values as attributes in the
// order Name, XCoordinate, YCoordinate, Rotation, then TeleporterOutIndex or Index; floats in
// the serializer's round-trip form ("0.1", "1.00000012", "1E-06", "INF", "-INF", "NaN").
//
// Read is as lenient as the serializer: lists and values are found by name in any order, what
// it does not know is skipped, a missing value stays 0. What the serializer would refuse (a
// broken document, another root, a kind that is not a member name, a number that is not one) is
// a format error with its line. Past that, Read also says whether the game can play the level:
// every number finite and within reach, every entry's exit held by the file (or kNoExit), at most
// kMaxObjects objects. A level that reads but cannot be played comes back with `problem` set.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/editor/file/LevelSerializable.h"

namespace game {

struct LevelFileIssue {
  // 1-based line of the file the issue is on.
  std::size_t line = 0;
  std::string reason;

  // "<line>: <reason>", to follow a file name and a colon.
  std::string where() const { return std::to_string(line) + ": " + reason; }
};

struct LevelRead {
  LevelSerializable level;
  // Set when the document is not a level file; `level` is then empty.
  std::optional<LevelFileIssue> formatError;
  // Set when the level reads but the game does not play it.
  std::optional<LevelFileIssue> problem;

  bool playable() const { return !formatError && !problem; }
};

class LevelXml {
 public:
  // Far beyond what anyone places by hand; low enough that a file cannot make a level of
  // millions of bodies.
  static constexpr std::size_t kMaxObjects = 1000;
  // World units from the origin within which an object may stand; a level is some 30 units
  // across, and the physics engine loses precision (and, far enough, its footing) beyond this.
  static constexpr float kMaxCoordinate = 100000.0f;
  // Bytes read of a level file at most; a level of kMaxObjects objects takes about a tenth.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
  // The exit index of an entry that sends nowhere (one the editor left unconnected).
  static constexpr std::int32_t kNoExit = -1;

  static std::string Write(const LevelSerializable& level);
  static LevelRead Read(std::span<const std::uint8_t> bytes);

  // A float as the serializer writes it: 7 significant digits when they read back as the same
  // float, else 9; "INF", "-INF", "NaN" for the special values.
  static std::string FormatSingle(float value);
  // A float as the serializer reads it: blanks around it, a sign, an exponent, "INF", "-INF"
  // and "NaN"; nullopt for anything else.
  static std::optional<float> ParseSingle(std::string_view text);
  static std::optional<std::int32_t> ParseInt(std::string_view text);
};

}  // namespace game
