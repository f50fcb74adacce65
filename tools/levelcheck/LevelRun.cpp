#include "levelcheck/LevelRun.h"

#include <chrono>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Program.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameCore.h"
#include "game/ui/UIMainScript.h"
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

  // The results screen rates the counters as they stand when it comes up; a level without one
  // is rated as it stands this long after the win.
  constexpr float kRatingsWait = 5.0f;
  bool rated = false;
  engine::Ref<game::GameCore> winner;
  struct Thresholds {
    int burger3Star, burger2Star, time3Star, time2Star;
  } thresholds{};  // of the winning level, kept for when its controller is gone
  const auto rate = [&](int burgers, int apples) {
    rated = true;
    result.burgers = burgers;
    result.apples = apples;
    result.foodStars =
        Stars(static_cast<float>(burgers + apples), thresholds.burger3Star, thresholds.burger2Star);
    result.timeStars = Stars(result.seconds, thresholds.time3Star, thresholds.time2Star);
    if (request.stopAtWin) engine::Runtime::current().RequestQuit();
  };
  program.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0 && request.input)
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(request.input);
    result.frames = frame + 1;
    if (rated) return;
    if (!result.won) {
      game::GameCore* core = game::GameCore::it.get().get();
      if (!core || !core->hasWon) return;
      result.won = true;
      winner = core;
      result.scene = engine::SceneManager::GetActiveScene().name();
      result.burgersAtWin = core->burgerCounter;
      result.applesAtWin = core->appleCounter;
      result.seconds = core->timeForLevel;
      thresholds = {core->burger3Star, core->burger2Star, core->time3Star, core->time2Star};
    }
    const game::GameCore* core = winner.get();
    // A level that went before anything rated it is rated as it was won.
    if (!core) return rate(result.burgersAtWin, result.applesAtWin);
    const game::UIMainScript* ui = game::UIMainScript::it.get().get();
    const bool shown = ui && ui->ratings && ui->ratings->gameObject()->activeInHierarchy();
    if (shown || engine::Time::timeSinceLevelLoad() >= result.seconds + kRatingsWait)
      rate(core->burgerCounter, core->appleCounter);
  };
  program.afterLastFrame = [&] {
    if (!result.won) result.scene = engine::SceneManager::GetActiveScene().name();
    // Input that ends before the results screen comes up: rated as the level stands.
    if (result.won && !rated) {
      if (const game::GameCore* core = winner.get())
        rate(core->burgerCounter, core->appleCounter);
      else
        rate(result.burgersAtWin, result.applesAtWin);
    }
    if (request.afterLastFrame) request.afterLastFrame();
  };
  if (program.Run(err) != 0) return failed(err.str());
  if (request.input && !request.input->error().empty()) return failed(request.input->error());
  result.ran = true;
  result.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace levelcheck
