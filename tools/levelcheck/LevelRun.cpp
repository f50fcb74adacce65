#include "levelcheck/LevelRun.h"

#include <chrono>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Program.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "game/core/GameCore.h"
#include "levelcheck/PlannedInput.h"

namespace levelcheck {

int Stars(float value, int threeStar, int twoStar) {
  if (value < static_cast<float>(threeStar)) return 3;
  if (value < static_cast<float>(twoStar)) return 2;
  return 1;
}

RunResult Play(const RunRequest& request) {
  const auto started = std::chrono::steady_clock::now();
  RunResult result;
  std::error_code ec;
  std::filesystem::remove_all(request.workDir, ec);

  std::vector<std::string> args = {"blubbermere",      "--headless",
                                   "--replay",         request.replay.string(),
                                   "--persistent-dir", request.workDir.string()};
  if (request.seed) args.insert(args.end(), {"--seed", std::to_string(*request.seed)});
  if (!request.contentDir.empty())
    args.insert(args.end(), {"--content", request.contentDir.string()});
  // A plan's input leaves the replay unsampled, which would never finish it.
  if (request.input)
    args.insert(args.end(), {"--frames", std::to_string(request.input->frameCount())});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  app::Program program;
  std::ostringstream out, err;
  const auto failed = [&](std::string message) {
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The program's own prefix; the caller names the run.
    if (message.starts_with("blubbermere: ")) message.erase(0, 13);
    result.error = message;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
  };
  if (program.ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err))
    return failed(err.str());

  program.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0 && request.input)
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(request.input);
    result.frames = frame + 1;
    if (result.won) return;
    game::GameCore* core = game::GameCore::it.get().get();
    if (!core || !core->hasWon) return;
    // Read before the frame after the win can count more food.
    result.won = true;
    result.scene = engine::SceneManager::GetActiveScene().name();
    result.burgers = core->burgerCounter;
    result.apples = core->appleCounter;
    result.seconds = core->timeForLevel;
    result.foodStars = Stars(static_cast<float>(core->burgerCounter + core->appleCounter),
                             core->burger3Star, core->burger2Star);
    result.timeStars = Stars(core->timeForLevel, core->time3Star, core->time2Star);
    if (request.stopAtWin) engine::Runtime::current().RequestQuit();
  };
  program.afterLastFrame = [&] {
    if (!result.won) result.scene = engine::SceneManager::GetActiveScene().name();
  };
  if (program.Run(err) != 0) return failed(err.str());
  if (request.input && !request.input->error().empty()) return failed(request.input->error());
  result.ran = true;
  result.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace levelcheck
