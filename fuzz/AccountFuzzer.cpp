// Feeds arbitrary bytes to the reader of the account server's answers, as a hostile or broken
// server could send them. Besides the sanitizers' findings, a crash is any exception out of the
// reader other than its refusal (std::runtime_error), or a user it takes whose fields are not
// the short single-line texts it promises.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game/accounts/AccountAnswer.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

bool SingleLine(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return text.size() <= game::AccountAnswer::kMaxFieldBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using game::AccountAnswer;
  const std::string body(reinterpret_cast<const char*>(data), size);
  AccountAnswer::Json answer;
  try {
    answer = AccountAnswer::Parse(body);
  } catch (const std::runtime_error&) {
    return 0;
  }
  try {
    const game::AccountUser user = AccountAnswer::ReadUser(answer);
    Check(!user.id.empty() && !user.email.empty(), "a user without id or e-mail was taken");
    Check(SingleLine(user.id) && SingleLine(user.name) && SingleLine(user.role) &&
              SingleLine(user.email),
          "a user field is too long or holds control characters");
  } catch (const std::runtime_error&) {
  }
  try {
    AccountAnswer::LoginError(answer);
  } catch (const std::runtime_error&) {
  }
  try {
    AccountAnswer::RegistrationErrors(answer);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
