// The linker client against a fake linker on loopback: which line of a poll counts, values and
// per-device inputs, the game's id after every poll, reconnecting, and a linker that breaks in
// every way one can (garbage, a line without end, flooding, silence, stopping, hanging).

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LinkerTest.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/vantor/ControlInputMulti.h"
#include "support/NetTest.h"

namespace game::vantor {
namespace {

using namespace std::chrono_literals;
using engine::LogLevel;
using fakelinker::Device;
using fakelinker::FakeLinker;
using fakelinker::ValuesLine;

// Runs the client's own threads against a fake linker on loopback and checks what arrives in the
// control inputs, the log and the linker. Connecting and making inputs for new devices need
// frames, while the reader thread writes known inputs on its own. Tests therefore step when they
// need the main thread and wait for polls when they need the reader. Plain gives a client that is
// already polling, and Deliver returns after the reader has had time for the bytes. The text here
// is the part of the log line that marks a refused line.
constexpr const char* kFailure = "VantorPlugin something went terribly wrong while updateValues";

// Values go by position: in {"values":[[2],[20]]} Speed takes 2 and Angle takes 20. Deliver steps
// no frames, so a value seen right after it was written by the reader thread.
class LinkerClient : public test::LinkerTest {
 protected:
  // A client with two plain inputs, connected and polling.
  VantorPlugin* Plain() {
    VantorPlugin* plugin = MakeClient({"Speed", "Angle"}, false);
    // A fatal check needs a function that returns void, so this helper, which returns the client,
    // uses the kind that carries on.
    EXPECT_TRUE(Connected(plugin));
    EXPECT_TRUE(WaitForPolls(1));
    return plugin;
  }
  // Sends `bytes` and waits until the reader has surely read them (a few polls later).
  void Deliver(const std::string& bytes) {
    linker->Send(bytes);
    // An empty queue says that the linker has sent the bytes, not that the client has handled
    // them, hence the polls after it. A failure here leaves this helper alone; the test goes on to
    // its own checks.
    ASSERT_TRUE(FakeLinker::WaitFor([&] { return linker->bytesQueued() == 0; }));
    // The poll under way may have looked at the stream before the bytes came, so one more would
    // not be enough.
    ASSERT_TRUE(WaitForPolls(3));
  }
};

TEST_F(LinkerClient, ConnectsInTheFirstFrameAndSendsTheGamesIdAfterEveryPoll) {
  VantorPlugin* plugin = MakeClient({"Speed"}, false);
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Try to connect to server '127.0.0.1:" +
                                               std::to_string(linker->port()) + "'"));
  ASSERT_TRUE(Connected(plugin));
  ASSERT_TRUE(WaitForPolls(5));
  // Equal lines are kept once, so five polls must have brought the same text each time and nothing
  // else.
  EXPECT_EQ(linker->distinctLines(), std::vector<std::string>{"#setName# blubbermere-test"});
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "##### VantorPlugin ConnectToServer, tcpclient.Connected ? True"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "##### VantorPlugin handleStreamLoop starting called"));
  EXPECT_EQ(plugin->inNames, std::vector<std::string>{"Speed"});
  EXPECT_EQ(linker->accepted(), 1);
}

