// Both party modes played headless through the program from the main menu by two scripted
// gamepads, whose cursors steer with their sticks and drop food with their buttons, and the
// mouse: a burger from the red pad on the "Battle Royal" sign, or clicks on "Multiplayer" and on
// the multiplayer menu's "Beach Burger Balls", start a mode; it is played until a side has won;
// the winner's banner shows once; and the curtain takes the players back to the main menu. The
// match is the players' once the curtain has left the arena. Which side wins is the crowds'
// business; what a win shows and where it leads is the game's.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameCore.h"
#include "game/flow/TransitionManager.h"
#include "game/input/CustomCursor.h"
#include "game/party/BurgerBallsScoreKeeper.h"
#include "game/party/ModBattleRoyal.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/GenericMenuButton.h"
#include "game/ui/UIMainScript.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;

constexpr int kFramesPerSecond = 60;

std::string ActiveScene() {
  return engine::SceneManager::GetActiveScene().name();
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

game::CustomCursor* PadCursor(int pad) {
  const auto& byId = game::CustomCursor::allCursorsDict.get();
  const auto found = byId.find("Gamepad" + std::to_string(pad));
  return found == byId.end() ? nullptr : found->second.get();
}

// One scripted gamepad: its stick steers its cursor towards a point, its A button drops a
// burger in short taps.
struct Pad {
  engine::ScriptedInput& input;
  int pad = 0;

  std::string Axis(const char* name) const {
    return "Joystick" + std::to_string(pad + 1) + " " + name;
  }
  KeyCode ButtonA() const {
    return pad == 0 ? KeyCode::Joystick1Button0 : KeyCode::Joystick2Button0;
  }
  // Full deflection far away, gentler close by; true once the cursor is within `near`.
  bool Steer(const Vector3& target, float near = 0.15f) {
    game::CustomCursor* cursor = PadCursor(pad);
    if (!cursor) return false;
    const Vector3 at = cursor->transform()->position();
    const float dx = target.x - at.x, dy = target.y - at.y;
    input.SetAxis(Axis("X"), std::clamp(dx * 1.5f, -1.0f, 1.0f));
    // The stick pushed up (a positive y) moves the cursor up.
    input.SetAxis(Axis("Y"), std::clamp(dy * 1.5f, -1.0f, 1.0f));
    return std::abs(dx) < near && std::abs(dy) < near;
  }
  void Still() {
    input.SetAxis(Axis("X"), 0.0f);
    input.SetAxis(Axis("Y"), 0.0f);
  }
  void Drop(std::int64_t frame, int everyFrames) {
    if (frame % everyFrames == 0) input.TapKey(ButtonA());
  }
};

// A mouse click at a screen point over a few frames: move there, press, release.
struct Clicker {
  engine::ScriptedInput& input;
  std::int64_t start = -1;
  engine::Vector2 at;

  void Click(std::int64_t frame, engine::Vector2 where) {
    start = frame;
    at = where;
    input.SetMousePosition(at);
  }
  // True on the frame the button goes up again.
  bool Step(std::int64_t frame) {
    if (start < 0) return false;
    const std::int64_t since = frame - start;
    if (since == 2) input.SetMouseButton(0, true);
    if (since == 4) {
      input.SetMouseButton(0, false);
      start = -1;
      return true;
    }
    return false;
  }
};

// The screen point in the middle of a UI rectangle of a canvas that the main camera shows (the
// main UI in front of it, the generic menu in the world).
engine::Vector2 MiddleOnScreen(const engine::RectTransform& rect) {
  engine::Vector3 corners[4];
  rect.GetWorldCorners(corners);
  const Vector3 screen =
      engine::Camera::main()->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
  return {screen.x, screen.y};
}

// What both matches record on their way, and how the road ends.
struct Road {
  std::vector<std::string> scenes;
  bool curtainLeftArena = false;
  std::string bannerText;
  std::vector<int> blueScores, redScores;
  engine::ListenerToken curtainGone = 0;

  void Note() {
    if (scenes.empty() || scenes.back() != ActiveScene()) scenes.push_back(ActiveScene());
    game::UIMainScript* ui = game::UIMainScript::it.get().get();
    if (ui && ui->winnerContainer && ui->winnerContainer->gameObject()->activeInHierarchy() &&
        ui->winnerBBB && ui->winnerBBB->text().find("won") != std::string::npos)
      bannerText = ui->winnerBBB->text();
  }
  void NoteScore(int blue, int red) {
    if (blueScores.empty() || blueScores.back() != blue || redScores.back() != red) {
      blueScores.push_back(blue);
      redScores.push_back(red);
    }
  }
};

// The side that won, its goals one at a time with a pop-up for each but the winning one, the
// banner of the winner declared once, and the road back to the main menu.
void ExpectAWinnerAndTheWayBack(const Road& road, const std::string& log, const char* arena,
                                int winScore, bool popUps) {
  EXPECT_EQ(road.scenes, (std::vector<std::string>{"00_mainMenu", arena, "00_mainMenu"}));
  ASSERT_FALSE(road.blueScores.empty());
  const int blue = road.blueScores.back(), red = road.redScores.back();
  ASSERT_TRUE((blue == winScore) != (red == winScore)) << blue << ":" << red;
  const bool blueWon = blue == winScore;
  const std::string winner = blueWon ? "Blue" : "Red";
  const std::string loser = blueWon ? "Red" : "Blue";
  SCOPED_TRACE(winner + " won " + std::to_string(blue) + ":" + std::to_string(red));
  EXPECT_LT(blueWon ? red : blue, winScore);
  const std::vector<int>& won = blueWon ? road.blueScores : road.redScores;
  for (std::size_t i = 1; i < won.size(); ++i) EXPECT_LE(won[i] - won[i - 1], 1);
  if (popUps) {
    for (int goal = 1; goal < winScore; ++goal) {
      const std::string to = std::to_string(winScore) + " to win!";
      const std::string text = blueWon ? "Blue scored!\n Now " + std::to_string(goal) + ";\n" + to
                                       : "Red scored!\n Now " + std::to_string(goal) + "; " + to;
      EXPECT_NE(log.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(log.find(winner + " scored!\n Now " + std::to_string(winScore)), std::string::npos)
        << "the winning goal has no pop-up";
  }
  EXPECT_EQ(road.bannerText, "Player " + winner + " won!!");
  EXPECT_EQ(Occurrences(log, winner + " Win!"), 1u) << "the winner is declared once";
  EXPECT_EQ(Occurrences(log, loser + " Win!"), 0u);
}

test::ProgramRun PartyRun(const char* name, int seconds) {
  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder(name) / "save";
  run.args = {"--headless",
              "--scene",
              "00_mainMenu",
              "--seed",
              "1",
              "--frames",
              std::to_string(seconds * kFramesPerSecond),
              "--linker",
              "off"};
  return run;
}

void StartPads(engine::ScriptedInput& scripted, Road& road, const char* arena) {
  engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
  scripted.SetScreenSize(1280, 720);
  scripted.SetDeviceType(engine::DeviceType::Desktop);
  // Red plays the first pad, blue the second: the cursors' order decides the sides.
  scripted.SetJoystickNames({"Red pad", "Blue pad"});
  road.curtainGone = game::TransitionManager::OnTransitionFinish.get().Add([&road, arena] {
    if (ActiveScene() == arena) road.curtainLeftArena = true;
  });
}

TEST(PartyRoadTest, BattleRoyalFromItsSignToTheFifthGoalAndBackToTheMainMenu) {
  test::ProgramRun run = PartyRun("bm_party_royal", 420);
  engine::ScriptedInput scripted;
  Pad red{scripted, 0};
  Pad blue{scripted, 1};
  Road road;
  enum class Phase { Menu, Sign, Arena, Match, Won, Done };
  Phase phase = Phase::Menu;
  std::int64_t phaseStart = 0;
  bool redTrail = false, blueTrail = false;
  int goals = 0;
  std::int64_t lastChange = 0;

  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) StartPads(scripted, road, "battle_royal");
    road.Note();
    const std::int64_t inPhase = frame - phaseStart;
    const auto next = [&](Phase p) {
      phase = p;
      phaseStart = frame;
    };
    switch (phase) {
      case Phase::Menu:
        // After the spawn cooldown of the menu's start, once both pads have their cursors.
        if (inPhase > kFramesPerSecond && PadCursor(0) && PadCursor(1)) next(Phase::Sign);
        break;
      case Phase::Sign:
        if (ActiveScene() == "battle_royal") {
          red.Still();
          next(Phase::Arena);
          break;
        }
        if (GameObject* sign = GameObject::Find("Battle Royal"))
          if (red.Steer(sign->transform()->position())) red.Drop(frame, 10);
        break;
      case Phase::Arena:
        if (road.curtainLeftArena && game::ModBattleRoyal::it.get()) {
          redTrail = PadCursor(0)->cursorTrail->startColor() == engine::Color(255, 0, 0, 1);
          blueTrail = PadCursor(1)->cursorTrail->startColor() == engine::Color(0, 0, 255, 1);
          lastChange = frame;
          next(Phase::Match);
        }
        break;
      case Phase::Match: {
        game::ModBattleRoyal* match = game::ModBattleRoyal::it.get().get();
        if (!match) break;
        road.NoteScore(match->scoreD, match->scoreR);
        if (match->WinnerDeclared()) {
          red.Still();
          next(Phase::Won);
          break;
        }
        // Red rolls its mine into the ship: its burgers gather its crowd behind the mine, then
        // go just beside the ship, so that the crowd flows through the mine and takes it along.
        // Blue's pad rests.
        const Vector3 s = match->ship->transform()->position();
        const Vector3 m = GameObject::Find("Goal red")->transform()->position();
        const float towards = s.x < m.x ? -1.0f : 1.0f;
        int behind = 0;
        for (GameObject* dude : GameObject::FindGameObjectsWithTag("FatDude_R"))
          if ((dude->transform()->position().x - m.x) * towards < -0.8f) ++behind;
        const float x = behind < 20 ? m.x - 1.5f * towards : s.x - 1.0f * towards;
        red.Steer({x, -3.9f, 0.0f}, 0.3f);
        red.Drop(frame, 30);
        blue.Still();
        // A ball wedged where no crowd gets behind it stops the match: after 20 s without a
        // goal red takes the respawn key (C+S), which puts the ship and the balls back.
        if (match->scoreD + match->scoreR != goals) {
          goals = match->scoreD + match->scoreR;
          lastChange = frame;
        }
        if (frame - lastChange > 20 * kFramesPerSecond) {
          scripted.TapKey(KeyCode::C);
          scripted.TapKey(KeyCode::S);
          lastChange = frame;
        }
        break;
      }
      case Phase::Won:
        if (ActiveScene() == "00_mainMenu" && inPhase > 2 * kFramesPerSecond) {
          next(Phase::Done);
          engine::Runtime::current().RequestQuit();
        }
        break;
      case Phase::Done:
        break;
    }
  };
  run.afterLastFrame = [&] {
    game::TransitionManager::OnTransitionFinish.get().Remove(road.curtainGone);
  };

  ASSERT_EQ(run(), 0) << run.error;
  std::string scenes;
  for (const auto& s : road.scenes) scenes += s + " ";
  SCOPED_TRACE("scenes: " + scenes);
  ASSERT_EQ(phase, Phase::Done) << "the match was won and the players are back at the menu";
  EXPECT_TRUE(redTrail && blueTrail) << "the pads' trails take their sides' colours";
  ExpectAWinnerAndTheWayBack(road, ReadFile(run.persistentDir / "blubbermere.log"), "battle_royal",
                             5, true);
}

TEST(PartyRoadTest, BeachBurgerBallsFromTheMultiplayerMenuToTheThirdGoalAndBackToTheMenu) {
  test::ProgramRun run = PartyRun("bm_party_beach", 300);
  engine::ScriptedInput scripted;
  Pad red{scripted, 0};
  Pad blue{scripted, 1};
  Clicker mouse{scripted, -1, {}};
  Road road;
  enum class Phase { Menu, Multiplayer, Choice, Arena, Match, Won, Done };
  Phase phase = Phase::Menu;
  std::int64_t phaseStart = 0;
  int decorations = -1;
  std::string description;

  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) StartPads(scripted, road, "battle_royalB");
    road.Note();
    const std::int64_t inPhase = frame - phaseStart;
    const auto next = [&](Phase p) {
      phase = p;
      phaseStart = frame;
    };
    const bool clicked = mouse.Step(frame);
    switch (phase) {
      case Phase::Menu: {
        if (inPhase < kFramesPerSecond) break;
        // The start menu's "Multiplayer" button.
        GameObject* entry = GameObject::Find("Multiplayer");
        if (!entry) break;
        mouse.Click(frame, MiddleOnScreen(*entry->GetComponent<engine::RectTransform>()));
        next(Phase::Multiplayer);
        break;
      }
      case Phase::Multiplayer: {
        if (clicked) next(Phase::Choice);
        break;
      }
      case Phase::Choice: {
        if (inPhase != 30) break;
        decorations = 0;
        for (const char* fan : {"Fan red(Clone)", "Fan blue(Clone)"})
          if (GameObject::Find(fan)) ++decorations;
        // The generic menu's entry, in the world in front of the camera.
        for (game::GenericMenuButton* entry : engine::FindObjectsOfType<game::GenericMenuButton>())
          if (entry->text && entry->text->text() == "Beach Burger Balls")
            mouse.Click(frame, MiddleOnScreen(*entry->GetComponent<engine::RectTransform>()));
        next(Phase::Arena);
        break;
      }
      case Phase::Arena:
        if (road.curtainLeftArena && engine::FindObjectOfType<game::BurgerBallsScoreKeeper>())
          next(Phase::Match);
        break;
      case Phase::Match: {
        auto* keeper = engine::FindObjectOfType<game::BurgerBallsScoreKeeper>();
        if (!keeper) break;
        if (description.empty())
          if (GameObject* text = GameObject::Find("bbbDescription"))
            description = text->GetComponent<engine::TextMesh>()->text();
        road.NoteScore(keeper->scoreLeft, keeper->scoreRight);
        if (keeper->WinnerDeclared()) {
          blue.Still();
          next(Phase::Won);
          break;
        }
        // Blue drops its burgers just right of the ball. They pull every dude: red's, on the
        // right, stop at them, while blue's, coming from the left, shove the ball along on
        // their way. Red's pad rests.
        const Vector3 b = keeper->transform()->position();
        blue.Steer({b.x + 2.0f, 0.6f, 0.0f}, 0.3f);
        blue.Drop(frame, 30);
        red.Still();
        break;
      }
      case Phase::Won:
        if (ActiveScene() == "00_mainMenu" && inPhase > 2 * kFramesPerSecond) {
          next(Phase::Done);
          engine::Runtime::current().RequestQuit();
        }
        break;
      case Phase::Done:
        break;
    }
  };
  run.afterLastFrame = [&] {
    game::TransitionManager::OnTransitionFinish.get().Remove(road.curtainGone);
  };

  ASSERT_EQ(run(), 0) << run.error;
  std::string scenes;
  for (const auto& s : road.scenes) scenes += s + " ";
  SCOPED_TRACE("scenes: " + scenes);
  EXPECT_EQ(decorations, 2) << "the multiplayer menu's red and blue fans";
  ASSERT_EQ(phase, Phase::Done) << "the match was won and the players are back at the menu";
  EXPECT_EQ(description, "First side that scores 3 wins! :D");
  ExpectAWinnerAndTheWayBack(road, ReadFile(run.persistentDir / "blubbermere.log"), "battle_royalB",
                             3, false);
}

}  // namespace
}  // namespace app
