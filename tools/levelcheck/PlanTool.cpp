/*
 * Converts between plans and replays, in both directions, behind one command line. To make a
 * replay, PlanMain loads a plan and GenerateReplay plays it headless over a blank replay that
 * supplies the clock, then writes down the input states of that run. To describe one,
 * DescribeReplay goes through the recording twice: first it collects every frame's state and
 * refuses what a plan cannot express, then it writes a step wherever a button, a key or the
 * pointer changes. Its text follows the rules that ParsePlan enforces, such as a placed pointer
 * before the first drop.
 */
#include "levelcheck/PlanTool.h"

#include <unistd.h>

#include <bit>
#include <memory>
#include <ostream>
#include <system_error>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/input/InputReplay.h"
#include "levelcheck/PlannedInput.h"
#include "levelcheck/ReplayFile.h"

namespace levelcheck {
namespace fs = std::filesystem;

namespace {

// Seconds as a plan writes them: to the millisecond, which names every frame of 1/60 s.
std::string Seconds(std::int64_t frames) {
  // Rounding to a millisecond is off by at most 0.03 of a frame, which FrameAt rounds away: frame
  // 1 is written 0.017 and read back as 1.02, so 1.
  std::string text = fmt::format("{:.3f}", static_cast<double>(frames) * kFrameSeconds);
  while (text.back() == '0') text.pop_back();
  // The zeros stop at the point, so 600 frames go from "10.000" to "10." to "10" and do not lose
  // the zero of the ten.
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string PointText(engine::Vector2 p) {
  // The shortest text that reads back as the same float.
  return fmt::format("[{}, {}]", p.x, p.y);
}

// Comparing bits tells 0.0 from -0.0 and lets a nan equal itself, so a position counts as moved
// exactly when its stored value changed.
bool SameBits(engine::Vector2 a, engine::Vector2 b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

// What of a frame's state a plan cannot say, or empty.
std::string Unsayable(const engine::InputState& s, const engine::InputState& initial) {
  if (!s.touches.empty()) return "touches";
  if (!s.joystickButtons.empty() || !s.joystickNames.empty()) return "gamepads";
  if (!s.axes.empty()) return "axes";
  if (!s.inputString.empty()) return "typed text";
  if (s.mouseScrollDelta != engine::Vector2::zero) return "scrolling";
  // Bits 0 and 1 are the burger and the apple; anything above them has no word in a plan.
  if (s.mouseButtons & ~3u) return "mouse buttons beyond the left and right";
  // Compared with the initial state, not the previous frame, because a plan has one screen for its
  // whole length.
  if (s.screenWidth != initial.screenWidth || s.screenHeight != initial.screenHeight)
    return "a change of screen size";
  if (s.dpi != initial.dpi || s.deviceType != initial.deviceType || s.platform != initial.platform)
    return "a change of machine";
  return {};
}

}  // namespace

// A plan that does not win still gets its replay; `ran` is false just when the run was refused or
// a file could not be written, with the reason in `error`.
RunResult GenerateReplay(const Plan& plan, const fs::path& output, const fs::path& contentDir) {
  std::error_code ec;
  // The process id keeps two tools running at once out of each other's files. Plans of one process
  // share the folder in turn, each call removing it at its end.
  const fs::path work =
      fs::temp_directory_path(ec) / fmt::format("blubbermere-plan-{}", ::getpid());
  fs::create_directories(work, ec);
  const engine::ReplayHeader header =
      HeaderFor(plan.scene, plan.seed, plan.screenWidth, plan.screenHeight);
  RunRequest request;
  // Kept beside the run's folder and not inside it: Play begins by deleting workDir, and the clock
  // would go with it.
  request.replay = work / "clock.replay";
  request.workDir = work / "run";
  request.contentDir = contentDir;
  request.stopAtWin = false;
  RunResult result;
  std::string error;
  // Made before the blank replay, which needs its frame count to be as long as the plan.
  PlannedInput input(plan, header.InitialState());
  if (!WriteBlankReplay(request.replay, header, input.frameCount(), &error)) {
    result.error = error;
  } else {
    request.input = &input;
    result = Play(request);
    // The output is touched after a completed run and not before, so a refused run leaves an
    // earlier replay as it was.
    if (result.ran && !WriteReplay(output, header, input.states(), &error)) {
      result.ran = false;
      result.error = error;
    }
  }
  fs::remove_all(work, ec);
  return result;
}

std::optional<std::string> DescribeReplay(const fs::path& file, std::string* error) {
  const auto fail = [&](std::string message) -> std::optional<std::string> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::string loadError;
  std::unique_ptr<engine::InputReplay> replay = engine::InputReplay::Load(file, &loadError);
  if (!replay) return fail(loadError);
  const engine::ReplayHeader& header = replay->header();
  const engine::InputState initial = header.InitialState();

  std::vector<engine::InputState> states;
  double expected = 0.0;
  // Taken before the first frame and dropped; without it every later reading would be compared
  // with the wrong frame.
  replay->Now();  // the runtime's first reading
  for (std::size_t f = 0; f < replay->frameCount(); ++f) {
    // A plan's frames last the headless frame; so must the recording's, to the bit.
    expected += kFrameSeconds;
    // An exact comparison works because `expected` is built up by repeated addition. Multiplying
    // the frame number by 1/60 would round differently and fail on good recordings.
    if (replay->Now() != expected)
      return fail(fmt::format("{}:{}: the frame does not last 1/60 s; a plan cannot say that",
                              file.string(), f + 2));
    engine::InputState s = initial;
    // Starting from the frame before carries over whatever Sample leaves untouched.
    if (!states.empty()) s = states.back();
    replay->Sample(s);
    if (const std::string what = Unsayable(s, initial); !what.empty())
      return fail(fmt::format("{}:{}: the recording holds {}, which a plan cannot say",
                              file.string(), f + 2, what));
    // A plan's key step lasts one frame, so a key down in two neighbouring frames cannot be
    // written. The same key in frames 3 and 5 is two taps and passes.
    if (!states.empty())
      for (engine::KeyCode key : s.keys)
        if (states.back().keys.contains(key))
          return fail(fmt::format("{}:{}: a key is held longer than a frame; a plan taps keys",
                                  file.string(), f + 2));
    states.push_back(std::move(s));
  }
  const auto count = static_cast<std::int64_t>(states.size());
  if (count == 0) return fail(fmt::format("{}: the recording has no frames", file.string()));

  std::string steps;
  engine::InputState before = initial;
  bool placed = false;
  for (std::int64_t f = 0; f < count; ++f) {
    const engine::InputState& s = states[f];
    bool moved = !SameBits(s.mousePosition, before.mousePosition);
    // Buttons down now and not in the frame before: going from 1 to 3 leaves 2, the apple alone,
    // while the burger goes on under its earlier step.
    const std::uint32_t down = s.mouseButtons & ~before.mouseButtons;
    for (const std::uint32_t bit : {1u, 2u}) {
      if (!(down & bit)) continue;
      // The first frame with the button up again, or the end of the recording. Down in frames 30
      // to 89 gives end 90, written as at 0.5, for 1.
      std::int64_t end = f + 1;
      while (end < count && (states[end].mouseButtons & bit)) ++end;
      std::string step = fmt::format("  - {{at: {}, {}: {}", Seconds(f),
                                     end == f + 1 ? "tap" : "hold", bit == 1u ? "burger" : "apple");
      // The first drop names its position even when the pointer never left its initial place,
      // because CheckSteps refuses a drop before any pos.
      if (moved || !placed) step += ", pos: " + PointText(s.mousePosition);
      if (end != f + 1) step += ", for: " + Seconds(end - f);
      steps += step + "}\n";
      // The position is now written, so a second button in the same frame does not repeat it and
      // no separate pointer step follows.
      moved = false;
      placed = true;
    }
    // Movement during a hold also ends up here, so a glide comes back as a row of single
    // positions, one for each frame that moved, and not as a 'to'.
    if (moved) {
      steps += fmt::format("  - {{at: {}, pos: {}}}\n", Seconds(f), PointText(s.mousePosition));
      placed = true;
    }
    if (!s.keys.empty()) {
      std::string keys;
      for (engine::KeyCode key : s.keys)
        keys += (keys.empty() ? "" : ", ") + std::string(engine::KeyCodeName(key));
      steps += fmt::format("  - {{at: {}, keys: [{}]}}\n", Seconds(f), keys);
    }
    before = s;
  }
  // A plan needs at least one step, so an empty list could not be read back.
  if (steps.empty())
    return fail(fmt::format("{}: nothing happens in the recording", file.string()));
  return fmt::format(
      "# {}, described: the recorded screen positions, in pixels from the bottom-left corner.\n"
      "scene: {}\nseed: {}\nscreen: [{}, {}]\npositions: screen\nlength: {}\nsteps:\n{}",
      file.filename().string(), header.scene, header.seed, header.screenWidth, header.screenHeight,
      Seconds(count), steps);
}

// Returns 0 when all went well, 1 when a plan or replay failed and 2 for wrong usage.
int PlanMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> plans;
  std::string output, contentDir, describe;
  CLI::App cli(
      "Turns plans (content/solutions/<level>.plan) into replays by playing them headless, or "
      "describes a replay as a plan.",
      "blubbermere-plan");
  cli.add_option("plans", plans, "Plan files; each replay is written beside its plan");
  cli.add_option("-o,--output", output, "The replay to write (one plan only)");
  cli.add_option("--content", contentDir, "Content folder (default: the game's)");
  cli.add_option("--describe", describe, "Print this replay as a plan in screen positions");
  try {
    // CLI11 takes a vector of arguments last one first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so its handler has to stand before the general one, or
    // --help would be reported as a mistake.
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "blubbermere-plan: " << e.what() << " (see --help)\n";
    return 2;
  }
  const auto usage = [&](const char* message) {
    err << "blubbermere-plan: " << message << " (see --help)\n";
    return 2;
  };
  if (!describe.empty()) {
    if (!plans.empty() || !output.empty()) return usage("--describe takes one replay and no plans");
    std::string error;
    const std::optional<std::string> plan = DescribeReplay(describe, &error);
    if (!plan) {
      err << "blubbermere-plan: " << error << '\n';
      return 1;
    }
    out << *plan;
    return 0;
  }
  if (plans.empty()) return usage("give a plan to turn into a replay");
  // With several plans, each replay would overwrite the one before.
  if (!output.empty() && plans.size() > 1) return usage("-o names the replay of one plan only");

  // One bad plan does not stop the others; the code stays 1 once any has failed.
  int code = 0;
  for (const std::string& file : plans) {
    std::string error;
    const std::optional<Plan> plan = LoadPlan(file, &error);
    if (!plan) {
      err << "blubbermere-plan: " << error << '\n';
      code = 1;
      continue;
    }
    // "lvl4.plan" becomes "lvl4.replay" in the same folder; a name given with -o is used as it is.
    const fs::path replay =
        output.empty() ? fs::path(file).replace_extension(".replay") : fs::path(output);
    const RunResult result = GenerateReplay(*plan, replay, contentDir);
    if (!result.ran) {
      err << "blubbermere-plan: " << file << ": " << result.error << '\n';
      code = 1;
      continue;
    }
    out << replay.string() << ": " << FrameCount(*plan) << " frames; with seed " << plan->seed;
    // A plan that does not win is reported but does not change the exit code. The two pairs of
    // counts can differ, as food may still drop between the win and the results screen.
    if (result.won)
      out << fmt::format(
          " it wins {} at {:.2f} s with {} burgers and {} apples ({} and {} as the results "
          "screen counts them), stars {}/{}\n",
          plan->scene, result.seconds, result.burgersAtWin, result.applesAtWin, result.burgers,
          result.apples, result.foodStars, result.timeStars);
    else
      out << " it does not win " << plan->scene << '\n';
  }
  return code;
}

}  // namespace levelcheck