TEST_F(LinkerClient, WithNoLinkerItTriesInTheFirstFrameAndThenEveryFiveSecondsOrALittleMore) {
  VantorPlugin* plugin = MakeClient({"Speed"}, false, engine::test::ClosedPort());
  std::vector<float> attempts;
  // 170 frames of 0.1 s make 17 s. Attempts about 5.1 s apart fall near 0.1, 5.2, 10.3 and 15.4,
  // and a fifth would come after 20 s.
  for (int frame = 0; frame < 170; ++frame) {
    Step(1, 0.1);
    // Each attempt is refused at once; waiting for it keeps the count exact on a busy machine.
    ASSERT_TRUE(FakeLinker::WaitFor([&] { return !VantorPlugin::tcpclient.get()->connecting(); }));
    // The time changes with each attempt, so a new value marks one, and frames without an attempt
    // add nothing.
    if (attempts.empty() || attempts.back() != plugin->timeLastConnectionTry)
      attempts.push_back(plugin->timeLastConnectionTry);
  }
  ASSERT_EQ(attempts.size(), 4u);
  EXPECT_NEAR(attempts[0], 0.1f, 1e-4f) << "the first frame";
  for (std::size_t i = 1; i < attempts.size(); ++i) {
    EXPECT_GT(attempts[i] - attempts[i - 1], 5.0f);
    // The wait must be over five seconds, but it is looked at once per frame, so an attempt can
    // come one frame of 0.1 s late; the rest allows for float rounding.
    EXPECT_LE(attempts[i] - attempts[i - 1], 5.1f + 1e-3f);
  }
  // A linker that is not there is an ordinary state, logged as information.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Info,
                                   "##### VantorPlugin ConnectToServer, Could not connect!!!! "));
  EXPECT_EQ(Value("Speed"), 0.0f) << "the game plays on with its inputs unchanged";
}

// Each Deliver waits out several polls, so its bytes and those of the next one meet the reader in
// separate reads. That is what shows that an unfinished line is not carried over from one poll to
// the next.
TEST_F(LinkerClient, OfAPollsLinesOnlyTheNewestCompleteOneCounts) {
  Plain();
  // Three lines in one read, the last without its end yet: the second one counts.
  Deliver("{\"values\":[[1],[10]]}\n{\"values\":[[2],[20]]}\n{\"values\":[[3],");
  EXPECT_EQ(Value("Speed"), 2.0f);
  EXPECT_EQ(Value("Angle"), 20.0f);
  // The cut line's rest arrives alone: it is not JSON, and nothing changes.
  Deliver("[30]]}\n");
  EXPECT_EQ(Value("Speed"), 2.0f);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, kFailure));

  // One line with its end counts.
  Deliver("{\"values\":[[4],[40]]}\n");
  EXPECT_EQ(Value("Speed"), 4.0f);
  EXPECT_EQ(Value("Angle"), 40.0f);

  // Text without any line end counts for nothing and is lost, even once an end follows.
  Deliver("{\"values\":[[7],[70]]}");
  EXPECT_EQ(Value("Speed"), 4.0f);
  Deliver("\n");
  EXPECT_EQ(Value("Speed"), 4.0f);

  // "\r\n" ends a line too.
  Deliver("{\"values\":[[5],[50]]}\r\n");
  EXPECT_EQ(Value("Speed"), 5.0f);
}

TEST_F(LinkerClient, ALineWithoutValuesZeroesTheInputsAndInvalidJsonChangesNothing) {
  VantorPlugin* plugin = Plain();
  Deliver("{\"values\":[[3],[4]]}\n");
  // The inputs must hold something other than 0 first, or the zeroing below would prove nothing.
  ASSERT_EQ(Value("Speed"), 3.0f);

  // Valid JSON with a misspelt key is still a line: each input finds no entry and is set to 0.
  Deliver("{\"valuez\":[[9],[9]]}\n");
  EXPECT_EQ(Value("Speed"), 0.0f);
  EXPECT_EQ(Value("Angle"), 0.0f);

  Deliver("{\"values\":[[6],[8]]}\n");
  Deliver("{\"values\": [[1], oops\n");
  // The first entry of the broken line is complete, yet Speed keeps its 6: the whole line is
  // parsed before any input is written.
  EXPECT_EQ(Value("Speed"), 6.0f);
  EXPECT_EQ(Value("Angle"), 8.0f);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, kFailure));
  // The failure is caught within the reader, so its thread lives on and keeps the connection.
  EXPECT_TRUE(WaitForPolls(5)) << "the reader polls on";
  EXPECT_FALSE(plugin->IsConnectionLost());
}

