// Recording a run's input and frame durations, and playing them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "InputTest.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/Screen.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// What one frame of a run looked like to the game, with every clock as bits.
struct Seen {
  InputState state;
  // Clocks are kept as bits so that == compares the exact representation: 0.0 and -0.0 differ, and
  // a NaN would equal itself.
  std::uint32_t deltaTime;
  std::uint64_t time;
  std::uint32_t realtime;
  std::uint32_t horizontal;  // the eased axis depends on the durations too
  std::int64_t frameCount;

  friend bool operator==(const Seen&, const Seen&) = default;
};

// Takes the state from the given system but the clocks and the axis from the static Time and
// Input, so it must run right after the Frame() it describes, while that Runtime is still alive.
Seen Look(const InputSystem& input) {
  return {input.current(),
          std::bit_cast<std::uint32_t>(Time::deltaTime()),
          std::bit_cast<std::uint64_t>(Time::timeAsDouble()),
          std::bit_cast<std::uint32_t>(Time::realtimeSinceStartup()),
          std::bit_cast<std::uint32_t>(Input::GetAxis("Horizontal")),
          Time::frameCount()};
}

// Neither this nor kGoodFrame ends in a line break; each test adds its own, so it can choose "\n",
// "\r\n" or none at the end of the file.
const std::string kGoodHeader =
    R"({"blubbermere-replay":1,"seed":1,"scene":"lvl1","screen":[800,600],"device":"Desktop","platform":"LinuxPlayer"})";
const std::string kGoodFrame = R"({"dt":0.02})";

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id, suite and test name make the folder unique, so test processes running side
    // by side do not delete each other's files.
    dir_ = fs::temp_directory_path() /
           fmt::format("bm_input_{}_{}_{}", ::getpid(), info->test_suite_name(), info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  fs::path Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before the path is returned. Binary mode writes line breaks
    // exactly as the test spelled them.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  static std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    // getline drops the '\n', and a final line break adds no empty entry, so a header and five
    // frames give six lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Loads a replay that must load.
  static std::unique_ptr<InputReplay> Load(const fs::path& file) {
    std::string error;
    std::unique_ptr<InputReplay> replay = InputReplay::Load(file, &error);
    // EXPECT_TRUE records the failure but does not stop the test, so a failed load still returns
    // null here. Callers assert on the pointer before they use it.
    EXPECT_TRUE(replay) << error;
    return replay;
  }

  // Plays a loaded replay in a fresh Runtime until it says it is finished.
  static std::vector<Seen> Play(std::unique_ptr<InputReplay> replay,
                                std::size_t* framesRunBeforeFinished = nullptr) {
    // One object serves as both clock and input backend. The clock role takes ownership, through
    // settings into the Runtime, so the plain pointer is taken before the move and is good only
    // while runtime lives.
    InputReplay* r = replay.get();
    RuntimeSettings settings;
    // The seed has to be in the settings before the Runtime is built from them; it comes from the
    // file, so the playback starts from the recorded run's seed.
    settings.seed = r->header().seed;
    settings.clock = std::move(replay);
    Runtime runtime(std::move(settings));
    InputSystem& input = runtime.GetSystem<InputSystem>();
    input.SetBackend(r);
    std::vector<Seen> seen;
    std::size_t unfinishedAfter = 0;
    // The cap of 100000 frames ends the loop if finished() never turns true; the test then fails
    // on a size instead of hanging.
    while (!r->finished() && seen.size() < 100000) {
      runtime.Frame();
      seen.push_back(Look(input));
      // Counts the frames after which there was still something to play. With 100 recorded frames
      // that is 99, because the last frame must itself turn finished() true.
      if (!r->finished()) ++unfinishedAfter;
    }
    if (framesRunBeforeFinished) *framesRunBeforeFinished = unfinishedAfter;
    return seen;
  }

  // Tests count the errors logged through this: a clean playback and a refused file must both
  // leave none.
  LogCapture log;

 private:
  fs::path dir_;
};

const ReplayHeader kHeader = {.seed = 42,
                              .scene = "lvl1",
                              .screenWidth = 800,
                              .screenHeight = 600,
                              .device = DeviceType::Desktop,
                              .platform = RuntimePlatform::LinuxPlayer};

