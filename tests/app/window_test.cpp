// The program in its window, as a player runs it. These tests need a display: without one they
// skip, and with BM_REQUIRE_GL set (the CTest entry under Xvfb) they fail instead.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Program.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/PngFile.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) {
      if (std::getenv("BM_REQUIRE_GL")) FAIL() << "no display";
      GTEST_SKIP() << "no display";
    }
    dir = fs::temp_directory_path() /
          ("bm_window_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // The program in this process, with the game's own content; `beforeFrame` acts as the
  // player would between frames.
  int RunProgram(std::vector<std::string> args,
                 std::function<void(std::int64_t)> beforeFrame = {},
                 std::function<void()> afterLastFrame = {}) {
    args.insert(args.begin(), "blubbermere");
    // The local achievements read the value store, so the run has one for the quit path to save.
    args.insert(args.end(),
                {"--persistent-dir", (dir / "save").string(), "--achievements", "local"});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    app::Program program;
    std::ostringstream out, err;
    if (auto code = program.ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err))
      return *code;
    program.beforeFrame = std::move(beforeFrame);
    program.afterLastFrame = std::move(afterLastFrame);
    const int code = program.Run(err);
    lastError = err.str();
    summary = program.summary();
    return code;
  }

  fs::path dir;
  std::string lastError;
  std::string summary;
};

// SDL numbers windows from 1; the program has one.
SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  e.key.windowID = SDL_GetWindowID(TheWindow());
  SDL_PushEvent(&e);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRunThroughTheQuitPath) {
  // The window manager's close button, and the quit that SDL sends when the last window goes.
  const Uint32 ways[] = {SDL_WINDOWEVENT, SDL_QUIT};
  for (const Uint32 way : ways) {
    fs::remove_all(dir / "save");
    const int code = RunProgram({"--size", "320x240"}, [&](std::int64_t frame) {
      if (frame != 3) return;
      SDL_Event e{};
      e.type = way;
      if (way == SDL_WINDOWEVENT) {
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(TheWindow());
      }
      SDL_PushEvent(&e);
    });
    ASSERT_EQ(code, 0) << lastError;
    // The event is read at the start of the next frame, which then does not run.
    EXPECT_THAT(summary, ::testing::HasSubstr("for 4 frames")) << way;
    // The quit path ran the game's shutdown: the value store was saved.
    EXPECT_TRUE(fs::exists(dir / "save" / "valueStore.fat")) << way;
  }
}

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

TEST_F(WindowTest, AClickInTheWindowRunsTheButtonsListener) {
  // The showcase's "Campaign" button shows a note when pressed; the pointer is moved onto the
  // button, pressed and released there, as SDL reports a player's click.
  bool noteShown = false, noteHiddenBefore = false;
  int x = 0, y = 0;
  const int code = RunProgram(
      {"--scene", "ui_showcase", "--size", "1280x720", "--frames", "8"},
      [&](std::int64_t frame) {
        if (frame == 2) {
          engine::GameObject* button = engine::GameObject::Find("UI/Menu panel/Campaign");
          ASSERT_NE(button, nullptr);
          // An overlay canvas's world is the screen in pixels, y up; SDL counts y down.
          engine::Vector3 corners[4];
          button->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
          x = static_cast<int>((corners[0].x + corners[2].x) / 2);
          y = 720 - static_cast<int>((corners[0].y + corners[2].y) / 2);
          noteHiddenBefore = !engine::GameObject::Find("UI/Clicked note", engine::FindInactive::Include)->activeSelf();
          PushMouse(SDL_MOUSEMOTION, x, y);
        }
        if (frame == 3) PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        if (frame == 4) PushMouse(SDL_MOUSEBUTTONUP, x, y);
      },
      [&] {
        engine::GameObject* note = engine::GameObject::Find("UI/Clicked note", engine::FindInactive::Include);
        noteShown = note && note->activeSelf();
      });
  ASSERT_EQ(code, 0) << lastError;
  EXPECT_TRUE(noteHiddenBefore);
  EXPECT_GT(x, 0);
  EXPECT_TRUE(noteShown) << "clicked at " << x << ", " << y;
}

