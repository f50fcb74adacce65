#include "app/Program.h"

#include <unistd.h>
#include <cstdlib>
#include <iostream>
#include <random>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/core/Application.h"
#include "engine/core/ContentError.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/AchievementsSystem.h"
#include "engine/platform/LocalAchievements.h"
#include "engine/scenefile/Content.h"
#include "game/GameTypes.h"

namespace app {
namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

fs::path ProgramDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

void RegisterTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  game::RegisterGameTypes();
}

// The message of a failed run: one line, prefixed with the program's name.
int Fail(std::ostream& err, const std::string& message, int code = 1) {
  err << "blubbermere: " << message << "\n";
  return code;
}

}  // namespace

fs::path DefaultContentDir() {
  const fs::path beside = ProgramDir() / "content";
  std::error_code ec;
  if (fs::exists(beside / "project.yaml", ec)) return beside;
  return BM_CONTENT_DIR;
}

fs::path DefaultGeneratedContentDir() {
  const fs::path beside = ProgramDir() / "content";
  std::error_code ec;
  if (fs::exists(beside / "project.yaml", ec)) return beside;  // an installed game: one folder
  return BM_GENERATED_CONTENT_DIR;
}

fs::path DefaultPersistentDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "blubbermere";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "blubbermere";
  return fs::current_path() / "blubbermere-data";
}

fs::path DefaultDataDir() {
  return ProgramDir() / "data";
}

Program::Program() = default;
Program::~Program() = default;

