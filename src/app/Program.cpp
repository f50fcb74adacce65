#include "app/Program.h"

#include <unistd.h>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <SDL.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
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
#include "engine/input/SdlInput.h"
#include "engine/net/HttpsClient.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/AchievementsSystem.h"
#include "engine/platform/LocalAchievements.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Window.h"
#include "engine/scenefile/Content.h"
#include "engine/ui/UITypes.h"
#include "game/GameTypes.h"
#include "game/accounts/UserSession.h"
#include "game/accounts/WebShop.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/vantor/VantorPlugin.h"

namespace app {
namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr double kFixedFrame = 1.0 / 60.0;

// Follows Linux's link to the running executable, so the result does not depend on where the
// program was started; the working directory stands in when the link cannot be read.
fs::path ProgramDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

void RegisterTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUITypes();
  RegisterAudioTypes();
  game::RegisterGameTypes();
}

// The content folder and the loaders of every asset kind; a new Runtime forgets the loaders.
void RegisterAssets(const fs::path& contentDir) {
  scenefile::Content::Register(contentDir);
  scenefile::Content::RegisterRecordAssets<PhysicsMaterial2D>(contentDir / "physics_materials");
  RegisterRenderAssets();
  RegisterAudioAssets();
}

// The linker client that the services bring, pointed elsewhere or kept quiet. A recording holds
// no linker values, so a replay plays without the linker unless one is named.
void ConfigureLinker(GameObject& services, const Options& options) {
  auto* plugin = services.GetComponentInChildren<game::vantor::VantorPlugin>(true);
  if (!plugin) return;
  if (options.linker == "off" || (options.linker.empty() && !options.replay.empty())) {
    plugin->connectToLinker = false;
    return;
  }
  std::string error;
  if (const auto address = game::vantor::LinkerAddress::Parse(options.linker, error)) {
    plugin->linker_ip = address->ip;
    plugin->linker_tcp_port = address->port;
  }
}

// The account server and the shop page, given to the services that use them.
void ConfigureWeb(GameObject& services, const Options& options) {
  if (auto* session = services.GetComponentInChildren<game::UserSession>(true)) {
    std::string url = options.accountServer;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!url.empty()) session->serverUrl = url;
    if (!options.accountCa.empty()) session->trustedCaFile = options.accountCa;
  }
  if (auto* shop = services.GetComponentInChildren<game::WebShop>(true))
    if (!options.shopUrl.empty()) shop->shopUrl = options.shopUrl;
}

// The message of a failed run: one line, prefixed with the program's name.
int Fail(std::ostream& err, const std::string& message, int code = 1) {
  err << "blubbermere: " << message << "\n";
  return code;
}

}  // namespace

// A content folder counts only if it holds project.yaml. The error_code overload makes a path that
// cannot be examined count as absent instead of throwing.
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

