// Logging in and registering from the game's login panel against the account server of tools/
// over HTTPS: what the player sees after each answer, one request at a time, and answers that
// are broken, too large, never come or come from a server the game cannot trust.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AccountsTest.h"
#include "engine/core/Log.h"
#include "engine/net/WebBrowser.h"

namespace game::test {
namespace {

using engine::LogLevel;
using engine::test::AccountServer;

// Compared whole with the message shown, so a test expecting this greeting has to log in with an
// account named Ann.
const std::string kHello = "Hello 'Ann'! Let's get rolling :)\nVote & Play!";
const std::string kConfirm = "Now confirm your email and let's play then :)";

TEST_F(AccountsTest, ARegistrationLogsInAndTurnsThePanelToItsLoginPageWithTheEmail) {
  Serve();
  DiegeticMenu* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Shown(panel->panelLogin)) << "the panel opens on its login page";
  EXPECT_FALSE(Shown(panel->panelNotSetUp));
  // The panel opens on its login page, so it is turned away first; finding the login page again
  // below then shows that the answer turned it back.
  panel->ToggleToRegisterPanel();
  FillRegistration(*panel, "Ann", "ann@example.com", "correct horse 1", "correct horse 1");
  // Leftover text in the other page's password field. Without it the check for an empty field
  // below would pass even if nothing cleared it.
  Type(panel->loginInputPw, "typed earlier");
  panel->TryRegister();
  ASSERT_TRUE(Answered());

  EXPECT_EQ(Messages(), std::vector<std::string>{kConfirm});
  EXPECT_TRUE(session->IsLoggedIn());
  EXPECT_EQ(session->userName, "Ann");
  EXPECT_EQ(session->userRole, "player");
  EXPECT_TRUE(Shown(panel->panelLogin));
  EXPECT_FALSE(Shown(panel->panelRegister));
  EXPECT_EQ(panel->loginInputEmail->text(), "ann@example.com");
  EXPECT_EQ(panel->loginInputPw->text(), "");
  EXPECT_EQ(session->userPassword, "") << "the session keeps no password the server has taken";
  EXPECT_EQ(session->userPasswordConfirmation, "");
  // The log entry holds the address, a line break and then the body, which is why the masked
  // password can be looked for in the same log.
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "start sending following json to url '" +
                                                       server->url() + "/users.json' GO!:\n"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, R"("password":"********")"));
}

TEST_F(AccountsTest, ALoginRemovesEveryPanelAndALogoutEndsIt) {
  Serve();
  // Leaves the account on the server but the session logged out and no panel or message behind, so
  // the counts below start from zero.
  Register("Ann", "ann@example.com", "correct horse 1");
  DiegeticMenu* panel = OpenPanel();
  // Made straight from the template, since SpawnDiegeticLogin adds no second panel while one is
  // open.
  engine::Instantiate(session->templateDiegeticLogin);  // a second panel somewhere
  Step();
  ASSERT_EQ(engine::FindObjectsOfType<DiegeticMenu>().size(), 2u);
  FillLogin(*panel, "ann@example.com", "correct horse 1");
  panel->TryLogin();
  ASSERT_TRUE(Answered());

  // Inactive objects are searched too, so a panel that was merely hidden would fail here.
  EXPECT_TRUE(engine::FindObjectsOfType<DiegeticMenu>(engine::FindInactive::Include).empty());
  EXPECT_EQ(Messages(), std::vector<std::string>{kHello});
  EXPECT_TRUE(session->IsLoggedIn());
  EXPECT_EQ(session->userEmail, "ann@example.com");
  session->Logout();
  EXPECT_FALSE(session->IsLoggedIn());
}

// A refused login is still a proper answer: the server's own text becomes the message, and the
// status 401 goes to the log as a warning, not as a failure of the connection.
TEST_F(AccountsTest, AWrongPasswordShowsTheServersTextAndLeavesThePlayerLoggedOut) {
  Serve();
  Register("Ann", "ann@example.com", "correct horse 1");
  DiegeticMenu* panel = OpenPanel();
  FillLogin(*panel, "ann@example.com", "wrong horse 2");
  panel->TryLogin();
  ASSERT_TRUE(Answered());

  EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid email or password."});
  EXPECT_FALSE(session->IsLoggedIn());
  EXPECT_NE(engine::FindObjectOfType<DiegeticMenu>(), nullptr) << "the panel stays for another go";
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "the server answered with the status 401"));
}