// A session that uses every field, with durations and values that have no short decimal form.
void Script(int frame, std::mt19937& rng, ScriptedInput& in, double& dt) {
  std::uniform_real_distribution<double> duration(0.001, 0.05);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> pixel(0.0f, 800.0f);
  // Drawn before the special frames override it, so frames 0, 20 and 21 use up one random number
  // here like the others and the later draws do not depend on the overrides.
  dt = duration(rng);
  if (frame == 0) dt = 1.0 / 60.0;
  if (frame == 20) dt = 0.5;  // longer than the frame cap
  // A clock that did not move at all: the recording has to keep a zero duration as a frame of its
  // own.
  if (frame == 21) dt = 0.0;

  // The braces fix the order of the two draws, x before y; as plain function arguments their order
  // would be unspecified.
  if (frame % 3 == 0) in.SetMousePosition({pixel(rng), pixel(rng)});
  // Toggles every seventh frame: down at 0, up at 7, down at 14. Button 2 below does the same with
  // a period of 11, so the two drift apart and their states overlap in different ways.
  if (frame % 7 == 0) in.SetMouseButton(0, frame % 14 == 0);
  if (frame % 11 == 0) in.SetMouseButton(2, frame % 22 == 0);
  if (frame % 13 == 5) in.Scroll({0.0f, unit(rng)});
  const KeyCode keys[] = {KeyCode::C,
                          KeyCode::R,
                          KeyCode::RightArrow,
                          KeyCode::LeftShift,
                          KeyCode::Joystick1Button0,
                          KeyCode::Joystick3Button19,
                          KeyCode::Mouse1};
  // The seven keys take turns while even frames press and odd frames release. Seven is odd, so a
  // key meets the other parity on its next turn: C is pressed at 0, released at 7 and pressed at
  // 14. An even number of keys would leave each one only pressed or only released.
  const KeyCode key = keys[static_cast<std::size_t>(frame) % std::size(keys)];
  if (frame % 2 == 0)
    in.PressKey(key);
  else
    in.ReleaseKey(key);
  if (frame == 40) in.TapKey(KeyCode::Escape);
  if (frame % 5 == 0) in.SetAxis("Joystick1 X", unit(rng));
  if (frame % 9 == 0) in.SetAxis("Joystick2 Y", unit(rng));
  // Frame 45 is also a multiple of 9, so the axis was set a line earlier and is cleared within the
  // same frame. It stays cleared until frame 54 sets it again.
  if (frame == 45) in.ClearAxis("Joystick2 Y");
  // The quotes inside the first name have to survive being written into a JSON string; frame 60
  // then puts an empty name in front of a real one.
  if (frame == 30) in.SetJoystickNames({"Pad \"One\"", "Pad Two"});
  if (frame == 60) in.SetJoystickNames({"", "Pad Two"});
  // Fires at 3, 20, 37 and so on. Odd frames type two characters, the second of them two bytes
  // long in UTF-8; even frames type a single ASCII letter.
  if (frame % 17 == 3) in.TypeText(frame % 2 ? "a\xC3\xA9" : "Z");
  // Changes the size away from the one in the header, so the playback cannot get by with the
  // header's screen alone.
  if (frame == 50) in.SetScreenSize(1280, 720);
  if (frame == 70) in.SetDpi(109.5f);
  // Finger 1 begins at 80, moves from 81 to 88 and ends at 89. Finger 2 joins at 85 as Stationary,
  // without a Began or an Ended, so the recorded list must keep phases as given and not derive
  // them.
  if (frame >= 80 && frame < 90) {
    Touch first;
    first.fingerId = 1;
    first.position = {pixel(rng), pixel(rng)};
    first.deltaPosition = {unit(rng), unit(rng)};
    first.phase = frame == 80 ? TouchPhase::Began : TouchPhase::Moved;
    std::vector<Touch> touches{first};
    if (frame == 89) touches[0].phase = TouchPhase::Ended;
    if (frame > 84) touches.push_back({2, {1, 2}, {0, 0}, TouchPhase::Stationary, 3});
    in.SetTouches(std::move(touches));
  }
  // An empty list is a change too: the playback must drop both touches here rather than carry on
  // with those of frame 89.
  if (frame == 90) in.SetTouches({});
}