TEST_F(LinkerClient, ANewDeviceGetsItsInputsInTheNextFrameAndThenUpdatesFromTheReader) {
  VantorPlugin* plugin = MakeClient(PlayerInputs(), true);
  ASSERT_TRUE(Connected(plugin));
  linker->Send(ValuesLine({Device{"4", 0.75f, 0.25f, 1.0f, 0.0f}}));
  // One device on four multi inputs makes four entries, which stay queued because no frame is
  // stepped here.
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return plugin->queuedInputs() == 4; }));
  ASSERT_TRUE(WaitForPolls(3));
  EXPECT_EQ(plugin->queuedInputs(), 4u) << "a device reported again keeps one queue entry";
  {
    // The block gives the lock back before the next step, in which the new inputs are added to the
    // registry.
    std::lock_guard lock(ControlInput::RegistryLock());
    EXPECT_TRUE(ControlInput::allMultiControls.get().empty()) << "made on the main thread only";
  }

  Step();
  EXPECT_EQ(plugin->queuedInputs(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "Create new multi val controlinput child for '4_playerMulti_xRel'"));
  EXPECT_EQ(ControlInput::GetCurrentValueMulti("playerMulti_xRel", "4"), 0.75f);
  EXPECT_EQ(ControlInput::GetCurrentValueMulti("playerMulti_yRel", "4"), 0.25f);
  EXPECT_EQ(ControlInput::GetCurrentValueMulti("playerMulti_btn1", "4"), 1.0f);
  EXPECT_EQ(ControlInput::GetCurrentMultiValues("playerMulti_btn1"), (MultiValues{{"4", 1.0f}}));
  EXPECT_EQ(Value("playerMulti_xRel"), 0.0f) << "a multi input holding only devices reads 0";
  const auto made = plugin->gameObject()->GetComponents<ControlInputMulti>();
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made.front()->multiId, "4");
  EXPECT_EQ(made.front()->controlName, "4_playerMulti_xRel");

  // No more frames: the reader writes straight into the device's input.
  linker->Send(ValuesLine({Device{"4", 0.5f, 0.5f, 0.0f, 0.0f}}));
  EXPECT_TRUE(FakeLinker::WaitFor(
      [] { return ControlInput::GetCurrentValueMulti("playerMulti_xRel", "4") == 0.5f; }));
  // The device's inputs exist by now, so its values skip the queue that the first line went
  // through.
  EXPECT_EQ(plugin->queuedInputs(), 0u);
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Warning, "already created!"));
}

TEST_F(LinkerClient, DevicesAreBoundedAndStrangeDeviceIdsAreLeftOut) {
  VantorPlugin* plugin = MakeClient({"playerMulti_xRel"}, true);
  ASSERT_TRUE(Connected(plugin));
  // Forty ordinary ids come first, then one of 65 characters, one with a line break and an empty
  // one.
  std::string line = "{\"values\":[[{";
  for (int d = 0; d < 40; ++d) line += "\"" + std::to_string(d) + "\":0.5,";
  // The doubled backslash sends the JSON escape, so the id has a line break once parsed while the
  // text stays one line for the reader.
  line += "\"" + std::string(65, 'x') + "\":0.5,\"a\\nb\":0.5,\"\":0.5}]]}\n";
  linker->Send(line);
  // An empty queue alone would also hold before the line arrives, so a device must be there as
  // well. Frames are stepped because they make the inputs.
  ASSERT_TRUE(StepUntil([&] {
    return plugin->queuedInputs() == 0 &&
           !ControlInput::GetCurrentMultiValues("playerMulti_xRel").empty();
  }));
  ASSERT_TRUE(WaitForPolls(3));
  Step(2);
  const MultiValues devices = ControlInput::GetCurrentMultiValues("playerMulti_xRel");
  ASSERT_EQ(devices.size(), VantorPlugin::kMaxDevices);
  // An order by text would put 10 before 2, so matching the plain count shows that the line's own
  // order is kept.
  for (std::size_t d = 0; d < devices.size(); ++d)
    EXPECT_EQ(devices[d].first, std::to_string(d)) << "the first devices, in the line's order";
}

