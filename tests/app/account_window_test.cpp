// The login panel in the game's window, played as a player does: clicks on the main menu's
// account entry and on the panel's fields and buttons, text typed through the window, against
// the account server of tools/. Screenshots of each stage are taken (and kept in the folder that
// BM_SHOTS_DIR names, when it is set). Needs a display, as the other window tests do.

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Program.h"
#include "engine/core/Application.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/net/WebBrowser.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountButton.h"
#include "game/accounts/DiegeticMenu.h"
#include "game/accounts/UserSession.h"
#include "game/ui/DiegeticMessage.h"
#include "game/ui/GenericMenuButton.h"
#include "support/AccountServer.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Plays a session as a queue of small steps: each is a function called before a frame that returns
// whether it is done, and a frame hook works the queue off and quits when it is empty. A test body
// therefore only describes the session at first; nothing happens until Run, and locals captured by
// reference hold what the steps saw for the checks after it. Input goes through SDL's event queue
// in window pixels, so targets are looked up and projected when their step runs. This height must
// match the --size given in Run, because it flips y.
constexpr int kHeight = 720;

// Finds the window through SDL's own ids, which start at 1, so no handle from the program is
// needed. Ids above 15 are not tried, and null means none was found.
SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// SDL_Event is a union, so motion and button events must fill different members. The position is
// in window pixels with y down, and the button is the left one for both press and release.
void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(TheWindow());
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.windowID = SDL_GetWindowID(TheWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void PushText(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(TheWindow());
  // The event holds a fixed 32-byte buffer including the terminator, so longer text is cut to 31
  // bytes. A longer string would have to be pushed in several events.
  SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
  SDL_PushEvent(&e);
}

// Where the player sees a UI object, in the window's pixels (y down), whatever its canvas.
bool ScreenPointOf(const GameObject* ui, int& x, int& y) {
  auto* rect = ui ? ui->GetComponent<engine::RectTransform>() : nullptr;
  auto* canvas = ui ? ui->GetComponentInParent<engine::Canvas>() : nullptr;
  if (!rect || !canvas) return false;
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their mean is the rectangle's centre even when it
  // is turned in the world.
  const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
  const engine::Vector2 at =
      engine::RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), middle);
  x = static_cast<int>(at.x);
  // Screen points count y from the bottom and SDL from the top: a point at 500 becomes 720 - 500 =
  // 220.
  y = kHeight - static_cast<int>(at.y);
  return true;
}

class WindowAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      // Where BM_REQUIRE_GL is set, a missing display fails the test instead of skipping it. Both
      // macros return from SetUp, so dir stays empty.
      if (std::getenv("BM_REQUIRE_GL")) FAIL() << "no display";
      GTEST_SKIP() << "no display";
    }
    dir = engine::test::FreshTestFolder("bm_window_accounts");
  }
  void TearDown() override {
    // TearDown also runs after a skip or a failed SetUp, when there is no folder to remove.
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Each step runs before a frame until it says it is done; the next one starts a frame later.
  using Step = std::function<bool()>;
  void Then(Step step) { steps.push_back(std::move(step)); }

  // Queues a move, a press and a release, one frame apart. The target is asked for again each
  // frame until it exists and can be projected, so a click also waits for its object. One that
  // never turns up blocks the queue until the frame limit ends the run.
  void Click(std::function<GameObject*()> target) {
    // Click returns long before its steps run, so the position lives on the heap, shared by the
    // three lambdas' copies. The press and the release reuse what the move found.
    auto x = std::make_shared<int>(0), y = std::make_shared<int>(0);
    Then([=] {
      GameObject* go = target();
      if (!go || !ScreenPointOf(go, *x, *y)) return false;
      PushMouse(SDL_MOUSEMOTION, *x, *y);
      return true;
    });
    Then([=] { return PushMouse(SDL_MOUSEBUTTONDOWN, *x, *y), true; });
    Then([=] { return PushMouse(SDL_MOUSEBUTTONUP, *x, *y), true; });
  }
  // The text goes to whatever the click focused; it is pushed one frame after the release.
  void TypeInto(const std::string& path, const std::string& text) {
    Click([=] { return Panel(path); });
    Then([=] { return PushText(text), true; });
  }
  // The path is recorded when the step runs, so shots ends up in the order of the queue. The empty
  // step after it keeps the next action out of the frame being captured.
  void Shot(const std::string& name) {
    Then([this, name] {
      const fs::path file = dir / (name + ".png");
      engine::RenderSystem::Get().RequestScreenshot(file);
      shots.push_back(file);
      return true;
    });
    Then([] { return true; });  // the frame that draws it
  }
  // Holds the queue while a request is under way; without a session it goes straight on. The short
  // sleep gives the server time, so that waiting does not use up the frame limit too fast.
  void AwaitAnswer() {
    Then([] {
      game::UserSession* session = game::UserSession::it.get().get();
      if (session && session->currentlyWaitingForRequest) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
      }
      return true;
    });
    for (int i = 0; i < 20; ++i) Then([] { return true; });  // the message settles in
  }

  // The path is relative to the open account panel. Null stands for a missing panel as well as a
  // missing child, which Click takes as a reason to try again.
  static GameObject* Panel(const std::string& path) {
    game::DiegeticMenu* panel = engine::FindObjectOfType<game::DiegeticMenu>();
    return panel ? panel->transform()->Find(path) ? panel->transform()->Find(path)->gameObject()
                                                  : nullptr
                 : nullptr;
  }

  // Matches the exact text on the button, so a changed label makes the click wait in vain.
  static GameObject* MenuButton(const std::string& label) {
    for (auto* button : engine::FindObjectsOfType<game::GenericMenuButton>())
      if (button->text && button->text->text() == label) return button->gameObject();
    return nullptr;
  }

  // Returns the parser's exit code when the command line already ends the program, else that of
  // the run. The 20000 frames are only an upper limit, since an empty queue quits earlier.
  int Run(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"blubbermere",
                                     "--scene",
                                     "00_mainMenu",
                                     "--size",
                                     "1280x720",
                                     "--frames",
                                     "20000",
                                     "--seed",
                                     "1",
                                     "--persistent-dir",
                                     (dir / "save").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    // These pointers refer into args, which must not change from here until parsing is over.
    for (const auto& a : args) argv.push_back(a.c_str());
    app::Program program;
    std::ostringstream out, err;
    if (auto code = program.ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err))
      return *code;
    program.beforeFrame = [this](std::int64_t frame) {
      if (frame < 30) return;  // the menu settles
      if (steps.empty()) {
        engine::Application::Quit();
        return;
      }
      // At most one step is run per frame. A step that returns false stays in front and is called
      // again, so order is kept and later steps never overtake it.
      if (steps.front()()) steps.pop_front();
    };
    const int code = program.Run(err);
    error = err.str();
    return code;
  }

  // The shots lie in dir, which TearDown deletes, so this has to be called before the test body
  // ends.
  void KeepShots() {
    const char* keep = std::getenv("BM_SHOTS_DIR");
    if (!keep || !*keep) return;
    fs::create_directories(keep);
    for (const fs::path& shot : shots)
      fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
  }

  fs::path dir;
  std::deque<Step> steps;
  std::vector<fs::path> shots;
  std::string error;
};

// Whether the screenshot shows the yellow of the panel's login button at (x, y), y down.
bool ShowsButtonYellow(const fs::path& shot, int x, int y) {
  int w = 0, h = 0;
  std::vector<engine::Color32> pixels;
  std::string error;
  // An unreadable file or a point outside the picture counts as not yellow; the bounds are checked
  // before the pixel is indexed.
  if (!engine::PngFile::Read(shot, w, h, pixels, error) || x < 0 || y < 0 || x >= w || y >= h)
    return false;
  const engine::Color32 c = pixels[static_cast<std::size_t>(y * w + x)];
  // A colour such as (250, 200, 60) passes, while white fails on both green and blue.
  return c.r > 230 && c.g > 180 && c.g < 230 && c.b < 110;
}

