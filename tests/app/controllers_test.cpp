// The first level played headless through the program by two exercise controllers, reported by
// a fake linker on loopback, and one scripted gamepad: every cursor moves and drops its food
// where it points, while the mouse, in Vantor mode, drops nothing. And the linker option: a
// client pointed elsewhere, kept quiet, and quiet in a replay.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInput.h"
#include "fake_linker/FakeLinker.h"
#include "game/core/Attractor.h"
#include "game/core/GameCore.h"
#include "game/input/CustomCursor.h"
#include "game/input/MgrMultiCursor.h"
#include "game/vantor/ControlInput.h"
#include "game/vantor/VantorPlugin.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Vector3;
using fakelinker::Device;
using fakelinker::FakeLinker;

// A device's input once the linker client has made it; no warning for one not made yet.
bool DeviceValueIs(const std::string& device, const std::string& input, float value) {
  // Held over the lookup and the read of the value, because the registry is shared with the code
  // that takes in the linker's lines. The key joins both names, such as "1_playerMulti_xRel", and
  // the value must match exactly.
  std::lock_guard lock(game::vantor::ControlInput::RegistryLock());
  const auto& made = game::vantor::ControlInput::allMultiControls.get();
  const auto found = made.find(device + "_" + input);
  return found != made.end() && found->second->currentValue == value;
}