// A variable that is set but empty is treated as unset. With XDG_DATA_HOME=/d the result is
// /d/blubbermere; with neither variable the folder lies under the working directory.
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
  // Read as text: CLI11 would wrap "-1" round to the largest seed.
  std::string seed;
  cli.add_option("--seed", seed,
                 "Random seed of the run (default: a fresh one, or a replay's own)");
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
  std::string size;
  cli.add_option("--size", size, "Window size in pixels, WxH (default 1280x720)");
  cli.add_flag("--fullscreen", options_.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
  cli.add_option("--screenshot", options_.screenshot,
                 "Write the frame after --frames N frames to FILE.png, then exit");
  cli.add_option("--linker", options_.linker,
                 "The exercise controllers' linker program: HOST:PORT (default 127.0.0.1:20666), "
                 "or off to keep the client quiet");
  cli.add_option("--account-server", options_.accountServer,
                 "The game's web server for accounts, an https:// address (default: none, "
                 "accounts are not set up)");
  cli.add_option("--account-ca", options_.accountCa,
                 "PEM file of the certificate authorities to check the account server against "
                 "instead of the system's");
  cli.add_option("--shop-url", options_.shopUrl,
                 "The shop page opened in the browser, an https:// address (default: none)");
  cli.add_option("--frame-times", options_.frameTimes,
                 "Write each frame's wall-clock milliseconds, its scene and the scenes it loaded "
                 "to FILE");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(err, fmt::format("{} (see --help)", e.what()), 2);
  }
  if (!seed.empty()) {
    std::uint64_t value = 0;
    const char* end = seed.data() + seed.size();
    const auto [stop, ec] = std::from_chars(seed.data(), end, value);
    if (ec != std::errc() || stop != end)
      return Fail(err,
                  fmt::format("--seed takes a whole number from 0 to {}, not '{}' (see --help)",
                              UINT64_MAX, seed),
                  2);
    options_.seed = value;
  }
  if (!options_.contentDir.empty()) {
    std::error_code ec;
    if (!fs::exists(options_.contentDir, ec))
      return Fail(err, fmt::format("--content: the folder {} does not exist", options_.contentDir),
                  2);
    if (!fs::is_directory(options_.contentDir, ec))
      return Fail(err, fmt::format("--content: {} is not a folder", options_.contentDir), 2);
  }
  if (!size.empty()) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
        w < 64 || h < 64 || w > 16384 || h > 16384)
      return Fail(err, fmt::format("--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not '{}'"
                                   " (see --help)",
                                   size),
                  2);
    options_.width = w;
    options_.height = h;
  }
  if (!options_.screenshot.empty() && !options_.frames)
    return Fail(err, "--screenshot needs --frames N: the picture is taken after N frames", 2);
  if (!options_.screenshot.empty() && options_.headless)
    return Fail(err, "--screenshot needs the window; it cannot be taken with --headless", 2);
  if (!options_.linker.empty() && options_.linker != "off") {
    std::string error;
    if (!game::vantor::LinkerAddress::Parse(options_.linker, error))
      return Fail(err, fmt::format("--linker {} (see --help)", error), 2);
  }
  for (const auto& [option, url] : {std::pair{"--account-server", &options_.accountServer},
                                    std::pair{"--shop-url", &options_.shopUrl}}) {
    std::string error;
    if (!url->empty() && !HttpsClient::IsHttpsUrl(*url, error))
      return Fail(err, fmt::format("{}: {} (see --help)", option, error), 2);
  }
  if (!options_.accountCa.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(options_.accountCa, ec))
      return Fail(err, fmt::format("--account-ca: {} is not a file", options_.accountCa), 2);
  }
  if (options_.frames && *options_.frames < 0)
    return Fail(err, "--frames takes a number of frames, 0 or more (see --help)", 2);
  if (!options_.replay.empty() && !options_.record.empty())
    return Fail(err, "--replay and --record cannot be used together (see --help)", 2);
  if (!options_.replay.empty() && !options_.scene.empty())
    return Fail(err, "--replay takes its scene from the recording (see --help)", 2);
  return std::nullopt;
}

namespace {

// Everything one run holds, torn down in the reverse order of making it.
struct Session {
  std::unique_ptr<Window> window;  // null in headless runs
  std::unique_ptr<SdlInput> sdlInput;
  // The input backend of a run with neither window nor replay. It is declared before the runtime,
  // so it outlives it.
  ScriptedInput idle;
  std::unique_ptr<Runtime> runtime;
  // Not owned: the object belongs to the runtime as its clock, so this pointer must not be used
  // once the runtime is gone. The same holds for the recorder below.
  InputReplay* replaying = nullptr;
  InputRecorder* recording = nullptr;

  ~Session() {
    if (runtime) {
      // The backend may be the replay, which dies with the runtime's clock, or one of this
      // struct's members; detaching it first leaves the input system no pointer to a dead object
      // during teardown.
      if (auto* input = runtime->FindSystem<InputSystem>()) input->SetBackend(nullptr);
      runtime.reset();
    }
    sdlInput.reset();
    // Last, because the GL backend was created on this window.
    window.reset();
  }
};

// The window's events: the close button and signals end the run through the quit path, F11
// and Alt+Enter switch fullscreen, the rest is input (unless a replay plays the input).
void PumpWindowEvents(Session& s) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) s.runtime->RequestQuit();
    if (s.window->HandleEvent(e)) s.sdlInput->SetScreenSize(s.window->width(), s.window->height());
    if (s.window->closeRequested()) s.runtime->RequestQuit();
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F11 ||
         (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
      s.window->ToggleFullscreen();
      continue;
    }
    if (!s.replaying) s.sdlInput->HandleEvent(e);
  }
  // A size that changed without an event (back from fullscreen) is the screen's all the same.
  if (s.window->SyncSize()) s.sdlInput->SetScreenSize(s.window->width(), s.window->height());
}

