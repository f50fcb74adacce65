/*
 * Splits an address option into host and port, checks each, and stores the host as a numeric IP
 * string. The first check that fails writes its reason to error and ends the parse.
 */
#include "game/vantor/LinkerAddress.h"

#include <algorithm>
#include <charconv>

namespace game::vantor {

std::optional<LinkerAddress> LinkerAddress::Parse(std::string_view text, std::string& error) {
  // The last colon is the separator because an IPv6 host has colons itself: "[::1]:20666" splits
  // into "[::1]" and "20666".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
    error = "takes HOST:PORT, such as 127.0.0.1:20666, or off";
    return std::nullopt;
  }
  std::string_view host = text.substr(0, colon);
  const std::string_view portText = text.substr(colon + 1);
  int port = 0;
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // Comparing end with the end of the text rejects trailing characters, as in "80x"; a number too
  // large for int is reported through ec.
  if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
    error = "takes a port from 1 to 65535 after the colon, not '" + std::string(portText) + "'";
    return std::nullopt;
  }
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  std::string ip(host);
  if (ip == "localhost") ip = "127.0.0.1";
  // Checks characters and the number of dots only, not the range of each part. No name is
  // resolved; localhost was replaced above.
  const bool v4 = ip.find_first_not_of("0123456789.") == std::string::npos &&
                  std::count(ip.begin(), ip.end(), '.') == 3;
  const bool v6 = ip.find_first_not_of("0123456789abcdefABCDEF:.") == std::string::npos &&
                  ip.find(':') != std::string::npos;
  if (!v4 && !v6) {
    error = "takes an IP address (or localhost) before the colon, not '" + std::string(host) + "'";
    return std::nullopt;
  }
  return LinkerAddress{ip, port};
}

}  // namespace game::vantor