// Records 100 scripted frames in one Runtime, which is destroyed at the end of the inner block,
// then plays the file in a second one. Script is not called during playback, so what is seen there
// has to come from the file.
TEST_F(Replay, APlaybackReproducesEveryFrameBitForBit) {
  constexpr int kFrames = 100;
  const fs::path file = Path("session.jsonl");
  std::vector<Seen> recorded;
  std::vector<double> durations;
  {
    auto source = std::make_unique<ManualClock>();
    // The recorder takes over the source clock and the Runtime takes over the recorder, so the
    // test keeps plain pointers to both: this one to move time, rec to hook the recorder into the
    // input system.
    ManualClock* clock = source.get();
    // A machine's clock is far from zero when the run starts (a day of uptime here), and the
    // replay's starts at zero: the durations alone must carry the run.
    clock->Advance(1.2345678901e-6);
    std::string error;
    auto recorder = InputRecorder::Open(file, kHeader, std::move(source), &error);
    ASSERT_TRUE(recorder) << error;
    InputRecorder* rec = recorder.get();
    RuntimeSettings settings;
    settings.seed = kHeader.seed;
    settings.clock = std::move(recorder);
    Runtime runtime(std::move(settings));
    ScriptedInput scripted;
    // Matches the header, whose screen is what a replay shows before its first frame.
    scripted.SetScreenSize(kHeader.screenWidth, kHeader.screenHeight);
    InputSystem& input = runtime.GetSystem<InputSystem>();
    input.SetBackend(&scripted);
    input.SetRecorder(rec);
    std::mt19937 rng(7);
    for (int frame = 0; frame < kFrames; ++frame) {
      double dt = 0.0;
      Script(frame, rng, scripted, dt);
      // Time moves before the frame runs, so the Runtime measures dt as the duration of this very
      // frame.
      clock->Advance(dt);
      runtime.Frame();
      recorded.push_back(Look(input));
      durations.push_back(dt);
    }
    EXPECT_EQ(rec->framesWritten(), static_cast<std::size_t>(kFrames));
    // scripted is declared after runtime and is therefore destroyed first; without this the input
    // system would be left pointing at a dead backend.
    input.SetBackend(nullptr);
  }
  // The recording clock must give the run the durations it measured (up to rounding).
  for (std::size_t i = 0; i < recorded.size(); ++i)
    EXPECT_NEAR(std::bit_cast<float>(recorded[i].deltaTime), std::min(durations[i], 1.0 / 3.0),
                1e-6)
        << "frame " << i;

  std::unique_ptr<InputReplay> replay = Load(file);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->header(), kHeader);
  EXPECT_EQ(replay->frameCount(), static_cast<std::size_t>(kFrames));
  std::size_t unfinished = 0;
  const std::vector<Seen> played = Play(std::move(replay), &unfinished);

  EXPECT_EQ(unfinished, static_cast<std::size_t>(kFrames - 1))
      << "finished() turns true right after the last frame, not before";
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(played.size(), recorded.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i].state, recorded[i].state) << "frame " << i;
    EXPECT_EQ(played[i].deltaTime, recorded[i].deltaTime) << "frame " << i;
    EXPECT_EQ(played[i].time, recorded[i].time) << "frame " << i;
    EXPECT_EQ(played[i].realtime, recorded[i].realtime) << "frame " << i;
    EXPECT_EQ(played[i].horizontal, recorded[i].horizontal) << "frame " << i;
    EXPECT_EQ(played[i].frameCount, recorded[i].frameCount) << "frame " << i;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The Runtime turns clock readings into every duration and timer, so a replay must hand it the