TEST_F(WindowAccountsTest, APlayerRegistersAndLogsInWithTheMouseAndKeyboard) {
  engine::test::AccountServer server(dir / "server");
  ASSERT_TRUE(server.started()) << server.failure();
  std::string labelAtEnd, labelAfterLogout, messageAfterErrors;
  engine::LogCapture log;
  bool loggedIn = false;

  Shot("01_menu_logged_out");
  Click([] {
    auto* entry = engine::FindObjectOfType<game::AccountButton>();
    return entry ? entry->gameObject() : nullptr;
  });
  for (int i = 0; i < 5; ++i) Then([] { return true; });
  int buttonX = 0, buttonY = 0;
  Then([&] {
    // Beside the label, on the button's face.
    if (!ScreenPointOf(Panel("Login page/Log in"), buttonX, buttonY)) return false;
    // The step runs once the button can be projected, and the point is kept for the pixel checks
    // after the run: a centre at x = 640 would be sampled at 520.
    buttonX -= 120;
    return true;
  });
  Shot("02_login_page");
  Click([] { return Panel("Login page/To registration"); });
  TypeInto("Registration page/Name field", "Ann");
  // An address without an @ and a five-character password are meant to be refused together, giving
  // the two-line message checked below.
  TypeInto("Registration page/E-mail field", "ann-at-example");
  TypeInto("Registration page/Password field", "short");
  TypeInto("Registration page/Password again field", "short");
  Click([] { return Panel("Registration page/Register"); });
  AwaitAnswer();
  Then([&] {
    for (auto* message : engine::FindObjectsOfType<game::DiegeticMessage>())
      messageAfterErrors = message->text->text();
    return true;
  });
  Shot("03_registration_errors");
  Then([] {
    // The player puts the e-mail and the passwords right.
    auto* panel = engine::FindObjectOfType<game::DiegeticMenu>();
    panel->inputEmail->set_text("");
    panel->inputPw->set_text("");
    panel->inputPwConfirm->set_text("");
    return true;
  });
  TypeInto("Registration page/E-mail field", "ann@example.com");
  TypeInto("Registration page/Password field", "long enough 1");
  TypeInto("Registration page/Password again field", "long enough 1");
  Click([] { return Panel("Registration page/Register"); });
  AwaitAnswer();
  Shot("04_after_registration");
  // Registration leaves the player logged in, so a logout is needed to try the login by itself.
  // The e-mail is not typed again: the login page has to have it already.
  Then([] { return game::UserSession::it->Logout(), true; });
  TypeInto("Login page/Password field", "long enough 1");
  Click([] { return Panel("Login page/Log in"); });
  AwaitAnswer();
  Shot("05_menu_logged_in");
  Then([&] {
    loggedIn = game::UserSession::it->IsLoggedIn();
    labelAtEnd = engine::FindObjectOfType<game::AccountButton>()->label->text();
    return true;
  });
  // The logged-in entry opens the account in the generic menu, which logs out.
  Click([] {
    auto* entry = engine::FindObjectOfType<game::AccountButton>();
    return entry ? entry->gameObject() : nullptr;
  });
  for (int i = 0; i < 5; ++i) Then([] { return true; });
  Shot("06_account_menu");
  Click([] { return MenuButton("Log out"); });
  // Leaves a frame between the logout click and reading the entry's label.
  Then([] { return true; });
  Then([&] {
    labelAfterLogout = engine::FindObjectOfType<game::AccountButton>()->label->text();
    return true;
  });
  // The shop's bag opens the shop page.
  Then([] { return engine::WebBrowser::command = std::string("true"), true; });
  // The target stays null until the shop button is active in the hierarchy, so a hidden shop
  // leaves these steps in the queue.
  Click([] {
    auto* entry = engine::FindObjectOfType<game::AccountButton>();
    return entry && entry->shopButton->activeInHierarchy() ? entry->shopButton.get() : nullptr;
  });

  ASSERT_EQ(Run({"--account-server", server.url(), "--account-ca", server.caFile().string(),
                 "--shop-url", "https://shop.example/blubbermere"}),
            0)
      << error;
  KeepShots();
  // An empty queue shows that the session was played to its end and not cut off by the frame
  // limit.
  EXPECT_TRUE(steps.empty()) << steps.size() << " steps were left";
  EXPECT_EQ(messageAfterErrors,
            "email: is invalid\npassword: is too short (minimum is 8 characters)");
  EXPECT_TRUE(loggedIn);
  EXPECT_EQ(labelAtEnd, "Ann");
  EXPECT_EQ(labelAfterLogout, "Log in");
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Info, "WebBrowser: opening https://shop.example/blubbermere"));
  // One request of each kind: the refused registration, the accepted one and the login. A click
  // that sent its form twice would show here.
  EXPECT_EQ(server.Requests("POST /users.json 422"), 1u);
  EXPECT_EQ(server.Requests("POST /users.json 201"), 1u);
  EXPECT_EQ(server.Requests("POST /users/sign_in.json 200"), 1u);
  // The panel is drawn where the clicks found its login button, and it goes with the login.
  ASSERT_EQ(shots.size(), 6u);
  // The same pixel is compared in three shots: the menu before, the login page, and the menu after
  // the login.
  EXPECT_FALSE(ShowsButtonYellow(shots[0], buttonX, buttonY));
  EXPECT_TRUE(ShowsButtonYellow(shots[1], buttonX, buttonY)) << buttonX << ", " << buttonY;
  EXPECT_FALSE(ShowsButtonYellow(shots[4], buttonX, buttonY));
}

TEST_F(WindowAccountsTest, WithoutAnAccountServerThePanelSaysAccountsAreNotSetUp) {
  Click([] {
    auto* entry = engine::FindObjectOfType<game::AccountButton>();
    return entry ? entry->gameObject() : nullptr;
  });
  // Gives the panel a few frames to come up before it is inspected.
  for (int i = 0; i < 5; ++i) Then([] { return true; });
  bool notSetUp = false;
  Then([&] {
    auto* panel = engine::FindObjectOfType<game::DiegeticMenu>();
    notSetUp = panel && panel->panelNotSetUp->activeSelf();
    return true;
  });
  Shot("07_not_set_up");
  // No extra options are passed, so the program runs without an account server address.
  ASSERT_EQ(Run({}), 0) << error;
  KeepShots();
  EXPECT_TRUE(notSetUp);
}

}  // namespace