TEST_F(WindowTest, F11AndAltEnterToggleFullscreen) {
  std::vector<bool> fullscreen;
  const int code = RunProgram({"--size", "320x240", "--frames", "8"}, [&](std::int64_t frame) {
    fullscreen.push_back((SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                         SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (frame == 1) PushKey(SDLK_F11);
    if (frame == 4) PushKey(SDLK_RETURN, KMOD_LALT);
  });
  ASSERT_EQ(code, 0) << lastError;
  ASSERT_EQ(fullscreen.size(), 8u);
  EXPECT_FALSE(fullscreen[1]);
  EXPECT_TRUE(fullscreen[3]);
  EXPECT_FALSE(fullscreen[6]);
}

TEST_F(WindowTest, LeavingFullscreenGivesThePictureTheWindowsSizeAgain) {
  // The display is larger than the window, so fullscreen changes the size both ways. The
  // picture is taken after the second F11: it must be the window's, not the fullscreen one.
  const fs::path shot = dir / "after.png";
  std::vector<std::pair<int, int>> seen;
  const int code =
      RunProgram({"--size", "800x600", "--frames", "30", "--screenshot", shot.string()},
                 [&](std::int64_t frame) {
                   seen.emplace_back(engine::Screen::width(), engine::Screen::height());
                   if (frame == 2 || frame == 12) PushKey(SDLK_F11);
                 });
  ASSERT_EQ(code, 0) << lastError;
  ASSERT_EQ(seen.size(), 30u);
  EXPECT_EQ(seen[1], std::make_pair(800, 600));
  EXPECT_NE(seen[10], std::make_pair(800, 600)) << "fullscreen is the display's size";
  EXPECT_EQ(seen[29], std::make_pair(800, 600));
  int w = 0, h = 0;
  std::vector<Color32> pixels;
  std::string error;
  ASSERT_TRUE(engine::PngFile::Read(shot, w, h, pixels, error)) << error;
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

TEST_F(WindowTest, TheWindowHasTheSizeAskedForAndTheGameSeesIt) {
  int width = 0, height = 0;
  const int code = RunProgram({"--size", "400x300", "--frames", "3"}, [&](std::int64_t frame) {
    if (frame == 2) {
      width = engine::Screen::width();
      height = engine::Screen::height();
    }
  });
  ASSERT_EQ(code, 0) << lastError;
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
}

TEST_F(WindowTest, AScreenshotThatCannotBeWrittenFailsWithOneLine) {
  // A file where the screenshot's folder should be.
  std::ofstream(dir / "blocker") << "in the way";
  const std::string target = (dir / "blocker" / "shot.png").string();
  const int code = RunProgram({"--size", "320x240", "--frames", "2", "--screenshot", target});
  EXPECT_NE(code, 0);
  EXPECT_THAT(lastError, ::testing::StartsWith("blubbermere: the screenshot " + target +
                                               " was not written"));
  EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 1) << lastError;
}

// What a pixel of the showcase shows, by its hue: the liquid is pale pink, the touched liquid
// orange-yellow, the sky blue. Hue, not exact colours, so that the liquid's pattern, the
// vignette and the light on the rim may shade them.
enum class Seen { Liquid, Touched, Sky, Other };

Seen Classify(Color32 c) {
  const int r = c.r, g = c.g, b = c.b;
  if (b > r && b > g) return Seen::Sky;
  if (r > g && g > b && r > 150) {
    if (b * 100 > r * 50) return Seen::Liquid;
    if (b * 100 < r * 35) return Seen::Touched;
  }
  return Seen::Other;
}

const char* Name(Seen s) {
  switch (s) {
    case Seen::Liquid: return "liquid";
    case Seen::Touched: return "touched liquid";
    case Seen::Sky: return "sky";
    case Seen::Other: return "something else";
  }
  return "?";
}

TEST_F(WindowTest, TheShowcaseShowsTheCrowdAsLiquidWithTheTouchedPartInItsColour) {
  // The real program, as a player or a script runs it, under the same display.
  const fs::path shot = dir / "showcase.png";
  const std::string command = std::string(BM_PROGRAM) +
                              " --scene engine_showcase --size 1280x720 --frames 120 --seed 1" +
                              " --screenshot " + shot.string() + " --persistent-dir " +
                              (dir / "save").string() + " >" + (dir / "out").string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream log(dir / "out");
  std::stringstream output;
  output << log.rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.str();

  int w = 0, h = 0;
  std::vector<Color32> pixels;
  std::string error;
  ASSERT_TRUE(engine::PngFile::Read(shot, w, h, pixels, error)) << error;
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  // The showcase's camera: centred on (0, 1), 12 world units high, so 60 pixels a unit.
  auto at = [&](float x, float y) {
    const int px = static_cast<int>(640.0f + x * 60.0f);
    const int py = static_cast<int>(360.0f + (y - 1.0f) * 60.0f);
    return pixels[static_cast<std::size_t>(py) * 1280 + static_cast<std::size_t>(px)];
  };
  struct Probe {
    float x, y;
    Seen expected;
    const char* where;
  } probes[] = {
      {-5.0f, -2.8f, Seen::Liquid, "deep in the crowd's heap"},
      {-6.5f, -1.5f, Seen::Liquid, "the heap's left flank"},
      {-3.0f, -0.5f, Seen::Liquid, "the heap's right flank"},
      {3.05f, -2.8f, Seen::Touched, "the pulled heap under the burger"},
      {0.0f, 3.0f, Seen::Sky, "the sky under the title"},
      {-3.0f, 2.3f, Seen::Sky, "the sky above the heap"},
  };
  for (const Probe& p : probes) {
    const Color32 c = at(p.x, p.y);
    EXPECT_EQ(Classify(c), p.expected)
        << p.where << " at (" << p.x << ", " << p.y << ") shows " << Name(Classify(c)) << ": "
        << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
  }
}

TEST(WindowlessTest, WithoutADisplayTheProgramSaysSoInOneLine) {
  const fs::path err = fs::temp_directory_path() / ("bm_nodisplay_" + std::to_string(::getpid()));
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(BM_PROGRAM) +
                              " --frames 1 --persistent-dir " + err.string() + "-save 2>" +
                              err.string();
  const int status = std::system(command.c_str());
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(err);
  fs::remove_all(err.string() + "-save");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(text.str(), "blubbermere: no display (set DISPLAY or run with --headless)\n");
}

}  // namespace