// recorded run's readings themselves. Differences of a few 1e-18 s vanish in Time's floats, so
// they are compared here, over many frames, with a source clock that starts just after zero
// as a steady clock does.
TEST_F(Replay, TheReplayClockGivesTheRecordedReadingsExactly) {
  constexpr int kFrames = 5000;
  const fs::path file = Path("clock.jsonl");
  std::vector<double> recorded;
  {
    auto source = std::make_unique<ManualClock>();
    ManualClock* clock = source.get();
    clock->Advance(1.2345678901e-6);
    std::string error;
    auto recorder = InputRecorder::Open(file, kHeader, std::move(source), &error);
    ASSERT_TRUE(recorder) << error;
    // With this reading the list holds 5001 values for 5000 frames, and the replay is asked for
    // them in the same order.
    recorded.push_back(recorder->Now());  // the Runtime's reading when it is created
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> duration(0.001, 0.05);
    for (int frame = 0; frame < kFrames; ++frame) {
      clock->Advance(duration(rng));
      recorded.push_back(recorder->Now());
      // Now() and then Append() is one frame: the reading comes first, then the line that stores
      // its duration. The state is the same each time, so the durations are what this test
      // exercises.
      recorder->Append(kHeader.InitialState());
    }
  }
  std::unique_ptr<InputReplay> replay = Load(file);
  ASSERT_TRUE(replay);
  int differing = 0;
  // Each Now() moves the replay on to its next reading, so it is called exactly once per entry.
  // Mismatches are counted rather than checked one by one, so a failure prints one number instead
  // of thousands of messages.
  for (double reading : recorded)
    if (std::bit_cast<std::uint64_t>(replay->Now()) != std::bit_cast<std::uint64_t>(reading))
      ++differing;
  EXPECT_EQ(differing, 0) << "of " << recorded.size() << " readings";
}

TEST_F(Replay, TheFileHoldsTheHeaderAndOnlyWhatChanged) {
  const fs::path file = Path("small.jsonl");
  {
    std::string error;
    // The step of 0.015625 s is 1/64, a power of two, so sums and differences of readings are
    // exact and each frame's dt is written with the same short digits.
    auto recorder =
        InputRecorder::Open(file, kHeader, std::make_unique<SteppedClock>(0.015625), &error);
    ASSERT_TRUE(recorder) << error;
    InputRecorder* rec = recorder.get();
    RuntimeSettings settings;
    settings.clock = std::move(recorder);
    Runtime runtime(std::move(settings));
    ScriptedInput scripted;
    scripted.SetScreenSize(800, 600);
    InputSystem& input = runtime.GetSystem<InputSystem>();
    input.SetBackend(&scripted);
    input.SetRecorder(rec);
    runtime.Frame();  // nothing happens
    scripted.PressKey(KeyCode::C);
    scripted.PressKey(KeyCode::R);
    // 0.1f is not exactly 0.1. Widened to double it is 0.10000000149011612, and that is the text
    // expected in the file, so reading it back gives the same float.
    scripted.SetMousePosition({10.0f, 0.1f});
    runtime.Frame();
    runtime.Frame();  // still held: nothing changed
    scripted.ReleaseKey(KeyCode::C);
    // Buttons are stored as a bit mask, so button 1 alone is 1 << 1, the 2 expected in the file.
    scripted.SetMouseButton(1, true);
    scripted.SetAxis("Joystick1 X", 0.5f);
    runtime.Frame();
    // A cleared axis is written as null, which keeps it apart from an axis that is set and rests
    // at 0.
    scripted.ClearAxis("Joystick1 X");
    runtime.Frame();
    // Every line is on disk as soon as its frame began: a crash keeps what was played.
    EXPECT_EQ(Lines(file).size(), 6u);
    input.SetBackend(nullptr);
  }
  // A changed field is written whole, not as a difference: releasing C while R is held gives
  // "keys":["R"]. A field that is absent means it stayed as it was, which is why the third frame
  // is just a dt.
  EXPECT_EQ(Lines(file),
            (std::vector<std::string>{
                R"({"blubbermere-replay":1,"seed":42,"scene":"lvl1","screen":[800,600],)"
                R"("device":"Desktop","platform":"LinuxPlayer"})",
                R"({"dt":0.015625})",
                R"({"dt":0.015625,"mouse":[10.0,0.10000000149011612],"keys":["C","R"]})",
                R"({"dt":0.015625})",
                R"({"dt":0.015625,"buttons":2,"keys":["R"],"axes":{"Joystick1 X":0.5}})",
                R"({"dt":0.015625,"axes":{"Joystick1 X":null}})",
            }));
}