TEST_F(AccountsTest, RegistrationErrorsShowOneMessageWithALinePerField) {
  Serve();
  Register("Ann", "ann@example.com", "correct horse 1");
  struct Case {
    const char* name;
    const char* email;
    const char* password;
    const char* confirmation;
    const char* message;
  };
  const Case cases[] = {
      {"Ann", "not an e-mail", "correct horse 3", "correct horse 3",
       "email: is invalid\nname: has already been taken"},
      {"Bo", "bo@example.com", "short", "short",
       "password: is too short (minimum is 8 characters)"},
      {"Bo", "ANN@example.com", "correct horse 4", "other horse 4",
       "email: has already been taken\npassword: doesn't match the confirmation"},
  };
  DiegeticMenu* panel = OpenPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // One panel serves all the cases, but messages stay until destroyed, and Messages() would
    // return the earlier ones as well. The frames stepped in Answered() complete the destroys
    // before the texts are read.
    for (DiegeticMessage* old : engine::FindObjectsOfType<DiegeticMessage>())
      engine::Destroy(old->gameObject());
    FillRegistration(*panel, c.name, c.email, c.password, c.confirmation);
    panel->TryRegister();
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(session->IsLoggedIn());
  }
}

TEST_F(AccountsTest, TwoQuickClicksSendOneRequest) {
  AccountServer& accounts = Serve();
  DiegeticMenu* panel = OpenPanel();
  FillLogin(*panel, "ann@example.com", "correct horse 1");
  panel->TryLogin();
  // No frame passes between the two clicks, so the first must mark the session as waiting at once,
  // not in a later update.
  panel->TryLogin();  // the same frame
  Step();
  // The server answers in real time and may have done so during that one step. A click would then
  // rightly send a second request and upset the count of one below, hence the condition.
  if (session->currentlyWaitingForRequest) panel->TryLogin();  // the next one
  ASSERT_TRUE(Answered());

  EXPECT_EQ(accounts.Requests("POST /users/sign_in.json"), 1u);
  std::size_t dropped = 0;
  for (const std::string& line : log.Lines(LogLevel::Info))
    dropped += line == "Still waiting for login request to be answered" ? 1 : 0;
  // The click in the same frame is dropped for certain; the one after the step adds a second line
  // only if it was made. One or two lines are therefore both right.
  EXPECT_GE(dropped, 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid email or password."}) << "one answer";

  panel->TryLogin();  // once answered, the next click goes out
  ASSERT_TRUE(Answered());
  EXPECT_EQ(accounts.Requests("POST /users/sign_in.json"), 2u);
}

TEST_F(AccountsTest, BrokenLateOrOversizedAnswersAreRefusedAndTheNextAttemptGoesOut) {
  struct Case {
    const char* answer;
    float timeout;
    const char* failure;  // in the failure line
  };
  // The timeout is in seconds and reported in milliseconds, 0.3 as 300 ms. The two cases that do
  // get an answer have 15 s, so that the answer's content fails them and not the clock. The size
  // limit of 262144 bytes is 256 * 1024.
  const Case cases[] = {
      {"not-json", 15.0f, "the answer is not JSON"},
      {"huge", 15.0f, "the answer is larger than 262144 bytes and was refused"},  // 50 MB sent
      {"silent", 0.3f, "no answer within 300 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The count of two error lines at the end of the round holds only if earlier rounds are gone
    // from the log.
    log.Clear();
    AccountServer::Options options;
    options.answer = c.answer;
    // Replaces the previous round's server and points the session at the new address and CA file.
    // It comes before OpenPanel because a panel opened without a server shows its "not set up"
    // page.
    Serve(options);
    session->requestTimeout = c.timeout;
    // A failed login leaves the panel open, so the later rounds find the one opened in the first.
    DiegeticMenu* panel = engine::FindObjectOfType<DiegeticMenu>();
    if (!panel) panel = OpenPanel();
    FillLogin(*panel, "ann@example.com", "correct horse 1");
    panel->TryLogin();
    ASSERT_TRUE(Answered());

    EXPECT_TRUE(log.ContainsFragment(
        LogLevel::Error, std::string("sth went terribly wrong with netstuff ") + c.failure))
        << (log.Lines(LogLevel::Error).empty() ? "" : log.Lines(LogLevel::Error).back());
    EXPECT_TRUE(Messages().empty()) << "the player sees only the server's own texts";
    EXPECT_FALSE(session->IsLoggedIn());
    EXPECT_NE(engine::FindObjectOfType<DiegeticMenu>(), nullptr);

    // Clicked again without refilling the fields. The session must have stopped waiting after the
    // failure, or this click would be dropped with a "Still waiting" line.
    panel->TryLogin();
    ASSERT_TRUE(Answered());
    EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "Still waiting"));
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 2u) << "the second attempt went out and failed";
  }
}

