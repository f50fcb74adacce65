#pragma once
// The player's session with the game's web server: logging in to an account or registering a
// new one from the in-world login panel (DiegeticMenu). A request goes as JSON over HTTPS to
// serverUrl; a routine on the session waits for the answer without holding up a frame, keeps
// the user's id, name, role and e-mail, and reports the outcome as an in-world message.
//
// One per run, among the services, published in `it` from Start. With no serverUrl (the
// program's --account-server) accounts are not set up: the panels say so and nothing is sent.
// One request at a time: an attempt while one is in flight is dropped with a log line.
//
// Secrets: passwords never reach the log (the body is logged with its passwords masked, and a
// password found in an answer's text is masked too) and are cleared from the session once the
// server has taken them. Nothing is stored across runs: a new run starts logged out.
//
// Main thread only; the request runs on the HTTPS client's worker and the routine resumes on
// the main thread in the first frame after the answer is in.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"
#include "engine/net/HttpsClient.h"
#include "game/accounts/AccountAnswer.h"
#include "game/accounts/RequestUserData.h"

namespace game {

class DiegeticMenu;

class UserSession : public engine::Component {
  BM_COMPONENT(UserSession, engine::Component)

 public:
  static constexpr const char* kLoginPath = "/users/sign_in.json";
  static constexpr const char* kRegistrationPath = "/users.json";
  static constexpr const char* kPasswordResetPath = "/users/password/new";

  static inline engine::Static<engine::Ref<UserSession>> it;

  // The HTTPS base address of the game's web server, without a trailing slash; empty: accounts
  // are not set up.
  std::string serverUrl;
  // Typed on the panel's pages; the e-mail and name are replaced by the server's answer.
  std::string userEmail;
  std::string userPassword;
  std::string userPasswordConfirmation;
  std::string userName;
  // Set means logged in.
  std::string userId;
  std::string userRole;
  // The login panel; must carry a DiegeticMenu.
  engine::Template templateDiegeticLogin;
  // A message for the player; must carry a DiegeticMessage. Placed at its own position from the
  // main camera.
  engine::Template templateDiegeticMessage;
  // Each sends one request in the next frame and clears itself.
  bool debugRequestLogin = false;
  bool debugRequestRegistration = false;
  bool currentlyWaitingForRequest = false;

  // A PEM file of the certificate authorities to trust instead of the system's (a test
  // server's); empty: the system's.
  std::string trustedCaFile;
  // A request still unanswered after this many seconds fails like a refused connection.
  float requestTimeout = 15.0f;
  // Bytes; a longer answer is refused.
  int maxAnswerBytes = 256 * 1024;

  void Start() override;
  // The debug flags.
  void Update() override;
  // A request in flight is given up: its answer would have no routine to reach.
  void OnDisable() override;
  void OnDestroy() override;

  void StartSendingLoginData();
  void StartSendingRegistrationData();
  // The login panel in front of the main camera; the one already open when there is one.
  void SpawnDiegeticLogin();
  void Logout();
  bool IsLoggedIn() const { return !userId.empty(); }
  // A newer message replaces the one the session showed before.
  void CreateDiegeticMessage(const std::string& message);
  void CreateDiegeticMessage(const std::string& message, const engine::Object* source);

  // Whether serverUrl is an address requests can go to.
  bool IsSetUp() const;
  // serverUrl + the path; serverUrl's trailing slashes are not doubled.
  std::string UrlOf(const std::string& path) const;
  // Opens the server's page for a forgotten password in the system's browser.
  void OpenForgotPasswordUrl();

  // The request being waited for, if any (tests look at it).
  const std::shared_ptr<engine::HttpsRequest>& requestInFlight() const { return inFlight_; }

 private:
  enum class Kind { Login, Registration };

  void Send(Kind kind, const RequestUserData& record);
  engine::Routine AwaitAnswer(std::shared_ptr<engine::HttpsRequest> request, Kind kind);
  void HandleLoginAnswer(const engine::HttpsAnswer& answer);
  void HandleRegistrationAnswer(const engine::HttpsAnswer& answer);
  // Logs a failed answer: the client's reason and the body.
  void LogFailure(const engine::HttpsAnswer& answer) const;
  void TakeUser(const AccountUser& user);
  // A text from the server for the log, with the passwords just sent masked and cut to a
  // length a log line can hold.
  std::string ForLog(const std::string& text) const;
  engine::HttpsClient& Client();

  std::unique_ptr<engine::HttpsClient> client_;
  std::shared_ptr<engine::HttpsRequest> inFlight_;
  std::string urlInFlight_;
  // The passwords of the request in flight, to mask in what the server says; wiped after.
  std::vector<std::string> sentSecrets_;
  // The message shown last; a newer one takes its place rather than piling on it.
  engine::Ref<engine::GameObject> lastMessage_;
};

}  // namespace game