TEST_F(Replay, AHeaderRoundTripsWhateverItHolds) {
  // The largest 64-bit seed, 2^64 - 1, has no exact double, so it survives only if it is written
  // and read as an integer. The scene name holds quotes, a backslash and a non-ASCII letter, which
  // test the escaping.
  const ReplayHeader header = {.seed = std::numeric_limits<std::uint64_t>::max(),
                               .scene = "Level \"7\" \xC3\xA9\\",
                               .screenWidth = 0,
                               .screenHeight = 65536,
                               .device = DeviceType::Handheld,
                               .platform = RuntimePlatform::IPhonePlayer};
  std::string error;
  // The recorder is a temporary that dies within this statement, which closes the file with
  // nothing but its header in it.
  ASSERT_TRUE(InputRecorder::Open(Path("h.jsonl"), header, nullptr, &error)) << error;
  std::unique_ptr<InputReplay> replay = Load(Path("h.jsonl"));
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->header(), header);
  EXPECT_EQ(replay->frameCount(), 0u);
  EXPECT_TRUE(replay->finished()) << "a recording without frames has nothing to play";
}

TEST_F(Replay, PastItsLastFrameTimeStandsStillAndNothingRepeats) {
  const fs::path file =
      Write("end.jsonl", kGoodHeader + "\n" +
                             R"({"dt":0.02,"keys":["C"],"text":"x","scroll":[0.0,1.0]})" + "\n");
  // The single frame mixes a held key with text and scroll, which belong to one frame, to show
  // what each does once the recording has run out.
  std::unique_ptr<InputReplay> replay = Load(file);
  ASSERT_TRUE(replay);
  InputReplay* r = replay.get();
  RuntimeSettings settings;
  settings.clock = std::move(replay);
  Runtime runtime(std::move(settings));
  runtime.GetSystem<InputSystem>().SetBackend(r);
  EXPECT_EQ(Screen::width(), 800) << "the header's screen, before the first frame";
  runtime.Frame();
  EXPECT_TRUE(r->finished());
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_EQ(Input::inputString(), "x");
  // This frame lies past the end. The key still reads as held because no line released it, but its
  // down edge, the text and the scroll must not come back.
  runtime.Frame();
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_TRUE(Input::GetKey(KeyCode::C));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero);
}

TEST_F(Replay, ARecordingThatCannotBeWrittenSaysWhichFile) {
  // The folder is not created, so opening the file for writing has to fail.
  const fs::path file = Path("no such folder") / "run.jsonl";
  std::string error;
  EXPECT_EQ(InputRecorder::Open(file, kHeader, nullptr, &error), nullptr);
  EXPECT_TRUE(error.starts_with(file.string() + ": cannot write the recording")) << error;
}

// ---- broken files

struct Broken {
  const char* what;
  std::string text;
  int line;
  // A fragment the message has to contain, not the whole message.
  std::string says;
};