// Gives a borrowed pointer, or null for an unknown id. The phases below use it unchecked, which
// relies on Join having counted three cursors first.
game::CustomCursor* CursorOf(const std::string& id) {
  const auto& byId = game::CustomCursor::allCursorsDict.get();
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second.get();
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One piece of food as it was made: apple is true for a detractor and false for an attractor, and
// the position is taken at the moment of spawning.
struct Drop {
  bool apple = false;
  Vector3 at;
};

// Plays a script as a state machine that advances before each frame: wait for the cursors, move
// them, stop them, then press once per device in a fixed order. Positions noted just before each
// press are compared with the recorded drops only after the run has ended.
TEST(Controllers, TwoExerciseControllersAndAGamepadEachDropFoodWhereTheyPoint) {
  // Made before the arguments, which need the port it listens on.
  FakeLinker linker;
  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_controllers") / "save";
  run.args = {"--headless", "--scene",  "lvl1",
              "--seed",     "1",        "--frames",
              "600",        "--linker", "127.0.0.1:" + std::to_string(linker.port())};

  engine::ScriptedInput scripted;
  std::vector<Device> devices{Device{"1"}, Device{"2"}};
  const auto send = [&] { linker.Send(fakelinker::ValuesLine(devices)); };
  // Sends the devices' values and waits until the reader has taken this one.
  const auto settle = [&](const std::string& id, const char* input, float value) {
    // The wait happens inside beforeFrame, so the game stands still until the value has arrived.
    // Without it the number of frames between a send and its effect would depend on the speed of
    // the machine.
    send();
    return FakeLinker::WaitFor([&] { return DeviceValueIs(id, input, value); });
  };

  enum class Phase { Join, Move, Pad, Burger, Apple, Done };
  Phase phase = Phase::Join;
  std::int64_t phaseStart = 0;
  std::vector<Drop> drops;
  std::map<std::string, Vector3> pointsAtPress;
  // settled gathers the result of each wait. Once one fails it stays false, and && skips the later
  // waits in the same chain.
  bool subscribed = false, vantorMode = false, settled = true;
  std::vector<std::string> order;

  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) {
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
      scripted.SetScreenSize(1280, 720);
      scripted.SetDeviceType(engine::DeviceType::Desktop);
      scripted.SetJoystickNames({"Virtual Pad"});
      game::vantor::VantorPlugin::UPDATE_EVERY = 2;
    }
    // The core may not exist in the first frames, so it is looked up each time. The subscribed
    // flag keeps the handlers from being added again, which would record one drop several times.
    game::GameCore* core = game::GameCore::it.get().get();
    if (core && !subscribed) {
      subscribed = true;
      const auto record = [core, &drops](bool apple) {
        // The food just made is the controller's newest child.
        engine::Transform* newest =
            core->transform()->GetChild(core->transform()->childCount() - 1);
        drops.push_back({apple, newest->position()});
      };
      core->OnAttractorSpawned.Add([record] { record(false); });
      core->OnDetractorSpawned.Add([record] { record(true); });
    }
    const std::int64_t inPhase = frame - phaseStart;
    // The new phase is first handled on the following frame, where inPhase is 1. That is why the
    // steps meant to come right after a change test for 1 and not 0.
    const auto next = [&](Phase p) {
      phase = p;
      phaseStart = frame;
    };
    switch (phase) {
      case Phase::Join:
        // Repeated every frame until all have joined. Three cursors are expected: one for the pad
        // and one for each of the two devices.
        send();
        if (game::CustomCursor::allCursors.get().size() == 3 && core) {
          for (const auto& cursor : game::CustomCursor::allCursors.get())
            order.push_back(cursor->vantorId);
          vantorMode = game::MgrMultiCursor::it->isVantorActiv;
          // From now on the mouse is held: in Vantor mode it must drop nothing.
          scripted.SetMousePosition({640.0f, 600.0f});
          scripted.SetMouseButton(0, true);
          // Off they go: right and up, left, and the pad down to the left.
          devices[0].xRel = 0.8f;
          // 0.5 is the rest position, so 0.8 in x steers right and 0.3 in y steers up: y counts
          // downwards here, while the game's y grows upwards.
          devices[0].yRel = 0.3f;
          devices[1].xRel = 0.2f;
          scripted.SetAxis("Joystick1 X", -0.5f);
          scripted.SetAxis("Joystick1 Y", -0.6f);
          settled = settle("2", "playerMulti_xRel", 0.2f);
          next(Phase::Move);
        }
        break;
      case Phase::Move:
        // Lets the cursors travel for 60 frames, so that they end up clearly apart and away from
        // the centre.
        if (inPhase < 60) break;
        // Back to the rest value, so the cursors stand still and the point noted at a press is
        // still the point when the food appears.
        devices[0].xRel = devices[0].yRel = devices[1].xRel = 0.5f;
        settled = settled && settle("1", "playerMulti_xRel", 0.5f) &&
                  settle("2", "playerMulti_xRel", 0.5f);
        scripted.SetAxis("Joystick1 X", 0.0f);
        scripted.SetAxis("Joystick1 Y", 0.0f);
        next(Phase::Pad);
        break;
      case Phase::Pad:
        // The pad presses two frames after its axes went to zero, and device 1 follows two frames
        // later. This spacing fixes the order of the drops that the checks index.
        if (inPhase == 2) {
          pointsAtPress["Gamepad0"] = CursorOf("Gamepad0")->transform()->position();
          scripted.TapKey(engine::KeyCode::Joystick1Button0);
        }
        if (inPhase == 4) {
          pointsAtPress["1"] = CursorOf("1")->transform()->position();
          devices[0].btn1 = 1.0f;
          settled = settled && settle("1", "playerMulti_btn1", 1.0f);
          next(Phase::Burger);
        }
        break;
      case Phase::Burger:
        // Button 1 is released one frame after it was pressed, and only then does device 2 press.
        // The release and the press are sent and awaited separately, so they arrive in that order.
        if (inPhase == 1) {
          devices[0].btn1 = 0.0f;
          settled = settled && settle("1", "playerMulti_btn1", 0.0f);
          pointsAtPress["2"] = CursorOf("2")->transform()->position();
          devices[1].btn2 = 1.0f;
          settled = settled && settle("2", "playerMulti_btn2", 1.0f);
          next(Phase::Apple);
        }
        break;
      case Phase::Apple:
        if (inPhase == 1) {
          devices[1].btn2 = 0.0f;
          settled = settled && settle("2", "playerMulti_btn2", 0.0f);
          next(Phase::Done);
        }
        break;
      // The remaining frames up to 600 run with the mouse button still held, which gives an
      // unwanted drop time to show up in the count.
      case Phase::Done:
        break;
    }
  };

  // These three are fatal and come first: if the run, a wait or the script fell short, the later
  // comparisons would only report the consequences.
  ASSERT_EQ(run(), 0) << run.error;
  ASSERT_TRUE(settled) << "the linker's values reached the game";
  ASSERT_EQ(phase, Phase::Done) << "the three cursors were there";
  EXPECT_EQ(order, (std::vector<std::string>{"Gamepad0", "1", "2"}))
      << "the pad was noticed first; the cursor order decides the party sides";
  EXPECT_TRUE(vantorMode);
  EXPECT_EQ(linker.accepted(), 1);
  EXPECT_EQ(linker.distinctLines(), std::vector<std::string>{"#setName# blubbermere"});

  // Fatal, since the checks below index three drops.
  ASSERT_EQ(drops.size(), 3u) << "one drop per press, none by the mouse";
  EXPECT_FALSE(drops[0].apple);
  EXPECT_FALSE(drops[1].apple);
  EXPECT_TRUE(drops[2].apple);
  const char* const who[] = {"Gamepad0", "1", "2"};
  // The order of names is the order of the presses. Only x and y are compared, as depth plays no
  // part in where a cursor points.
  for (int i = 0; i < 3; ++i) {
    const Vector3 point = pointsAtPress[who[i]];
    EXPECT_NEAR(drops[static_cast<std::size_t>(i)].at.x, point.x, 1e-4f) << who[i];
    EXPECT_NEAR(drops[static_cast<std::size_t>(i)].at.y, point.y, 1e-4f) << who[i];
  }
  // Each went its own way before it pressed.
  EXPECT_GT(pointsAtPress["1"].x, 1.0f);
  EXPECT_GT(pointsAtPress["1"].y, 0.5f);
  EXPECT_LT(pointsAtPress["2"].x, -1.0f);
  EXPECT_LT(pointsAtPress["Gamepad0"].x, -0.5f);
  EXPECT_LT(pointsAtPress["Gamepad0"].y, -0.5f);
}

