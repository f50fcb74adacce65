// The program run in-process, to look at the world it leaves.

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "app/Program.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/Screen.h"
#include "engine/io/AtomicFile.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/progress/SteamAchievementManager.h"

namespace engine {

// Pushes every ball towards the pointer while the primary button is held, with a random kick:
// the run depends on its input and its seed.
class Pusher : public Component {
  // BM_COMPONENT makes this a component type the engine knows, and the fixture's SetUp adds that
  // type to the registry before each test.
  BM_COMPONENT(Pusher, Component)
 public:
  // The bodies are collected once, so one created after Start is never pushed. The raw pointers
  // rely on these bodies living as long as this component steps.
  void Start() override { bodies = FindObjectsOfType<Rigidbody2D>(); }
  void FixedUpdate() override {
    // Counted before the button check, so steps with the button up count as well.
    ++steps;
    // With the button up no random numbers are drawn either, so the input decides how far the
    // random sequence has advanced at any step.
    if (!Input::GetMouseButton(0)) return;
    const Vector3 mouse = Input::mousePosition();
    // Maps screen pixels to a 12 by 12 box centred on the origin: a pointer at x = 0 gives -6, at
    // half the width 0, at the full width 6.
    const Vector2 target(mouse.x / Screen::width() * 12.0f - 6.0f,
                         mouse.y / Screen::height() * 12.0f - 6.0f);
    for (Rigidbody2D* body : bodies) {
      // Two draws per body per step, so the order of the bodies decides which of them gets which
      // numbers.
      const Vector2 kick(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
      // Normalizing makes the pull 4 however far the pointer is. The kick is at most about 1.41
      // long, so it bends the push but cannot reverse it.
      body->AddForce((target - body->position()).normalized() * 4.0f + kick);
    }
  }
  std::vector<Rigidbody2D*> bodies;
  // Static, so a test can read it without finding the component. It outlives a run, and a test
  // that needs the count of one run must zero it first.
  static inline int steps = 0;
};
void Pusher::Reflect(TypeBuilder<Pusher>&) {}

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and runs the whole program inside the test process.
// Static state therefore carries over between runs, and runs within one test share the same save
// folder.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentTypes::Add(ComponentTypeOf<Pusher>());
    // The process id and the test name keep tests running in parallel out of each other's folders.
    dir = fs::temp_directory_path() /
          ("bm_program_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that was killed may have left a folder of this name behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program with `args`; `inspect` sees the world after the last frame.
  int RunProgram(std::vector<std::string> args, std::function<void()> inspect = {}) {
    // What a test wants from the world must be copied out inside `inspect`. The error and summary
    // are kept in the fixture and replaced by the next call.
    app::test::ProgramRun run;
    run.args = std::move(args);
    run.persistentDir = dir / "save";
    run.afterLastFrame = std::move(inspect);
    const int code = run();
    lastError = run.error;
    lastSummary = run.summary;
    return code;
  }

  // A recording of `frames` frames of varied length in which the pointer sweeps the box with
  // the button held now and then (or never, with `idle`).
  fs::path Record(int frames, bool idle) {
    const fs::path file = dir / (idle ? "idle.replay" : "busy.replay");
    ReplayHeader header;
    // Busy and idle recordings share the seed, so only their input tells them apart.
    header.seed = 77;
    header.scene = "pile";
    auto source = std::make_unique<ManualClock>();
    // Taken before the move: the recorder owns the clock from then on, and this pointer is good
    // only while the recorder lives.
    ManualClock* clock = source.get();
    std::string error;
    auto recorder = InputRecorder::Open(file, header, std::move(source), &error);
    EXPECT_TRUE(recorder) << error;
    InputState state;
    recorder->Now();  // the runtime's first reading
    for (int i = 0; i < frames; ++i) {
      // Frames 0, 3, 6 and so on last 1/30 s, the others 1/60 s. For 1000 frames that is 334/30 +
      // 666/60, about 22.2 s. The clock moves before the reading, so that reading includes this
      // frame's length.
      clock->Advance(i % 3 == 0 ? 1.0 / 30.0 : 1.0 / 60.0);
      recorder->Now();
      // The remainder keeps the pointer on the screen, and the different strides make it sweep
      // both axes at different rates.
      state.mousePosition = Vector2(static_cast<float>((i * 7) % state.screenWidth),
                                    static_cast<float>((i * 3) % state.screenHeight));
      // Held for frames 0 to 99, released for 100 to 199, held again from 200. Of 1000 frames the
      // last hundred are released.
      state.mouseButtons = (!idle && (i / 100) % 2 == 0) ? 1u : 0u;
      recorder->Append(state);
    }
    return file;
  }

  fs::path dir;
  std::string lastError;
  std::string lastSummary;
};

// Three words per body: x, y and rotation. Comparing bits is stricter than comparing floats, since
// 0.0 and -0.0 differ here. The result also depends on the order in which the bodies are found.
std::vector<std::uint32_t> PositionBits() {
  std::vector<std::uint32_t> bits;
  for (Rigidbody2D* body : FindObjectsOfType<Rigidbody2D>()) {
    const Vector2 p = body->position();
    bits.push_back(std::bit_cast<std::uint32_t>(p.x));
    bits.push_back(std::bit_cast<std::uint32_t>(p.y));
    bits.push_back(std::bit_cast<std::uint32_t>(body->rotation()));
  }
  return bits;
}

TEST_F(ProgramTest, TheSameRecordingAndSeedGiveBitIdenticalPositions) {
  const std::string content = std::string(BM_TEST_FIXTURES) + "/replay_content";
  const fs::path busy = Record(1000, false);
  std::vector<std::uint32_t> first, second, idle;
  int steps = 0;
  Pusher::steps = 0;
  ASSERT_EQ(RunProgram({"--headless", "--content", content, "--replay", busy.string()},
                       [&] {
                         first = PositionBits();
                         // Read inside the callback because the later runs go on adding to the
                         // same counter.
                         steps = Pusher::steps;
                       }),
            0)
      << lastError;
  ASSERT_EQ(RunProgram({"--headless", "--content", content, "--replay", busy.string()},
                       [&] { second = PositionBits(); }),
            0);
  ASSERT_EQ(
      RunProgram({"--headless", "--content", content, "--replay", Record(1000, true).string()},
                 [&] { idle = PositionBits(); }),
      0);
  // The recording lasts about 22.2 s, so this holds for any fixed step up to about 22 ms.
  EXPECT_GE(steps, 1000) << "1000 frames of 1/60 and 1/30 s hold more than 1000 fixed steps";
  // 120 bodies with three words each. It also stops two empty lists from passing as equal.
  ASSERT_EQ(first.size(), 120u * 3);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, idle) << "the recorded input must matter, or the test shows nothing";
}

TEST_F(ProgramTest, TheServicesTemplateLivesBeforeAndAcrossTheFirstScene) {
  const std::string content = std::string(BM_TEST_FIXTURES) + "/app_content";
  bool found = false;
  std::string sceneOfServices;
  ASSERT_EQ(RunProgram({"--headless", "--content", content, "--frames", "3"},
                       [&] {
                         GameObject* services = GameObject::Find("Services");
                         found = services && services->transform()->Find("Loader");
                         // The scene's name is the evidence that the object is kept apart from the
                         // loaded scene.
                         if (services) sceneOfServices = services->scene().name();
                       }),
            0)
      << lastError;
  EXPECT_TRUE(found);
  EXPECT_EQ(sceneOfServices, "DontDestroyOnLoad");
}

TEST_F(ProgramTest, TheGamesServicesStartWithTheFirstScene) {
  struct Case {
    const char* achievements;
    bool managerKept;
  };
  for (const Case c : {Case{"none", false}, Case{"local", true}}) {
    bool manager = false, loaded = false;
    ASSERT_EQ(RunProgram({"--headless", "--frames", "3", "--achievements", c.achievements},
                         [&] {
                           manager = static_cast<bool>(game::SteamAchievementManager::it.get());
                           loaded = !game::PlayerDataLoader::playerDataPath.get().empty();
                         }),
              0)
        << lastError;
    EXPECT_EQ(manager, c.managerKept) << c.achievements;
    EXPECT_TRUE(loaded) << "the player data is loaded before the first scene plays";
  }
}

TEST_F(ProgramTest, ACampaignLevelStartedByNameIsTheCampaignsCurrentEntry) {
  struct Case {
    const char* scene;
    int index;
  };
  for (const Case c : {Case{"lvl3", 3}, Case{"sandbox", 0}}) {
    // Neither case expects -1, so a callback that never ran cannot pass.
    int index = -1;
    ASSERT_EQ(RunProgram({"--headless", "--frames", "2", "--scene", c.scene},
                         [&] { index = game::LvlOrder::CurrentLevel.get(); }),
              0)
        << lastError;
    EXPECT_EQ(index, c.index) << c.scene;
  }
}

TEST_F(ProgramTest, AStartedLevelIsLookedUpInThePlayersOwnCampaign) {
  // The player's own table holds lvl3 at index 1, not at 3 as the built-in one does.
  game::PlayerData data;
  data.Stage1Levels = std::make_shared<game::LevelList>(game::LevelList{
      std::make_shared<game::LevelData>(true, "lvl2", "The Biggly Wall"),
      std::make_shared<game::LevelData>(true, "lvl3", "Shift your Perspective"),
      std::make_shared<game::LevelData>(false, "lvl4", "Mind the Gap"),
  });
  data.Settings = std::make_shared<game::Settings>();
  fs::create_directories(dir / "save");
  // Write returns an error value, so false means success. The table must be on disk before the
  // program starts.
  ASSERT_FALSE(
      AtomicFile::Write(dir / "save" / "playerdata.fat", game::PlayerDataFile::Encode(data)));

  // A replay of lvl3, a few idle frames long.
  const fs::path replay = dir / "lvl3.replay";
  {
    // The enclosing block destroys the recorder before any run opens the replay.
    ReplayHeader header;
    header.seed = 5;
    header.scene = "lvl3";
    auto source = std::make_unique<ManualClock>();
    ManualClock* clock = source.get();
    std::string error;
    auto recorder = InputRecorder::Open(replay, header, std::move(source), &error);
    ASSERT_TRUE(recorder) << error;
    recorder->Now();
    for (int i = 0; i < 3; ++i) {
      clock->Advance(1.0 / 60.0);
      recorder->Now();
      recorder->Append(InputState{});
    }
  }
  // The level is named once on the command line and once only by the replay's header; both must
  // lead to the same lookup.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--frames", "2", "--scene", "lvl3"},
        std::vector<std::string>{"--headless", "--replay", replay.string()}}) {
    SCOPED_TRACE(args.back());
    int index = -1;
    ASSERT_EQ(RunProgram(args, [&] { index = game::LvlOrder::CurrentLevel.get(); }), 0)
        << lastError;
    EXPECT_EQ(index, 1);
  }
}

