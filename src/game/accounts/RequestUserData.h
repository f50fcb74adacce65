#pragma once
// The user record sent to the account server, and the body that carries it:
//   { "user" :
//   {"name":...,"email":...,"password":...,"passwordConfirmation":...,"remember_me":false} }
// Keys in the record's field order; fields left unset are left out. The body is ASCII: text
// beyond it is written as \u escapes, and bytes that are not UTF-8 as the replacement character.

#include <optional>
#include <string>

namespace game {

struct RequestUserData {
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::string> password;
  std::optional<std::string> passwordConfirmation;
  bool remember_me = false;

  // What is sent.
  std::string Body() const;
  // The same with every password value replaced by kMask, for the log.
  std::string MaskedBody() const;

  static constexpr const char* kMask = "********";

 private:
  std::string Write(bool masked) const;
};

}  // namespace game