// One fake linker serves the four runs in turn, so its count of connections keeps growing and each
// run is judged by the increase.
TEST(Controllers, TheLinkerOptionPointsTheClientElsewhereOrKeepsItQuiet) {
  FakeLinker linker;
  const fs::path folder = engine::test::FreshTestFolder("bm_linker_option");
  const fs::path replay = folder / "idle.replay";
  {
    // The inner block closes the file before a run reads it. It holds a header and 20 idle frames
    // of 1/60 s, matching the --frames 20 given to each run.
    std::ofstream out(replay);
    out << R"({"blubbermere-replay":1,"seed":1,"scene":"lvl1","screen":[1280,720],)"
        << R"("device":"Desktop","platform":"LinuxPlayer"})"
        << "\n";
    for (int i = 0; i < 20; ++i)
      out << R"({"dt":0.016666666666666666})"
          << "\n";
  }
  const std::string address = "127.0.0.1:" + std::to_string(linker.port());
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool tries;
  };
  // Both the live game and a replay appear once connecting and once quiet. A replay stays quiet
  // unless --linker is given.
  const Case cases[] = {
      {"pointed at the fake linker", {"--scene", "lvl1", "--linker", address}, true},
      {"off", {"--scene", "lvl1", "--linker", "off"}, false},
      {"a replay without --linker", {"--replay", replay.string()}, false},
      {"a replay with --linker", {"--replay", replay.string(), "--linker", address}, true},
  };
  int accepted = 0;
  int index = 0;
  for (const Case& c : cases) {
    test::ProgramRun run;
    // A folder of its own for each run, so the search of the log cannot find a line written by an
    // earlier run.
    run.persistentDir = folder / ("save" + std::to_string(index++));
    run.args = {"--headless", "--frames", "20"};
    run.args.insert(run.args.end(), c.args.begin(), c.args.end());
    // The running total after this run: 1, 1, 1 and 2 for the four cases.
    const int wanted = accepted + (c.tries ? 1 : 0);
    // Frames wait until the attempt has been answered, so that every run ends the same way.
    run.beforeFrame = [&](std::int64_t frame) {
      // Holds the run halfway through its 20 frames; otherwise a fast headless run could end
      // before the connection was accepted. Quiet cases have nothing to wait for.
      if (frame == 10 && c.tries) FakeLinker::WaitFor([&] { return linker.accepted() == wanted; });
    };
    ASSERT_EQ(run(), 0) << c.what << ": " << run.error;
    const std::string log = ReadFile(run.persistentDir / "blubbermere.log");
    // Compares the find result with tries, so the same check demands the line in connecting runs
    // and its absence in quiet ones.
    EXPECT_EQ(log.find("Try to connect to server '" + address + "'") != std::string::npos, c.tries)
        << c.what;
    if (!c.tries) {
      // Stricter for quiet runs: no attempt at any address, not only at the fake linker's.
      EXPECT_EQ(log.find("Try to connect"), std::string::npos) << c.what;
    }
    EXPECT_EQ(linker.accepted(), wanted) << c.what;
    accepted = linker.accepted();
  }
  // A fatal failure above returns before this, which leaves the logs in place to look at.
  fs::remove_all(folder);
}

}  // namespace
}  // namespace app
