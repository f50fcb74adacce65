#pragma once
// Where the linker program is: an IP address and a port, as the program option --linker gives
// them.

#include <optional>
#include <string>
#include <string_view>

namespace game::vantor {

struct LinkerAddress {
  std::string ip;
  int port = 0;

  // "HOST:PORT" with an IPv4 address, "[IPv6]:PORT" or "localhost:PORT"; nullopt with the reason
  // in `error` for anything else.
  static std::optional<LinkerAddress> Parse(std::string_view text, std::string& error);
};

}  // namespace game::vantor