std::vector<Broken> BrokenFiles() {
  const std::string h = kGoodHeader + "\n";
  const std::string f = kGoodFrame + "\n";
  // Invalid JSON gives two different messages. If a line break follows, the line is "not valid
  // JSON"; if the file ends inside it, it was "cut short". Limits are tried just outside or well
  // beyond the range: 128 is the first mask past 127, and 1e39 fits a double but exceeds the
  // largest float, about 3.4e38.
  return {
      {"an empty file", "", 1, "the file is empty"},
      {"bad JSON", h + f + "{\"dt\":0.02,\n" + f, 3, "not valid JSON"},
      {"no header", f + f, 1, "not a replay: the first line must be the header"},
      {"a header that is not an object", "[1]\n" + f, 1, "not a replay"},
      {"another version",
       R"({"blubbermere-replay":2,"seed":1,"scene":"a","screen":[1,1],"device":"Desktop","platform":"LinuxPlayer"})"
       "\n",
       1, "replay version 2 is not supported (this build reads version 1)"},
      {"a header without seed",
       R"({"blubbermere-replay":1,"scene":"a","screen":[1,1],"device":"Desktop","platform":"LinuxPlayer"})"
       "\n",
       1, "the header has no \"seed\""},
      {"a negative seed",
       R"({"blubbermere-replay":1,"seed":-1,"scene":"a","screen":[1,1],"device":"Desktop","platform":"LinuxPlayer"})"
       "\n",
       1, "\"seed\" must be a whole number"},
      {"an unknown device",
       R"({"blubbermere-replay":1,"seed":1,"scene":"a","screen":[1,1],"device":"Toaster","platform":"LinuxPlayer"})"
       "\n",
       1, "\"device\" names no DeviceType: \"Toaster\""},
      {"a header with a stray field",
       R"({"blubbermere-replay":1,"seed":1,"scene":"a","screen":[1,1],"device":"Desktop","platform":"LinuxPlayer","speed":2})"
       "\n",
       1, "unknown header field \"speed\""},
      {"a negative dt", h + f + "{\"dt\":-0.016}\n", 3,
       "\"dt\" must be a number of seconds, zero or more, not -0.016"},
      {"dt as text", h + "{\"dt\":\"0.02\"}\n", 2, "\"dt\" must be a number of seconds"},
      {"a missing dt", h + f + f + "{\"mouse\":[1,2]}\n", 4, "the frame has no \"dt\""},
      {"a frame that is not an object", h + "0.02\n", 2, "a frame must be a JSON object"},
      {"a truncated last line", h + f + f + "{\"dt\":0.02,\"mou", 4,
       "the last line is cut short (the recording stopped while writing it)"},
      {"a blank line", h + f + "\n" + f, 3, "empty line"},
      {"an unknown field", h + "{\"dt\":0.02,\"mouse_pos\":[1,2]}\n", 2,
       "unknown field \"mouse_pos\""},
      {"an unknown key", h + "{\"dt\":0.02,\"keys\":[\"C\",\"Jump\"]}\n", 2,
       "\"keys\" holds \"Jump\", which is no KeyCode name"},
      {"a mouse button out of range", h + "{\"dt\":0.02,\"buttons\":128}\n", 2,
       "\"buttons\" must be a whole number from 0 to 127"},
      {"a position with one number", h + "{\"dt\":0.02,\"mouse\":[1]}\n", 2,
       "\"mouse\" must be [x, y], two numbers"},
      {"a position beyond float", h + "{\"dt\":0.02,\"mouse\":[1e39,0]}\n", 2,
       "\"mouse\" is out of range"},
      {"a touch without phase",
       h + "{\"dt\":0.02,\"touches\":[{\"fingerId\":0,\"position\":[1,2],\"deltaPosition\":[0,0],"
           "\"tapCount\":1}]}\n",
       2, "touch 0: missing \"phase\""},
      {"an axis that is not a number", h + "{\"dt\":0.02,\"axes\":{\"Joystick1 X\":\"left\"}}\n", 2,
       "axis \"Joystick1 X\" must be a number"},
  };
}

TEST_F(Replay, ABrokenFileGivesOneMessageNamingFileAndLine) {
  for (const Broken& b : BrokenFiles()) {
    SCOPED_TRACE(b.what);
    // The same name is reused, and each Write truncates the file of the case before.
    const fs::path file = Write("broken.jsonl", b.text);
    std::string error;
    std::unique_ptr<InputReplay> replay;
    // Problems in the file have to come back as null plus a message; an exception from the parser
    // must not reach the caller.
    EXPECT_NO_THROW(replay = InputReplay::Load(file, &error));
    EXPECT_EQ(replay, nullptr);
    const std::string where = fmt::format("{}:{}: ", file.string(), b.line);
    EXPECT_TRUE(error.starts_with(where)) << error;
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
    // A parser's own message may span lines or quote the input, so this checks that what reaches
    // the caller is a single line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "the message goes to the caller, not the log";
}

TEST_F(Replay, AMissingFileIsNamed) {
  std::string error;
  EXPECT_EQ(InputReplay::Load(Path("nowhere.jsonl"), &error), nullptr);
  EXPECT_TRUE(error.starts_with(Path("nowhere.jsonl").string() + ": cannot read the replay"))
      << error;
}

TEST_F(Replay, ACompleteLastLineWithoutALineBreakIsFine) {
  // The file ends right after the closing brace. Unlike the line that is cut short, this one is
  // complete JSON and counts as the second frame. The "\r\n" endings also show that a carriage
  // return does not spoil a line.
  std::unique_ptr<InputReplay> replay =
      Load(Write("r.jsonl", kGoodHeader + "\r\n" + kGoodFrame + "\r\n" + kGoodFrame));
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->frameCount(), 2u);
}

}  // namespace
}  // namespace engine
