/*
 * Builds the JSON request body for an account record, once with its real values for sending and
 * once with masked passwords for the log, through one shared writer so the two cannot drift apart.
 */
#include "game/accounts/RequestUserData.h"

#include <nlohmann/json.hpp>

namespace game {

std::string RequestUserData::Body() const {
  return Write(false);
}

std::string RequestUserData::MaskedBody() const {
  return Write(true);
}

std::string RequestUserData::Write(bool masked) const {
  // ordered_json keeps insertion order; the plain json type would sort the keys.
  nlohmann::ordered_json user = nlohmann::ordered_json::object();
  auto put = [&](const char* key, const std::optional<std::string>& value, bool secret) {
    // Unset leaves the key out, while an empty text is still written. Masked passwords have the
    // same length whatever the real one.
    if (value) user[key] = masked && secret ? std::string(kMask) : *value;
  };
  put("name", name, false);
  put("email", email, false);
  put("password", password, true);
  put("passwordConfirmation", passwordConfirmation, true);
  user["remember_me"] = remember_me;
  return "{ \"user\" : " +
         user.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace) + " }";
}

}  // namespace game
