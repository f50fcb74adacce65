// The account options of the program, and a player's road from the main menu's account entry
// through a registration and a login against the account server of tools/, headless.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/core/Application.h"
#include "engine/core/Objects.h"
#include "game/accounts/AccountButton.h"
#include "game/accounts/DiegeticMenu.h"
#include "game/accounts/UserSession.h"
#include "game/accounts/WebShop.h"
#include "support/AccountServer.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using game::AccountButton;
using game::DiegeticMenu;
using game::UserSession;

// Runs the whole program headless and drives its objects by direct calls from the per-frame hook,
// with no mouse or keyboard. The frame number or a small state machine decides what happens when,
// and results are copied into locals that are checked once the run has returned. Assertions inside
// the hook leave only that call of it, so the run goes on and the later checks must notice an
// unfinished road. Each test gets a fresh folder, with the program's save folder and log below it.
class AccountsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = engine::test::FreshTestFolder("bm_accounts_program");
    run.persistentDir = dir / "save";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Gives the whole log as one string, or an empty one if the file is not there.
  std::string Log() const {
    std::ifstream in(run.persistentDir / "blubbermere.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir;
  app::test::ProgramRun run;
};

TEST_F(AccountsProgramTest, TheAccountAndShopAddressesMustBeHttpsAndTheCaFileMustExist) {
  struct Case {
    std::vector<std::string> args;
    // A fragment to look for in the error output, not the full text.
    const char* message;
  };
  const Case cases[] = {
      {{"--account-server", "http://accounts.example"},
       "--account-server: 'http://accounts.example' is not an https:// address"},
      {{"--account-server", "accounts.example"}, "--account-server:"},
      {{"--shop-url", "javascript:alert(1)"}, "--shop-url:"},
      {{"--account-ca", (dir / "missing.pem").string()}, "is not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    run.args = c.args;
    // Should a bad option be accepted after all, the run still ends after one frame and the exit
    // code gives it away.
    run.args.insert(run.args.end(), {"--headless", "--frames", "1"});
    EXPECT_EQ(run(), 2);
    EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
  }
}

TEST_F(AccountsProgramTest, WithoutAnAccountServerTheEntryOpensAPanelThatSaysSo) {
  bool notSetUp = false, shopHidden = false;
  run.args = {"--headless", "--scene", "00_mainMenu", "--frames", "6"};
  // With six frames the hook sees 0 to 5. The panel is opened before frame 2 and inspected before
  // frame 5, the last one, which leaves it three frames to appear.
  run.beforeFrame = [&](std::int64_t frame) {
    AccountButton* entry = engine::FindObjectOfType<AccountButton>();
    ASSERT_NE(entry, nullptr) << "the main menu has an account entry";
    if (frame == 2) entry->OpenAccount();
    if (frame == 5) {
      DiegeticMenu* panel = engine::FindObjectOfType<DiegeticMenu>();
      ASSERT_NE(panel, nullptr);
      // The flag starts as false, so a run that never gets this far fails the check below.
      notSetUp = panel->panelNotSetUp && panel->panelNotSetUp->activeSelf() &&
                 !panel->panelLogin->activeSelf();
      shopHidden = !entry->shopButton->activeSelf();
    }
  };
  ASSERT_EQ(run(), 0) << run.error;
  EXPECT_TRUE(notSetUp);
  EXPECT_TRUE(shopHidden) << "no --shop-url, no shop";
}

TEST_F(AccountsProgramTest, APlayerRegistersLogsInAndTheMainMenuShowsTheirName) {
  engine::test::AccountServer server(dir / "server");
  ASSERT_TRUE(server.started()) << server.failure();
  const std::string password = "a password 4 Ann";
  // What to do at the next free frame. At most one step is taken per frame, and each names its
  // successor.
  enum class Step { Open, Register, AwaitRegistration, Login, AwaitLogin, Look, Done };
  Step step = Step::Open;
  std::string labelBefore, labelAfter, serverUrl;
  bool shopShown = false, panelsGone = false, loggedIn = false;

  run.args = {"--headless",
              "--scene",
              "00_mainMenu",
              "--frames",
              "100000",
              "--account-server",
              server.url() + "/",
              "--account-ca",
              server.caFile().string(),
              "--shop-url",
              "https://shop.example/blubbermere"};
  run.beforeFrame = [&](std::int64_t frame) {
    if (frame < 2) return;
    UserSession* session = UserSession::it.get().get();
    AccountButton* entry = engine::FindObjectOfType<AccountButton>();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(entry, nullptr);
    // Looked up anew each frame, because the panel comes and goes during the run; null is expected
    // before it is opened and after the login.
    DiegeticMenu* panel = engine::FindObjectOfType<DiegeticMenu>();
    // This gate makes the Await steps work: after TryRegister or TryLogin the hook returns here
    // until the answer is in, and only then does the switch go on.
    if (session->currentlyWaitingForRequest) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the server's turn
      return;
    }
    switch (step) {
      case Step::Open:
        labelBefore = entry->label->text();
        // The server's address was passed with a slash added, so this copy shows what the program
        // made of it.
        serverUrl = session->serverUrl;
        shopShown = entry->shopButton->activeSelf();
        entry->OpenAccount();
        step = Step::Register;
        break;
      case Step::Register:
        ASSERT_NE(panel, nullptr);
        panel->ToggleToRegisterPanel();
        panel->inputName->set_text("Ann");
        panel->inputEmail->set_text("ann@example.com");
        panel->inputPw->set_text(password);
        panel->inputPwConfirm->set_text(password);
        panel->TryRegister();
        step = Step::AwaitRegistration;
        break;
      case Step::AwaitRegistration:
        // Without this logout the login that follows would start from a session the registration
        // had already opened.
        session->Logout();
        step = Step::Login;
        break;
      case Step::Login:
        ASSERT_NE(panel, nullptr);
        // The address was entered only on the registration side, so the login field must have
        // taken it over.
        ASSERT_EQ(panel->loginInputEmail->text(), "ann@example.com");
        panel->loginInputPw->set_text(password);
        panel->TryLogin();
        step = Step::AwaitLogin;
        break;
      case Step::AwaitLogin:
        step = Step::Look;  // the entry reads the session in its next frame
        break;
      case Step::Look:
        loggedIn = session->IsLoggedIn();
        panelsGone = panel == nullptr;
        labelAfter = entry->label->text();
        step = Step::Done;
        engine::Application::Quit();
        break;
      case Step::Done:
        break;
    }
  };
  ASSERT_EQ(run(), 0) << run.error;
  // Any step that failed an assertion or never got its turn leaves the state short of Done.
  EXPECT_EQ(step, Step::Done);
  EXPECT_EQ(serverUrl, server.url()) << "the base address without its trailing slash";
  EXPECT_EQ(labelBefore, "Log in");
  EXPECT_TRUE(shopShown);
  EXPECT_TRUE(loggedIn);
  EXPECT_TRUE(panelsGone);
  EXPECT_EQ(labelAfter, "Ann");
  EXPECT_EQ(server.Requests("POST /users.json 201"), 1u);
  EXPECT_EQ(server.Requests("POST /users/sign_in.json 200"), 1u);
  const std::string log = Log();
  // Finding this line proves that the log was read and that a request was logged; on an empty log
  // the password check after it would pass without meaning anything.
  EXPECT_NE(log.find("start sending following json"), std::string::npos);
  EXPECT_EQ(log.find(password), std::string::npos) << "no password in the log file";
}

}  // namespace
