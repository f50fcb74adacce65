// The request body the account server gets, and how its answers are read: as the texts the
// player sees, or refused when they are not the JSON a login or registration answers with.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "game/accounts/AccountAnswer.h"
#include "game/accounts/RequestUserData.h"

namespace game {
namespace {

// Bodies are compared whole, so field order, spacing and escapes all count. A login leaves name
// and passwordConfirmation unset, and their keys are then absent from the body instead of being
// sent empty.
TEST(RequestUserData, TheBodyHoldsTheFieldsInOrderAndTheLogSeesNoPassword) {
  RequestUserData login;
  login.email = "ann@example.com";
  // The quote has to reach the server escaped, as p\"w. The mask is eight asterisks for this
  // three-character password, so it doesn't give the length away.
  login.password = "p\"w";
  EXPECT_EQ(login.Body(),
            R"({ "user" : {"email":"ann@example.com","password":"p\"w","remember_me":false} })");
  EXPECT_EQ(
      login.MaskedBody(),
      R"({ "user" : {"email":"ann@example.com","password":"********","remember_me":false} })");

  RequestUserData registration;
  registration.name = "J\xC3\xBCrgen";  // Jürgen
  registration.email = "j@example.com";
  registration.password = "one";
  registration.passwordConfirmation = "two";
  EXPECT_EQ(registration.Body(),
            R"({ "user" : {"name":"J\u00fcrgen","email":"j@example.com","password":"one",)"
            R"("passwordConfirmation":"two","remember_me":false} })");
  // Neither "one" nor "two" occurs in a key or another value here, so finding either would mean a
  // password got through the mask.
  const std::string masked = registration.MaskedBody();
  EXPECT_EQ(masked.find("one"), std::string::npos);
  EXPECT_EQ(masked.find("two"), std::string::npos);

  RequestUserData broken;
  broken.name = "\xFF\xFE";  // not UTF-8: still a body, and ASCII
  for (char c : broken.Body()) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST(AccountAnswer, ValuesAreReadAsText) {
  using Json = AccountAnswer::Json;
  EXPECT_EQ(AccountAnswer::Text(Json("is invalid")), "is invalid");
  EXPECT_EQ(AccountAnswer::Text(Json::parse(R"(["is invalid", "is too short"])")),
            "is invalid, is too short");
  EXPECT_EQ(AccountAnswer::Text(Json(42)), "42");
  EXPECT_EQ(AccountAnswer::Text(Json()), "");

  // Field errors win over the general "error" text, and the lines are sorted by field name: name,
  // password, email go in, email, name, password come out.
  const Json both = AccountAnswer::Parse(
      R"({"error":"no","errors":{"name":["taken"],"password":"short","email":"bad"}})");
  EXPECT_EQ(AccountAnswer::RegistrationErrors(both), "email: bad\nname: taken\npassword: short");
  EXPECT_EQ(AccountAnswer::RegistrationErrors(AccountAnswer::Parse(R"({"error":"Try later."})")),
            "Try later.")
      << "without field errors the server's own text";
  // With neither a field error nor a general text there is nothing to show the player, so the
  // answer is refused instead of giving an empty message.
  EXPECT_THROW(AccountAnswer::RegistrationErrors(AccountAnswer::Parse(R"({"errors":{}})")),
               std::runtime_error);
  EXPECT_THROW(AccountAnswer::LoginError(AccountAnswer::Parse(R"({"message":"x"})")),
               std::runtime_error);

  // A numeric id is read as its text, 7 as "7", and a null role as an empty one.
  const AccountUser user = AccountAnswer::ReadUser(
      AccountAnswer::Parse(R"({"id":7,"name":"Ann","role":null,"email":"ann@example.com"})"));
  EXPECT_EQ(user.id, "7");
  EXPECT_EQ(user.role, "");
}

TEST(AccountAnswer, AnswersThatAreNotTheExpectedJsonAreRefused) {
  // Well-formed JSON, but its top level is an array, as in "[1,2]"; only an object can be an
  // answer.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  const std::string longName =
      R"({"id":1,"name":")" + std::string(300, 'a') + R"(","role":"r","email":"e@x"})";
  for (const std::string& body : {std::string("<html>Welcome</html>"), std::string(""),
                                  std::string("[1,2]"), std::string("\"text\""), deep}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(AccountAnswer::Parse(body), std::runtime_error);
  }
  // These are JSON objects whose user data is refused: id missing, empty or an object, a line
  // break in the name, no email, a name of 300 characters. In the raw string \n is a JSON escape,
  // which becomes a real line break once parsed.
  for (const std::string& body :
       {std::string(R"({"name":"Ann","role":"r","email":"e@x"})"),
        std::string(R"({"id":"","name":"Ann","role":"r","email":"e@x"})"),
        std::string(R"({"id":{"a":1},"name":"Ann","role":"r","email":"e@x"})"),
        std::string(R"({"id":1,"name":"Ann\nVote","role":"r","email":"e@x"})"),
        std::string(R"({"id":1,"name":"Ann","role":"r"})"), longName}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(AccountAnswer::ReadUser(AccountAnswer::Parse(body)), std::runtime_error);
  }
}

}  // namespace
}  // namespace game
