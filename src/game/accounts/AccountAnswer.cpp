/*
 * Turns reply bodies from the account server into checked values. Parse comes first and yields an
 * object; ReadUser then takes a success answer, while LoginError and RegistrationErrors take a
 * failed one. No state is kept, and every refusal is a std::runtime_error, which UserSession
 * catches and logs.
 */
#include "game/accounts/AccountAnswer.h"

#include <stdexcept>

#include "engine/net/JsonNesting.h"

namespace game {
namespace {

// The reference points into the answer and is valid only while that lives. A key holding null
// counts as present.
const AccountAnswer::Json& Required(const AccountAnswer::Json& answer, const char* key) {
  const auto found = answer.find(key);
  if (found == answer.end())
    throw std::runtime_error(std::string("the answer has no \"") + key + "\"");
  return *found;
}

std::string UserField(const AccountAnswer::Json& answer, const char* key, bool mayBeEmpty) {
  const AccountAnswer::Json& value = Required(answer, key);
  // Checked before Text, which would also turn lists, objects and bools into text. An id of 42
  // passes as "42"; a null role passes as empty, a null id is refused.
  if (!value.is_string() && !value.is_number() && !(mayBeEmpty && value.is_null()))
    throw std::runtime_error(std::string("\"") + key + "\" is " + value.type_name() +
                             ", not a text");
  std::string text = AccountAnswer::Text(value);
  if (text.empty() && !mayBeEmpty)
    throw std::runtime_error(std::string("\"") + key + "\" is empty");
  if (text.size() > AccountAnswer::kMaxFieldBytes)
    throw std::runtime_error(std::string("\"") + key + "\" is longer than " +
                             std::to_string(AccountAnswer::kMaxFieldBytes) + " bytes");
  // The cast matters where char is signed: the bytes of UTF-8 letters would otherwise be negative
  // and count as below 0x20.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    throw std::runtime_error(std::string("\"") + key + "\" holds control characters");
  return text;
}

}  // namespace

AccountAnswer::Json AccountAnswer::Parse(const std::string& body) {
  // Measured on the raw body, before parsing. A depth of 32 passes and 33 is refused, which also
  // bounds the recursion in Text.
  if (engine::JsonNesting(body) > kMaxNesting)
    throw std::runtime_error("the answer nests deeper than " + std::to_string(kMaxNesting) +
                             " levels");
  Json parsed;
  try {
    parsed = Json::parse(body);
  } catch (const Json::exception& e) {
    throw std::runtime_error(std::string("the answer is not JSON: ") + e.what());
  }
  if (!parsed.is_object())
    throw std::runtime_error(std::string("the answer is ") + parsed.type_name() +
                             ", not a JSON object");
  return parsed;
}

AccountUser AccountAnswer::ReadUser(const Json& answer) {
  AccountUser user;
  user.id = UserField(answer, "id", false);
  user.name = UserField(answer, "name", true);
  user.role = UserField(answer, "role", true);
  user.email = UserField(answer, "email", false);
  return user;
}

std::string AccountAnswer::LoginError(const Json& answer) {
  return Text(Required(answer, "error"));
}

std::string AccountAnswer::RegistrationErrors(const Json& answer) {
  const Json& error = Required(answer, "error");
  std::string message;
  const auto errors = answer.find("errors");
  if (errors != answer.end() && errors->is_object()) {
    // Lines come in this order whatever the server's order: {"name": "is taken", "email": ["is
    // invalid", "is too short"]} gives "email: is invalid, is too short", then "name: is taken".
    // Other keys are not shown.
    for (const char* key : {"email", "name", "password"}) {
      const auto found = errors->find(key);
      if (found == errors->end()) continue;
      if (!message.empty()) message += "\n";
      message += std::string(key) + ": " + Text(*found);
    }
  }
  return message.empty() ? Text(error) : message;
}

std::string AccountAnswer::Text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  if (value.is_array()) {
    std::string joined;
    for (const Json& item : value) {
      if (!joined.empty()) joined += ", ";
      joined += Text(item);
    }
    return joined;
  }
  // With the replace handler, bytes that are not UTF-8 become the replacement character; the
  // default handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace game
