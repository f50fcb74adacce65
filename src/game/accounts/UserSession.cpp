/*
 * Runs logins and registrations against the account server, one request at a time. The
 * StartSending methods build a record, Send checks and posts it, and the AwaitAnswer routine waits
 * and passes the answer to the handler for its kind, which stores the user or shows the player a
 * message. currentlyWaitingForRequest blocks a second request meanwhile. sentSecrets_ holds the
 * passwords of the request under way so that ForLog can mask them, and is wiped once the answer is
 * handled or the session is disabled.
 */
#include "game/accounts/UserSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/net/WebBrowser.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/accounts/DiegeticMenu.h"
#include "game/ui/DiegeticMessage.h"

namespace game {
namespace {

using engine::Log;

// Longest piece of an answer that goes into one log line.
constexpr std::size_t kMaxLoggedBytes = 2000;

// Overwritten before clearing, because clear() only resets the length and may leave the characters
// in the buffer.
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

// Puts a made object where the camera looks, keeping its own offset from the middle and its z.
void PlaceBeforeCamera(engine::GameObject& made) {
  // Without a main camera the object stays where it was made. With the camera at (10, 5, -10) and
  // the object at (1, 2, 0), it ends at (11, 7, 0).
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 at = camera->transform()->position();
  const engine::Vector3 own = made.transform()->position();
  made.transform()->set_position({at.x + own.x, at.y + own.y, own.z});
}

// A failed answer that says nothing (no connection, the timeout, a refused answer) cannot be
// read as JSON; its failure names the client's reason rather than the parser's.
AccountAnswer::Json ParseFailed(const engine::HttpsAnswer& answer) {
  if (answer.body.empty()) throw std::runtime_error(answer.error);
  return AccountAnswer::Parse(answer.body);
}

}  // namespace

void UserSession::Reflect(engine::TypeBuilder<UserSession>& t) {
  t.Field("serverUrl", &UserSession::serverUrl)
      .Field("userEmail", &UserSession::userEmail)
      .Field("userPassword", &UserSession::userPassword)
      .Field("userPasswordConfirmation", &UserSession::userPasswordConfirmation)
      .Field("userName", &UserSession::userName)
      .Field("userId", &UserSession::userId)
      .Field("userRole", &UserSession::userRole)
      .Field("templateDiegeticLogin", &UserSession::templateDiegeticLogin)
      .Field("templateDiegeticMessage", &UserSession::templateDiegeticMessage)
      .Field("debugRequestLogin", &UserSession::debugRequestLogin)
      .Field("debugRequestRegistration", &UserSession::debugRequestRegistration)
      .Field("currentlyWaitingForRequest", &UserSession::currentlyWaitingForRequest)
      .Field("trustedCaFile", &UserSession::trustedCaFile)
      .Field("requestTimeout", &UserSession::requestTimeout)
      .Range(0.05, 600)
      .Field("maxAnswerBytes", &UserSession::maxAnswerBytes)
      .Range(1024, 16 * 1024 * 1024)
      .Operation("StartSendingLoginData", &UserSession::StartSendingLoginData)
      .Operation("StartSendingRegistrationData", &UserSession::StartSendingRegistrationData)
      .Operation("SpawnDiegeticLogin", &UserSession::SpawnDiegeticLogin)
      .Operation("Logout", &UserSession::Logout)
      .Operation("OpenForgotPasswordUrl", &UserSession::OpenForgotPasswordUrl);
}

void UserSession::Start() {
  it = this;
}

void UserSession::Update() {
  if (debugRequestLogin) {
    debugRequestLogin = false;
    StartSendingLoginData();
  }
  if (debugRequestRegistration) {
    debugRequestRegistration = false;
    StartSendingRegistrationData();
  }
}

// Does the cleanup that AwaitAnswer does at its end, so that a session disabled while waiting is
// not left refusing every later request.
void UserSession::OnDisable() {
  if (inFlight_) inFlight_->Cancel();
  inFlight_.reset();
  for (std::string& secret : sentSecrets_) Wipe(secret);
  sentSecrets_.clear();
  currentlyWaitingForRequest = false;
}

void UserSession::OnDestroy() {
  // Cleared only if it still points here; another session may have taken the place in its own
  // Start.
  if (it.get().get() == this) it = nullptr;
}

// The reason for a bad address is dropped here; Send asks for it again when it has to explain.
bool UserSession::IsSetUp() const {
  std::string error;
  return !serverUrl.empty() && engine::HttpsClient::IsHttpsUrl(serverUrl, error);
}

// Trailing slashes of the address are removed and none is added, so the path has to bring its own
// leading slash.
std::string UserSession::UrlOf(const std::string& path) const {
  std::string base = serverUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

engine::HttpsClient& UserSession::Client() {
  engine::HttpsClient::Settings settings;
  settings.caFile = trustedCaFile;
  // isfinite comes first because clamp would let NaN through. A timeout of 0.01 becomes 0.05 s, or
  // 50 ms; NaN or infinity becomes 15 s.
  const float seconds =
      std::isfinite(requestTimeout) ? std::clamp(requestTimeout, 0.05f, 600.0f) : 15.0f;
  settings.timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
  // Raised to the minimum before the cast: a negative value would turn into a huge size, whereas
  // -1 gives 1024 here.
  settings.maxAnswerBytes = static_cast<std::size_t>(std::max(maxAnswerBytes, 1024));
  // Settings are read when a request starts; a client made for others is replaced between
  // requests (never while one is in flight, which only the waiting flag allows).
  if (!client_ || !(client_->settings() == settings))
    client_ = std::make_unique<engine::HttpsClient>(settings);
  return *client_;
}

// The name stays unset, so the body of a login has no "name" key at all.
void UserSession::StartSendingLoginData() {
  RequestUserData record;
  record.email = userEmail;
  record.password = userPassword;
  Send(Kind::Login, record);
}

void UserSession::StartSendingRegistrationData() {
  RequestUserData record;
  record.name = userName;
  record.email = userEmail;
  record.password = userPassword;
  record.passwordConfirmation = userPasswordConfirmation;
  Send(Kind::Registration, record);
}

void UserSession::Send(Kind kind, const RequestUserData& record) {
  if (!IsSetUp()) {
    std::string why = "no account server was given (--account-server)";
    if (!serverUrl.empty()) engine::HttpsClient::IsHttpsUrl(serverUrl, why);
    Log::Warning("Accounts are not set up: " + why + "; nothing is sent", this);
    return;
  }
  const std::string url = UrlOf(kind == Kind::Login ? kLoginPath : kRegistrationPath);
  // Logged ahead of the waiting and active checks, so this line alone does not prove that a
  // request went out.
  Log::Info("start sending following json to url '" + url + "' GO!:\n" + record.MaskedBody(), this);
  // Must stay before the call to Client(), which may replace the client and so needs that no
  // request is in flight.
  if (currentlyWaitingForRequest) {
    Log::Info("Still waiting for login request to be answered", this);
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("UserSession is not active; nothing is sent", this);
    return;
  }
  std::string body = record.Body();
  inFlight_ = Client().Post(url, {"Content-Type: application/json", "Accept: application/json"},
                            std::move(body));
  // Remembered for LogFailure, since serverUrl may have changed by the time the answer arrives.
  urlInFlight_ = url;
  sentSecrets_.clear();
  // Taken from the record rather than the session's fields, which the login panel can overwrite
  // during the wait.
  for (const auto& secret : {record.password, record.passwordConfirmation})
    if (secret && !secret->empty()) sentSecrets_.push_back(*secret);
  StartRoutine(AwaitAnswer(inFlight_, kind));
}

// The request is taken by value, so the routine keeps it alive across the wait even after
// OnDisable has dropped inFlight_.
engine::Routine UserSession::AwaitAnswer(std::shared_ptr<engine::HttpsRequest> request, Kind kind) {
  currentlyWaitingForRequest = true;
  co_await request;
  // The handlers throw on answers they cannot read. Catching here lets the cleanup below run;
  // otherwise the waiting flag would stay set and block all further requests.
  try {
    if (kind == Kind::Login)
      HandleLoginAnswer(request->answer());
    else
      HandleRegistrationAnswer(request->answer());
  } catch (const std::exception& e) {
    Log::Error(std::string("sth went terribly wrong with netstuff ") + e.what(), this);
  }
  for (std::string& secret : sentSecrets_) Wipe(secret);
  sentSecrets_.clear();
  // Only the routine's own request is dropped, not a newer one that has taken its place.
  if (inFlight_ == request) inFlight_.reset();
  currentlyWaitingForRequest = false;
}

void UserSession::LogFailure(const engine::HttpsAnswer& answer) const {
  Log::Warning(fmt::format("Account request to '{}' failed: {}\n{}", urlInFlight_, answer.error,
                           ForLog(answer.body)),
               this);
}

void UserSession::HandleLoginAnswer(const engine::HttpsAnswer& answer) {
  if (answer.failed) {
    // Logged before the body is parsed: if the parse throws, no message appears and the log is
    // what remains.
    LogFailure(answer);
    CreateDiegeticMessage(AccountAnswer::LoginError(ParseFailed(answer)));
    return;
  }
  Log::Info("Login answer: " + ForLog(answer.body), this);
  // The answer is parsed and checked completely before TakeUser runs, so a refused one leaves the
  // session's fields as they were. The greeting below needs the name stored here.
  TakeUser(AccountAnswer::ReadUser(AccountAnswer::Parse(answer.body)));
  CreateDiegeticMessage("Hello '" + userName + "'! Let's get rolling :)\nVote & Play!");
  for (DiegeticMenu* menu : engine::FindObjectsOfType<DiegeticMenu>(engine::FindInactive::Include))
    engine::Destroy(menu->gameObject());
}

void UserSession::HandleRegistrationAnswer(const engine::HttpsAnswer& answer) {
  if (answer.failed) {
    LogFailure(answer);
    CreateDiegeticMessage(AccountAnswer::RegistrationErrors(ParseFailed(answer)));
    return;
  }
  Log::Info("Registration answer: " + ForLog(answer.body), this);
  TakeUser(AccountAnswer::ReadUser(AccountAnswer::Parse(answer.body)));
  for (DiegeticMenu* menu :
       engine::FindObjectsOfType<DiegeticMenu>(engine::FindInactive::Include)) {
    menu->ToggleToLoginPanel();
    // The e-mail is the one from the server's answer, stored by TakeUser just above. The password
    // has to be typed again.
    if (engine::InputField* email = menu->loginInputEmail.get()) email->set_text(userEmail);
    if (engine::InputField* password = menu->loginInputPw.get()) password->set_text("");
  }
  CreateDiegeticMessage("Now confirm your email and let's play then :)");
}

void UserSession::TakeUser(const AccountUser& user) {
  userId = user.id;
  userName = user.name;
  userRole = user.role;
  userEmail = user.email;
  // The server has them now; the session has no further use for them.
  Wipe(userPassword);
  Wipe(userPasswordConfirmation);
}

std::string UserSession::ForLog(const std::string& text) const {
  // Masked before it is cut, so that no piece of a password is left at the cut.
  std::string shown = text;
  for (const std::string& secret : sentSecrets_) {
    if (secret.empty()) continue;
    // The search resumes behind the inserted mask. Otherwise a password of "*" would be found
    // inside its own mask without end. With "abc" as the secret, "xabcy" becomes "x********y".
    for (std::size_t at = shown.find(secret); at != std::string::npos;
         at = shown.find(secret, at + std::char_traits<char>::length(RequestUserData::kMask)))
      shown.replace(at, secret.size(), RequestUserData::kMask);
  }
  // The count given is that of the original text: 5000 bytes without secrets are logged as the
  // first 2000 and "... (5000 bytes in all)".
  if (shown.size() > kMaxLoggedBytes) {
    shown.resize(kMaxLoggedBytes);
    shown += fmt::format("... ({} bytes in all)", text.size());
  }
  // What a server sends cannot steer the terminal that shows the log.
  for (char& c : shown)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7f) c = '?';
  return shown;
}

void UserSession::SpawnDiegeticLogin() {
  if (!templateDiegeticLogin) {
    Log::Warning("no Diegetic Login defined", this);
    return;
  }
  // A second click on the entry brings no second panel.
  if (engine::FindObjectOfType<DiegeticMenu>()) return;
  engine::GameObject* made = engine::Instantiate(templateDiegeticLogin);
  if (!made) return;
  PlaceBeforeCamera(*made);
}

void UserSession::Logout() {
  // Only the id is emptied; name, role and e-mail keep their last values. Nothing is sent to the
  // server.
  userId.clear();
}

void UserSession::CreateDiegeticMessage(const std::string& message) {
  if (!templateDiegeticMessage) {
    Log::Warning("no Diegetic Message defined; the message was: " + message, this);
    return;
  }
  // At most one message from this session stays up: a new one replaces the last, if that still
  // exists.
  if (engine::GameObject* old = lastMessage_.get()) engine::Destroy(old);
  engine::GameObject* made = engine::Instantiate(templateDiegeticMessage);
  if (!made) return;
  lastMessage_ = made;
  PlaceBeforeCamera(*made);
  auto* shown = made->GetComponent<DiegeticMessage>();
  // The template may carry its DiegeticMessage on the root object or on a child; the root is tried
  // first.
  if (!shown) shown = made->GetComponentInChildren<DiegeticMessage>(true);
  if (shown && shown->text)
    shown->text->set_text(message);
  else
    Log::Warning("The message template of UserSession has no DiegeticMessage with a text", this);
}

void UserSession::CreateDiegeticMessage(const std::string& message,
                                        const engine::Object* /*source*/) {
  CreateDiegeticMessage(message);
}

void UserSession::OpenForgotPasswordUrl() {
  if (!IsSetUp()) {
    Log::Warning("Accounts are not set up: there is no page for a forgotten password", this);
    return;
  }
  engine::WebBrowser::Open(UrlOf(kPasswordResetPath));
}

}  // namespace game