TEST_F(LinkerClient, ASecondClientInALaterSceneDestroysItselfAndLeavesTheConnection) {
  VantorPlugin* first = Plain();
  // The later scene brings its own client with an input of the same name, as a scene that can also
  // be started alone would.
  engine::SceneManager::Register("later", [this] { MakeClient({"Speed"}, false); });
  engine::SceneManager::LoadScene("later");
  Step(3);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "kill myself"));
  EXPECT_EQ(engine::FindObjectsOfType<VantorPlugin>().size(), 1u);
  EXPECT_EQ(VantorPlugin::it.get().get(), first);
  ASSERT_TRUE(WaitForPolls(5));
  // Still the first connection: the second client went away without opening one.
  EXPECT_EQ(linker->accepted(), 1);
  EXPECT_EQ(linker->connectedClients(), 1);
  Deliver("{\"values\":[[2],[3]]}\n");
  // Both objects carried a Speed; the name must lead to the surviving client's input after the
  // other has gone.
  EXPECT_EQ(Value("Speed"), 2.0f);
}

TEST_F(LinkerClient, AHundredDisconnectsLeaveNoThreadAndNoSocketBehind) {
  // Counted before there is a client but with the linker running, so the linker's own threads and
  // files are part of the base.
  const std::size_t threadsWithoutClient = engine::test::ThreadCount();
  const std::size_t filesWithoutClient = engine::test::OpenFileCount();
  VantorPlugin* plugin = Plain();
  // Without the cooldown the next attempt need not wait five seconds, which would make a hundred
  // rounds far too long.
  plugin->cooldownConnectionTry = 0.0f;
  const std::size_t threads = engine::test::ThreadCount();
  const std::size_t files = engine::test::OpenFileCount();
  for (int i = 0; i < 100; ++i) {
    linker->DropClients();
    ASSERT_TRUE(StepUntil([&] {
      // Plain used the first connection, so round 0 waits for the second one. Asking for a single
      // connected client makes sure that the old connection is gone too.
      return linker->accepted() == i + 2 && linker->connectedClients() == 1 &&
             !plugin->IsConnectionLost();
    })) << "reconnect "
        << i;
  }
  ASSERT_TRUE(WaitForPolls(2));
  Deliver("{\"values\":[[8],[9]]}\n");
  EXPECT_EQ(Value("Speed"), 8.0f);
  // The client holds one connection and one reader, the server one connection: as before.
  EXPECT_LE(engine::test::ThreadCount(), threads);
  EXPECT_LE(engine::test::OpenFileCount(), files);

  engine::Destroy(plugin->gameObject());
  // Destroy takes effect in this frame, and the client has to end its threads as it goes: the next
  // line counts them without waiting.
  Step();
  EXPECT_EQ(engine::test::ThreadCount(), threadsWithoutClient);
  // The linker runs in this same process, so its end of the connection counts as an open file
  // until it notices that the client has left.
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return linker->connectedClients() == 0; }));
  EXPECT_EQ(engine::test::OpenFileCount(), filesWithoutClient);
}

TEST_F(LinkerClient, ALinkerThatStopsAndStartsAgainIsFoundAgain) {
  VantorPlugin* plugin = Plain();
  plugin->cooldownConnectionTry = 0.0f;
  // Kept before the linker goes, because the client holds on to this port and the new linker has
  // to listen there.
  const std::uint16_t port = linker->port();
  linker.reset();
  // Until a new linker is made below, the pointer is empty, so this waits on the client's own
  // state.
  ASSERT_TRUE(StepUntil([&] { return plugin->IsConnectionLost(); }));
  Step(20);  // refused attempts, frame after frame
  EXPECT_TRUE(plugin->IsConnectionLost());

  linker = std::make_unique<FakeLinker>(port);
  ASSERT_TRUE(Connected(plugin));
  Deliver("{\"values\":[[11],[12]]}\n");
  EXPECT_EQ(Value("Speed"), 11.0f);
}

TEST_F(LinkerClient, ASilentLinkerKeepsTheConnectionAndHearsTheGame) {
  VantorPlugin* plugin = Plain();
  // The occasional log line first comes at the hundredth call, so 120 silent polls are enough for
  // it to appear.
  ASSERT_TRUE(WaitForPolls(120));
  EXPECT_FALSE(plugin->IsConnectionLost());
  EXPECT_EQ(Value("Speed"), 0.0f);
  EXPECT_TRUE(
      log.Contains(LogLevel::Info, "##### VantorPlugin # readstream, no data available on stream"));
  EXPECT_LE(log.Lines(LogLevel::Info).size(), 20u) << "said now and then, not every poll";
}

