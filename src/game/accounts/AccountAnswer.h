#pragma once
// Reading the account server's answers. An answer is a JSON object; anything else, an object
// nested deeper than kMaxNesting, or a success answer whose user fields are missing or are not
// short single-line texts, is refused: the reader throws std::runtime_error with what is wrong.
//
// Values are taken as text: a string gives its contents, a number or a bool its JSON form,
// null nothing, a list the texts of its items joined with ", " (error lists such as
// {"email": ["is invalid", "is too short"]}), an object its JSON form.

#include <string>

#include <nlohmann/json.hpp>

namespace game {

struct AccountUser {
  std::string id;
  std::string name;
  std::string role;
  std::string email;
};

class AccountAnswer {
 public:
  using Json = nlohmann::json;

  static constexpr int kMaxNesting = 32;
  // Longest user field taken from a success answer, in bytes.
  static constexpr std::size_t kMaxFieldBytes = 256;

  // The body as a JSON object.
  static Json Parse(const std::string& body);
  // "id", "name", "role" and "email" of a success answer; "id" and "email" must not be empty.
  static AccountUser ReadUser(const Json& answer);
  // The "error" text of a failed login.
  static std::string LoginError(const Json& answer);
  // The player's message for a failed registration: a line for each of errors.email,
  // errors.name and errors.password that is there ("email: " + its text ...); without any, the
  // "error" text itself.
  static std::string RegistrationErrors(const Json& answer);

  static std::string Text(const Json& value);
};

}  // namespace game