std::optional<int> Program::ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                             std::ostream& err) {
  CLI::App cli("Blubbermere: steer a crowd of fat dudes with burgers and apples.", "blubbermere");
  cli.add_option("--scene", options_.scene, "Scene to start with (default: the project's)");
  cli.add_flag("--headless", options_.headless, "Run without a window");
  cli.add_option("--frames", options_.frames, "Stop after N frames");
  cli.add_option("--seed", options_.seed, "Random seed of the run (default: a fresh one)");
  cli.add_option("--record", options_.record, "Write the run's input to FILE");
  cli.add_option("--replay", options_.replay, "Play the input recorded in FILE");
  cli.add_option("--data-dir", options_.dataDir, "The game's data folder (custom levels)");
  cli.add_option("--persistent-dir", options_.persistentDir, "Folder of the saves and the log");
  cli.add_option("--log", options_.logFile, "Write the log to FILE");
  cli.add_option("--content", options_.contentDir, "Content folder to read instead of the game's");
  cli.add_option("--achievements", options_.achievements,
                 "Achievements service: none (no platform client) or local (a file in the "
                 "persistent folder)")
      ->check(CLI::IsMember({"none", "local"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(err, fmt::format("{} (see --help)", e.what()), 2);
  }
  if (options_.frames && *options_.frames < 0)
    return Fail(err, "--frames takes a number of frames, 0 or more (see --help)", 2);
  if (!options_.replay.empty() && !options_.record.empty())
    return Fail(err, "--replay and --record cannot be used together (see --help)", 2);
  if (!options_.replay.empty() && (options_.seed || !options_.scene.empty()))
    return Fail(err, "--replay takes its scene and seed from the recording (see --help)", 2);
  return std::nullopt;
}

int Program::Run(std::ostream& err) {
  const fs::path contentDir =
      options_.contentDir.empty() ? DefaultContentDir() : fs::path(options_.contentDir);
  const fs::path persistentDir =
      options_.persistentDir.empty() ? DefaultPersistentDir() : fs::path(options_.persistentDir);
  const fs::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : fs::path(options_.dataDir);

  if (!options_.headless) return Fail(err, "this build has no window yet; run it with --headless");

  std::error_code ec;
  fs::create_directories(persistentDir, ec);
  if (ec)
    return Fail(err, fmt::format("cannot create {}: {}", persistentDir.string(), ec.message()));
  const fs::path logFile =
      options_.logFile.empty() ? persistentDir / "blubbermere.log" : fs::path(options_.logFile);
  // Start-up problems are reported once, on `err`; the log file keeps every line.
  Log::SetConsole(false);
  Log::AddFile(logFile);
  struct LogReset {
    ~LogReset() {
      Log::CloseFiles();
      Log::SetConsole(true);
    }
  } logReset;

  RuntimeSettings settings;
  settings.contentPath = contentDir;
  settings.generatedContentPath = DefaultGeneratedContentDir();
  settings.dataPath = dataDir;
  settings.persistentDataPath = persistentDir;
  settings.handleSignals = true;

  std::unique_ptr<InputReplay> replay;
  InputReplay* replaying = nullptr;
  InputRecorder* recording = nullptr;
  std::string scene = options_.scene;
  if (!options_.replay.empty()) {
    std::string error;
    replay = InputReplay::Load(options_.replay, &error);
    if (!replay) return Fail(err, error);
    replaying = replay.get();
    settings.seed = replaying->header().seed;
    scene = replaying->header().scene;
    settings.clock = std::move(replay);
  } else {
    settings.seed = options_.seed ? *options_.seed : std::random_device{}();
  }

  if (!settings.clock) settings.clock = std::make_unique<SteppedClock>(kHeadlessFrame);

  RegisterTypes();
  ScriptedInput idle;
  auto runtime = std::make_unique<Runtime>(std::move(settings));
  try {
    scenefile::Content::Register(contentDir);
    scenefile::Content::RegisterRecordAssets<PhysicsMaterial2D>(contentDir / "physics_materials");
  } catch (const ContentError& e) {
    return Fail(err, e.what());
  }
  if (scene.empty()) scene = ProjectSettings::startScene();
  if (scene.empty()) return Fail(err, "no --scene given and project.yaml names no startScene");
  if (!SceneManager::Exists(scene)) {
    std::string known;
    for (const std::string& name : SceneManager::Names())
      known += (known.empty() ? "" : ", ") + name;
    return Fail(err, fmt::format("no scene named '{}' (the scenes are: {})", scene, known));
  }

  if (!options_.record.empty()) {
    ReplayHeader header;
    header.seed = Random::runSeed();
    header.scene = scene;
    std::string error;
    auto recorder = InputRecorder::Open(options_.record, header,
                                        std::make_unique<SteppedClock>(kHeadlessFrame), &error);
    if (!recorder) return Fail(err, error);
    recording = recorder.get();
    runtime->ReplaceClock(std::move(recorder));
  }

  auto& input = runtime->GetSystem<InputSystem>();
  input.SetBackend(replaying ? static_cast<InputBackend*>(replaying) : &idle);
  if (recording) input.SetRecorder(recording);
  if (options_.achievements == "local")
    runtime->GetSystem<AchievementsSystem>().SetService(
        std::make_unique<LocalAchievements>(persistentDir / "achievements.json"));
  Log::Info(fmt::format("Random seed: {}", Random::runSeed()));

  // The objects that live for the whole run, whatever scene it starts with.
  if (Templates::Has("services")) {
    std::string error;
    Template services = Template::Find("services", error);
    if (!services) return Fail(err, error);
    GameObject* instance = Instantiate(services);
    instance->set_name(services.root()->name());
    DontDestroyOnLoad(instance);
  }

  auto load = SceneManager::LoadSceneAsync(scene);
  if (load->failed()) return Fail(err, load->error());
  Log::SetConsole(true);
  Log::SetConsoleLevel(LogLevel::Warning);

  std::int64_t frame = 0;
  for (;; ++frame) {
    if (options_.frames && frame >= *options_.frames) break;
    if (replaying && replaying->finished()) break;
    if (runtime->quitRequested()) break;
    runtime->Frame();
  }
  if (afterLastFrame) afterLastFrame();
  summary_ = fmt::format("Ran '{}' headless for {} frames, {:.2f} s of game time; the log is {}",
                         scene, frame, Time::timeAsDouble(), logFile.string());
  Log::Info(summary_);
  runtime->Quit();
  input.SetBackend(nullptr);
  runtime.reset();
  return 0;
}

int Main(int argc, char** argv) {
  Program program;
  if (auto code = program.ParseCommandLine(argc, argv, std::cout, std::cerr)) return *code;
  const int code = program.Run(std::cerr);
  if (code == 0) std::cout << program.summary() << "\n";
  return code;
}

}  // namespace app