TEST_F(LinkerClient, ALineOfTenMegabytesWithoutEndIsDroppedAndTheNextLineCounts) {
  VantorPlugin* plugin = Plain();
  linker->Send(std::string(10 * 1024 * 1024, 'x'));
  linker->Send("\n");
  // At no more than 4 MB a poll the 10 MB take at least three polls, so the wait is given far
  // longer than usual.
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return linker->bytesQueued() == 0; }, 60s));
  // However the polls cut it, the line is refused: too long, or a tail that is not JSON.
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return log.ContainsFragment(LogLevel::Error, kFailure); }));
  // A poll reads at most 4 MB: a few more and the backlog is gone.
  ASSERT_TRUE(WaitForPolls(5));
  Deliver("{\"values\":[[13],[14]]}\n");
  EXPECT_EQ(Value("Speed"), 13.0f);
  EXPECT_EQ(Value("Angle"), 14.0f);
  EXPECT_FALSE(plugin->IsConnectionLost());
}

TEST_F(LinkerClient, AFloodingLinkerIsReadAsFastAsItSendsAndItsLastLineCounts) {
  VantorPlugin* plugin = Plain();
  std::thread flood([&] {
    // 200 bursts of 100 lines make 20,000 lines; each burst counts Speed from 0 to 99, so any
    // burst's last line carries 99.
    for (int burst = 0; burst < 200; ++burst) {
      std::string lines;
      for (int i = 0; i < 100; ++i) lines += "{\"values\":[[" + std::to_string(i) + "],[1]]}\n";
      linker->Send(lines);
    }
  });
  // Frames go on meanwhile.
  for (int frame = 0; frame < 50; ++frame) Step();
  // The sender must finish first: between two bursts the queue can be empty for a moment, and the
  // wait below would end too early.
  flood.join();
  ASSERT_TRUE(FakeLinker::WaitFor([&] { return linker->bytesQueued() == 0; }, 60s));
  ASSERT_TRUE(WaitForPolls(3));
  EXPECT_EQ(Value("Speed"), 99.0f) << "the last line of the last burst";
  // 777 is outside the flood's 0 to 99, so seeing it proves that the reader has caught up rather
  // than kept an old value.
  Deliver("{\"values\":[[777],[778]]}\n");
  EXPECT_EQ(Value("Speed"), 777.0f);
  EXPECT_EQ(Value("Angle"), 778.0f);
  EXPECT_FALSE(plugin->IsConnectionLost());
}

TEST_F(LinkerClient, FramesGoOnWhileAnAttemptHangsAndQuittingEndsIt) {
  engine::test::HangingServer server;
  VantorPlugin* plugin = MakeClient({"Speed"}, false, server.port());
  Step();
  ASSERT_TRUE(VantorPlugin::tcpclient.get()->connecting());
  // This is twice the usual five seconds between attempts, and the first one is still waiting.
  // Frames pass all the same, since the attempt does not run on the main thread.
  Step(100, 0.1);  // ten seconds of frames; the attempt still waits for its answer
  EXPECT_TRUE(VantorPlugin::tcpclient.get()->connecting());
  EXPECT_TRUE(plugin->IsConnectionLost());
  // Called directly, with no wait before the next check: the hanging attempt has to be over when
  // this returns, or quitting would have to wait for it.
  plugin->OnApplicationQuit();
  EXPECT_FALSE(VantorPlugin::tcpclient.get()->connecting());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "##### VantorPlugin close tcp connection "));
}

TEST_F(LinkerClient, OffItNeverConnects) {
  VantorPlugin* plugin = MakeClient({"Speed"}, false);
  // Set before the first frame, which is when a client makes its first attempt.
  plugin->connectToLinker = false;
  Step(50);
  // Checked from both ends: the linker saw no connection, and the client did not log an attempt.
  EXPECT_EQ(linker->accepted(), 0);
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "Try to connect"));
}

}  // namespace
}  // namespace game::vantor