TEST_F(ProgramTest, TheClosingLineSaysWhenThereIsNoLogFile) {
  ASSERT_EQ(RunProgram({"--headless", "--frames", "1", "--content",
                        std::string(BM_TEST_FIXTURES) + "/app_content"}),
            0)
      << lastError;
  EXPECT_NE(lastSummary.find("; the log is " + (dir / "save" / "blubbermere.log").string()),
            std::string::npos)
      << lastSummary;

  // A file where the log's folder would be: the log cannot be made.
  ASSERT_FALSE(AtomicFile::Write(dir / "blocker", std::vector<std::uint8_t>{1}));
  // The parent of this path is a regular file, so nothing can be created under it. The run must
  // still exit with 0.
  const fs::path nowhere = dir / "blocker" / "run.log";
  ASSERT_EQ(RunProgram({"--headless", "--frames", "1", "--content",
                        std::string(BM_TEST_FIXTURES) + "/app_content", "--log", nowhere.string()}),
            0)
      << lastError;
  EXPECT_NE(
      lastSummary.find("; there is no log file (" + nowhere.string() + " could not be created)"),
      std::string::npos)
      << lastSummary;
  EXPECT_EQ(lastSummary.find("the log is"), std::string::npos) << lastSummary;
}

TEST_F(ProgramTest, TheFrameTimeLogHasALinePerFrameWithItsSceneAndItsLoads) {
  const std::string content = std::string(BM_TEST_FIXTURES) + "/app_content";
  const fs::path log = dir / "frames.txt";
  // Used directly because RunProgram offers no hook before a frame.
  app::test::ProgramRun run;
  run.args = {"--headless", "--content", content,         "--scene",   "plain",
              "--frames",   "4",         "--frame-times", log.string()};
  run.persistentDir = dir / "save";
  run.beforeFrame = [](std::int64_t frame) {
    // Loading the scene that is already active leaves the scene column unchanged, so only the
    // loaded column can show it, and only on frame 2.
    if (frame == 2) SceneManager::LoadSceneAsync("plain");
  };
  ASSERT_EQ(run(), 0) << run.error;

  std::ifstream in(log);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "# frame ms scene loaded");
  for (int frame = 0; frame < 4; ++frame) {
    int number = -1;
    double ms = -1.0;
    std::string scene, loaded;
    // Reading by words works because a frame without a load writes "-", which keeps four words on
    // each line.
    ASSERT_TRUE(in >> number >> ms >> scene >> loaded) << "frame " << frame;
    EXPECT_EQ(number, frame);
    EXPECT_GE(ms, 0.0);
    EXPECT_EQ(scene, "plain");
    EXPECT_EQ(loaded, frame == 2 ? "plain" : "-") << "frame " << frame;
  }
  std::string rest;
  EXPECT_FALSE(in >> rest) << "one line per frame";

  // The folders do not exist, and unlike a log that cannot be made, this must fail the run.
  EXPECT_NE(RunProgram({"--headless", "--content", content, "--frames", "1", "--frame-times",
                        (dir / "no" / "such" / "folder" / "frames.txt").string()}),
            0);
  EXPECT_NE(lastError.find("cannot write the frame times"), std::string::npos) << lastError;
}

}  // namespace
}  // namespace engine