TEST_F(AccountsTest, AServerWhoseCertificateIsNotTrustedGetsNothing) {
  AccountServer& accounts = Serve();
  std::filesystem::path otherCa, otherKey;
  ASSERT_TRUE(engine::test::MakeCertificate(folder / "other", "127.0.0.1", otherCa, otherKey));
  // Overrides the CA file that Serve set. The address stays right and the server is running, so
  // trust is the one thing that changes.
  session->trustedCaFile = otherCa.string();
  DiegeticMenu* panel = OpenPanel();
  FillRegistration(*panel, "Ann", "ann@example.com", "correct horse 1", "correct horse 1");
  panel->TryRegister();
  ASSERT_TRUE(Answered());

  // The certificate is checked during the TLS handshake, before any HTTP is sent, so the
  // registration with its password never reaches the server.
  EXPECT_EQ(accounts.Requests("POST"), 0u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "certificate"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "sth went terribly wrong with netstuff"));
  EXPECT_FALSE(session->IsLoggedIn());
  EXPECT_TRUE(Messages().empty());
}

// Serve is not called, so the session has no address to send to. Both the login and the forgotten
// password link must stop at that, with a warning and no request.
TEST_F(AccountsTest, WithoutAServerThePanelSaysAccountsAreNotSetUpAndNothingIsSent) {
  DiegeticMenu* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Shown(panel->panelNotSetUp));
  EXPECT_FALSE(Shown(panel->panelLogin));
  EXPECT_FALSE(Shown(panel->panelRegister));

  FillLogin(*panel, "ann@example.com", "correct horse 1");
  panel->TryLogin();
  panel->OpenForgotPasswordUrl();
  EXPECT_EQ(session->requestInFlight(), nullptr);
  EXPECT_FALSE(session->currentlyWaitingForRequest);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Accounts are not set up"));
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "start sending"));

  // No frame is stepped after the click: TryLogin turns the address down itself, before it creates
  // a request.
  session->serverUrl = "http://accounts.example";  // not HTTPS: the same
  panel->TryLogin();
  EXPECT_EQ(session->requestInFlight(), nullptr);
}

TEST_F(AccountsTest, TheForgottenPasswordPageOpensInTheBrowser) {
  session->serverUrl = "https://accounts.example/game/";
  // The command "true" ignores its arguments and succeeds, so no browser opens while the test
  // runs.
  engine::WebBrowser::command = std::string("true");
  DiegeticMenu* panel = OpenPanel();
  panel->OpenForgotPasswordUrl();
  // The command is static and outlives this test, so it is put back before the check.
  engine::WebBrowser::command = std::string("xdg-open");
  // The address was set with a slash at its end, and the joined one has a single slash before
  // "users". Addresses without one, as Serve sets them, work too.
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "WebBrowser: opening https://accounts.example/game/users/password/new"));
}

TEST_F(AccountsTest, TheLoginPanelComesOnceAndNotWithoutItsTemplate) {
  session->SpawnDiegeticLogin();
  // Called again before a frame has passed, so the first panel must already count as open.
  session->SpawnDiegeticLogin();
  Step();
  DiegeticMenu* panel = engine::FindObjectOfType<DiegeticMenu>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(engine::FindObjectsOfType<DiegeticMenu>().size(), 1u);
  // In front of the camera, at the template's own depth.
  EXPECT_FLOAT_EQ(panel->transform()->position().x, 2.0f);
  // SetUp places the main camera at x 2, y 1, and the panel takes both from it.
  EXPECT_FLOAT_EQ(panel->transform()->position().y, 1.0f);

  // The closed panel has to be gone before the next spawn, which would otherwise be skipped
  // because a panel is open and never get as far as the missing template.
  panel->Close();
  Step();
  session->templateDiegeticLogin = engine::Template();
  session->SpawnDiegeticLogin();
  Step();
  EXPECT_EQ(engine::FindObjectOfType<DiegeticMenu>(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no Diegetic Login defined"));
}

TEST_F(AccountsTest, DebugFlagsActOnceInTheNextFrame) {
  DiegeticMenu* panel = OpenPanel();
  // The flag is read in the panel's next frame and cleared there; left set, it would act again in
  // each frame after.
  panel->dbgToggleToRegisterPanel = true;
  Step();
  EXPECT_TRUE(Shown(panel->panelRegister));
  EXPECT_FALSE(panel->dbgToggleToRegisterPanel);
  panel->dbgTogglePanel = true;
  Step();
  EXPECT_FALSE(Shown(panel->panelRegister));
  EXPECT_TRUE(Shown(panel->panelLogin));

  AccountServer& accounts = Serve();
  session->userEmail = "ann@example.com";
  session->userPassword = "correct horse 1";
  // This password goes straight into the session and not through FillLogin, so it is added by hand
  // for TearDown's search of the log.
  secrets.push_back(session->userPassword);
  session->debugRequestLogin = true;
  Step();
  EXPECT_FALSE(session->debugRequestLogin);
  EXPECT_TRUE(session->currentlyWaitingForRequest);
  ASSERT_TRUE(Answered());
  // Answered() steps further frames, so a count of one also shows that the flag did not send the
  // login twice. No account exists here; a refused login counts as a request all the same.
  EXPECT_EQ(accounts.Requests("POST /users/sign_in.json"), 1u);
}

}  // namespace
}  // namespace game::test