// The wall-clock time of every frame, for finding the frames a player would see stutter: one
// line each, "frame milliseconds scene", and the scenes that finished loading in that frame.
class FrameTimeLog {
 public:
  bool Open(const fs::path& file) {
    out_.open(file, std::ios::trunc);
    if (!out_) return false;
    out_ << "# frame ms scene loaded\n";
    token_ = SceneManager::sceneLoaded().Add([this](Scene scene, LoadSceneMode) {
      loaded_ += (loaded_.empty() ? "" : ",") + scene.name();
    });
    return true;
  }
  // Before the runtime quits: the handler belongs to its scene manager.
  void Close() {
    if (!out_.is_open()) return;
    SceneManager::sceneLoaded().Remove(token_);
    out_.close();
  }
  bool open() const { return out_.is_open(); }

  void Write(std::int64_t frame, double milliseconds) {
    out_ << fmt::format("{} {:.3f} {} {}\n", frame, milliseconds,
                        SceneManager::GetActiveScene().name(), loaded_.empty() ? "-" : loaded_);
    loaded_.clear();
  }

 private:
  std::ofstream out_;
  ListenerToken token_{};
  std::string loaded_;
};

}  // namespace

int Program::Run(std::ostream& err) {
  const fs::path contentDir =
      options_.contentDir.empty() ? DefaultContentDir() : fs::path(options_.contentDir);
  const fs::path persistentDir =
      options_.persistentDir.empty() ? DefaultPersistentDir() : fs::path(options_.persistentDir);
  const fs::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : fs::path(options_.dataDir);

  std::error_code ec;
  fs::create_directories(persistentDir, ec);
  if (ec)
    return Fail(err, fmt::format("cannot create {}: {}", persistentDir.string(), ec.message()));
  const fs::path logFile =
      options_.logFile.empty() ? persistentDir / "blubbermere.log" : fs::path(options_.logFile);
  // Start-up problems are reported once, on `err`; the log file keeps every line.
  Log::SetConsole(false);
  const bool logged = Log::AddFile(logFile);
  struct LogReset {
    ~LogReset() {
      Log::CloseFiles();
      Log::SetConsole(true);
    }
  } logReset;

  Session s;
  if (!options_.headless) {
    WindowSettings window;
    window.width = options_.width;
    window.height = options_.height;
    window.fullscreen = options_.fullscreen;
    std::string error;
    s.window = Window::Open(window, &error);
    if (!s.window) return Fail(err, error);
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.sdlInput = std::make_unique<SdlInput>();
    s.sdlInput->SetScreenSize(s.window->width(), s.window->height());
  }

  RuntimeSettings settings;
  settings.contentPath = contentDir;
  settings.generatedContentPath = DefaultGeneratedContentDir();
  settings.dataPath = dataDir;
  settings.persistentDataPath = persistentDir;
  settings.handleSignals = true;

  std::string scene = options_.scene;
  if (!options_.replay.empty()) {
    std::string error;
    std::unique_ptr<InputReplay> replay = InputReplay::Load(options_.replay, &error);
    if (!replay) return Fail(err, error);
    s.replaying = replay.get();
    // Another seed replays the same input into a different run: what a solution's margin is
    // measured with.
    settings.seed = options_.seed ? *options_.seed : s.replaying->header().seed;
    scene = s.replaying->header().scene;
    settings.clock = std::move(replay);
  } else {
    settings.seed = options_.seed ? *options_.seed : std::random_device{}();
  }
  // A headless frame lasts exactly 1/60 s of game time, and so does a frame of a screenshot
  // run, so that the same run takes the same picture; a window's frames last what they last.
  auto frameClock = [&]() -> std::unique_ptr<Clock> {
    if (s.window && options_.screenshot.empty()) return std::make_unique<SteadyClock>();
    return std::make_unique<SteppedClock>(kFixedFrame);
  };
  if (!settings.clock) settings.clock = frameClock();

  RegisterTypes();
  s.runtime = std::make_unique<Runtime>(std::move(settings));
  try {
    RegisterAssets(contentDir);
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
    if (s.window) {
      header.screenWidth = s.window->width();
      header.screenHeight = s.window->height();
    }
    std::string error;
    auto recorder = InputRecorder::Open(options_.record, header, frameClock(), &error);
    if (!recorder) return Fail(err, error);
    s.recording = recorder.get();
    s.runtime->ReplaceClock(std::move(recorder));
  }

  auto& input = s.runtime->GetSystem<InputSystem>();
  if (s.replaying)
    input.SetBackend(s.replaying);
  else if (s.sdlInput)
    input.SetBackend(s.sdlInput.get());
  else
    input.SetBackend(&s.idle);
  if (s.recording) input.SetRecorder(s.recording);

  if (s.window) {
    std::string error;
    std::unique_ptr<GLRenderBackend> gl = GLRenderBackend::Create(*s.window, &error);
    if (!gl) return Fail(err, error);
    RenderSystem::Get().SetBackend(std::move(gl));
    // Recorded runs and replays stay silent on the device only when headless: with a window
    // the player hears the game. What the game sees of sound runs on the engine's clock.
    AudioSystem::Get().UseDevice();
  }
  if (options_.achievements == "local")
    s.runtime->GetSystem<AchievementsSystem>().SetService(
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
    ConfigureLinker(*instance, options_);
    ConfigureWeb(*instance, options_);
  }

  // A campaign level started here rather than by the level loader still wins as the campaign's
  // own entry: its win unlocks the entry after it. The entry is looked up in the player's own
  // campaign, which the loader among the services would read only once the first frame runs.
  game::PlayerDataLoader::LoadPlayerData();
  game::LvlOrder::EnterSceneDirectly(scene);
  auto load = SceneManager::LoadSceneAsync(scene);
  if (load->failed()) return Fail(err, load->error());
  // The first scene is drawn once while the program starts, as a loading screen would be, so
  // that its first frame does not build every program, upload every texture and meet the
  // window for the first time.
  RenderSystem::Get().Prewarm();
  Log::SetConsole(true);
  Log::SetConsoleLevel(LogLevel::Warning);

  FrameTimeLog frameTimes;
  if (!options_.frameTimes.empty() && !frameTimes.Open(options_.frameTimes))
    return Fail(err, fmt::format("cannot write the frame times to {}", options_.frameTimes));

  std::int64_t frame = 0;
  for (;; ++frame) {
    if (options_.frames && frame >= *options_.frames) break;
    if (s.replaying && s.replaying->finished()) break;
    if (s.window) PumpWindowEvents(s);
    if (s.runtime->quitRequested()) break;
    if (beforeFrame) beforeFrame(frame);
    // The picture of the last frame asked for.
    if (!options_.screenshot.empty() && frame + 1 == *options_.frames)
      RenderSystem::Get().RequestScreenshot(options_.screenshot);
    const auto started = std::chrono::steady_clock::now();
    s.runtime->Frame();
    if (frameTimes.open())
      frameTimes.Write(frame, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count());
  }
  frameTimes.Close();
  if (afterLastFrame) afterLastFrame();
  summary_ =
      fmt::format("Ran '{}'{} for {} frames, {:.2f} s of game time; {}", scene,
                  s.window ? "" : " headless", frame, Time::timeAsDouble(),
                  logged ? "the log is " + logFile.string()
                         : "there is no log file (" + logFile.string() + " could not be created)");
  Log::Info(summary_);
  s.runtime->Quit();

  if (!options_.screenshot.empty()) {
    const auto& shot = RenderSystem::Get().lastScreenshot();
    if (!shot || !shot->ok)
      return Fail(err, fmt::format("the screenshot {} was not written: {}", options_.screenshot,
                                   shot ? shot->error : "the run ended before its last frame"));
    summary_ += "; the screenshot is " + options_.screenshot;
  }
  return 0;
}

int Main(int argc, char** argv) {
  Program program;
  // Tests whether a code is present, not its value: --help returns an optional holding 0, which
  // still ends the program here.
  if (auto code = program.ParseCommandLine(argc, argv, std::cout, std::cerr)) return *code;
  const int code = program.Run(std::cerr);
  if (code == 0) std::cout << program.summary() << "\n";
  return code;
}

}  // namespace app
