#pragma once
// Which level names may become files. A name comes from a text field the player types in and
// becomes levels folder + name + ".xml", so it must name a plain file of that folder on every
// system the game runs on: no separators, no "..", no control characters (NUL among them), none
// of the characters Windows file names cannot hold, no reserved device name (CON, NUL, COM1 ...,
// with or without an extension), no trailing dot or blank, valid UTF-8, and short enough for
// any file system. Names that the custom level list would hide (".meta", a leading dot) are
// refused too, so that a saved level can always be found again.

#include <optional>
#include <string>
#include <string_view>

namespace game {

class LevelName {
 public:
  // Bytes of UTF-8; with ".xml" and a save's temporary suffix far below the usual 255.
  static constexpr std::size_t kMaxBytes = 100;

  // Why `name` cannot be a level's name, said to the player; nullopt when it can.
  static std::optional<std::string> Refusal(std::string_view name);
};

}  // namespace game
