/*
 * Plays recorded solutions and aimless runs of levels and turns the results into a table and an
 * exit code. Run reads the options and calls Check, which makes a row for each solution, lays out
 * a list of jobs, has Execute work through them and then judges every row. Execute calls two
 * lambdas of Check: one plays a job, in a forked child when several may run at a time, and the
 * other files the result in its row, in the parent. A child has its own copy of memory, so only
 * the text made by Encode comes back through its pipe. PrintTable and the summary then just read
 * the rows.
 */
#include "levelcheck/LevelCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/Program.h"
#include "engine/input/InputReplay.h"
#include "game/progress/Stage1Levels.h"
#include "levelcheck/Plan.h"
#include "levelcheck/PlannedInput.h"
#include "levelcheck/ReplayFile.h"

namespace levelcheck {
namespace fs = std::filesystem;

int LevelRow::othersWon() const {
  return static_cast<int>(
      std::count_if(others.begin(), others.end(), [](const auto& o) { return o.second.won; }));
}

int LevelRow::botWon() const {
  return static_cast<int>(
      std::count_if(bot.begin(), bot.end(), [](const auto& r) { return r.won; }));
}

namespace {

// `row` is an index into both the rows and the headers, which have the same order.
struct Job {
  std::size_t row;
  bool bot;
  std::uint64_t seed;  // the game's; for the aimless player also its own draws
  // True for the run with the seed recorded in the replay. Such a run sets no seed in its request,
  // and its result goes to `own` instead of `others`.
  bool ownSeed;
};

struct Setup {
  fs::path contentDir;
  fs::path workRoot;
  // The aimless player's screen on a level without a solution to take it from.
  int screenWidth = 1280;
  int screenHeight = 720;
};

// A replay's header, read without the rest of the program.
struct Solution {
  std::optional<engine::ReplayHeader> header;
  std::string error;
};

// The header is empty exactly when the replay could not be loaded; `error` then holds the loader's
// reason.
Solution ReadSolution(const fs::path& file) {
  Solution s;
  std::string error;
  std::unique_ptr<engine::InputReplay> replay = engine::InputReplay::Load(file, &error);
  if (replay)
    s.header = replay->header();
  else
    s.error = error;
  return s;
}

// The rows to fill, in campaign order, each with its solution's header when it has one.
std::vector<LevelRow> Rows(const CheckOptions& options, const fs::path& solutionsDir,
                           std::vector<std::optional<engine::ReplayHeader>>& headers) {
  struct Wanted {
    fs::path file;
    std::string scene;  // empty: the replay's own
  };
  std::vector<Wanted> wanted;
  if (options.levels.empty()) {
    // With the error code, a folder that cannot be opened gives no entries instead of an
    // exception. The list stays empty, and Run reports that there is nothing to check.
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(solutionsDir, ec))
      if (entry.path().extension() == ".replay") files.push_back(entry.path());
    // A folder is listed in no fixed order; sorting makes the output the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) wanted.push_back({file, file.stem().string()});
  } else {
    for (const std::string& level : options.levels) {
      // "lvl4" means lvl4.replay in the solutions folder and must play the scene lvl4. A name
      // ending in .replay is taken as a path, and its scene comes from its header.
      if (fs::path(level).extension() == ".replay")
        wanted.push_back({level, ""});
      else
        wanted.push_back({solutionsDir / (level + ".replay"), level});
    }
  }

  // A solution beside the others is named after the level it plays; one named on the command
  // line plays whatever it holds.
  std::vector<std::pair<LevelRow, std::optional<engine::ReplayHeader>>> found;
  for (const Wanted& w : wanted) {
    LevelRow row;
    // For a replay given by path, the file's name stands in until the header is read, so that a
    // missing or broken file still has a name in the table.
    row.scene = w.scene.empty() ? w.file.stem().string() : w.scene;
    row.solution = w.file;
    std::optional<engine::ReplayHeader> header;
    std::error_code ec;
    if (!fs::exists(w.file, ec)) {
      // The row is kept with its problem, so a missing solution shows in the table and fails the
      // check.
      row.problem = fmt::format("no solution {}", w.file.string());
    } else if (Solution s = ReadSolution(w.file); !s.header) {
      row.problem = s.error;
    } else {
      // Kept even when the scene turns out to be the wrong one: the solution is then not played,
      // but the aimless player still takes its screen size from here.
      header = s.header;
      if (w.scene.empty())
        row.scene = header->scene;
      else if (header->scene != w.scene)
        row.problem =
            fmt::format("{} plays the scene '{}'", w.file.filename().string(), header->scene);
    }
    found.emplace_back(std::move(row), header);
  }

  const std::shared_ptr<game::LevelList> campaign = game::Stage1Levels::BuildStage1();
  for (auto& [row, header] : found) {
    for (std::size_t i = 0; i < campaign->size(); ++i) {
      if ((*campaign)[i]->SceneName != row.scene) continue;
      // The entry is the index in the campaign, counted from 0. A scene that is not in the
      // campaign gets neither entry nor title.
      row.entry = static_cast<int>(i);
      row.title = (*campaign)[i]->LevelName;
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // Rows outside the campaign get a key above any real entry and so go last. The stable sort
    // keeps them in the order they were found or named.
    const auto key = [](const LevelRow& r) { return r.entry < 0 ? 1 << 30 : r.entry; };
    return key(a.first) < key(b.first);
  });
  // The pairs are split only after sorting, because Check relies on rows[i] and headers[i]
  // belonging together.
  std::vector<LevelRow> rows;
  headers.clear();
  for (auto& [row, header] : found) {
    rows.push_back(std::move(row));
    headers.push_back(header);
  }
  return rows;
}

RunResult Failure(std::string error) {
  RunResult r;
  r.error = std::move(error);
  return r;
}

// What a forked run hands back, one field a line.
std::string Encode(const RunResult& r) {
  // Decode reads the error as a single line, so a line break inside it would cut the message
  // short.
  std::string error = r.error;
  std::replace(error.begin(), error.end(), '\n', ' ');
  // `seconds` travels as the 32 bits of the float, so the parent gets exactly the same value: 1.5
  // is sent as 1069547520. The order of the fields must match Decode.
  return fmt::format("{} {} {} {} {} {} {} {} {} {} {}\n{}\n{}\n", r.ran ? 1 : 0, r.won ? 1 : 0,
                     r.burgers, r.apples, r.burgersAtWin, r.applesAtWin,
                     std::bit_cast<std::uint32_t>(r.seconds), r.foodStars, r.timeStars, r.frames,
                     r.wallSeconds, r.scene, error);
}

RunResult Decode(const std::string& text) {
  RunResult r;
  std::istringstream in(text);
  int ran = 0, won = 0;
  std::uint32_t seconds = 0;
  in >> ran >> won >> r.burgers >> r.apples >> r.burgersAtWin >> r.applesAtWin >> seconds >>
      r.foodStars >> r.timeStars >> r.frames >> r.wallSeconds;
  // A child that ended before writing leaves the text empty or short, and reading the numbers
  // fails. The result then counts as neither run nor won.
  if (!in) {
    r.error = "the run's process ended without a result";
    return r;
  }
  r.ran = ran != 0;
  r.won = won != 0;
  r.seconds = std::bit_cast<float>(seconds);
  // Skips the line break after the numbers; without this the scene would come out empty and the
  // error would hold the scene.
  in.ignore(1);
  std::getline(in, r.scene);
  std::getline(in, r.error);
  return r;
}

// Runs every job, `parallel` processes at a time (or here, one after the other, with 1), and
// tells `done` about each as it ends.
void Execute(std::size_t count, int parallel, const std::function<RunResult(std::size_t)>& run,
             const std::function<void(std::size_t, RunResult)>& done) {
  // Without a fork the jobs run in this process, in order, and a crash in one ends the whole
  // program.
  if (parallel <= 1) {
    for (std::size_t i = 0; i < count; ++i) done(i, run(i));
    return;
  }
  struct Child {
    std::size_t job;
    int fd;
  };
  // The running children by process id, each with its job and the end of the pipe the parent reads
  // from.
  std::map<pid_t, Child> children;
  std::size_t next = 0;
  // Fills the free places, then waits for one child to end. With 10 jobs and 4 places, four start
  // at once and each one that ends makes room for the next, so `done` is called in the order of
  // ending, not of the jobs.
  while (next < count || !children.empty()) {
    while (next < count && static_cast<int>(children.size()) < parallel) {
      int pipeFds[2];
      // Text still in the buffers would be copied into the child and could be printed twice if the
      // run flushes its streams.
      std::cout.flush();
      std::cerr.flush();
      std::fflush(nullptr);
      if (::pipe(pipeFds) != 0) {
        // Counts the job as done with an error, so the loop moves on and its row still gets a
        // result.
        done(next++, Failure("cannot make a pipe for the run's process"));
        continue;
      }
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(pipeFds[0]);
        // `next` is still this job's index here, since the parent counts up only after the fork.
        // The child leaves through _exit, which skips the exit handlers and destructors that
        // belong to the parent.
        const std::string text = Encode(run(next));
        std::size_t written = 0;
        // A write may take only part of the text, so it goes on from where the last one stopped.
        while (written < text.size()) {
          const ssize_t n = ::write(pipeFds[1], text.data() + written, text.size() - written);
          if (n <= 0) break;
          written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
      }
      ::close(pipeFds[1]);
      if (pid < 0) {
        ::close(pipeFds[0]);
        done(next++, Failure("cannot start a process for the run"));
        continue;
      }
      children[pid] = {next++, pipeFds[0]};
    }
    int status = 0;
    // The pipe is read only after the child has ended, so a result must fit in the pipe's buffer.
    // Keep Encode's text short: a child blocked on a full pipe would never end, and this would
    // wait for it.
    const pid_t pid = ::waitpid(-1, &status, 0);
    const auto child = children.find(pid);
    // waitpid gives -1 when no child is left, as when the last jobs failed to start. That is no
    // key of the map, and the outer loop then ends by itself.
    if (child == children.end()) continue;
    std::string text;
    char buffer[4096];
    // The parent closed its writing end before any later fork, so no other child holds it and the
    // read comes to an end.
    for (ssize_t n; (n = ::read(child->second.fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    ::close(child->second.fd);
    RunResult result = Decode(text);
    // The signal replaces whatever Decode made of the text, even a complete result.
    if (WIFSIGNALED(status))
      result.error = fmt::format("the run crashed (signal {})", WTERMSIG(status));
    done(child->second.job, std::move(result));
    children.erase(child);
  }
}

// An error comes first, because the other fields say little about a run that failed.
std::string Describe(const RunResult& r) {
  if (!r.error.empty()) return r.error;
  if (!r.won) return fmt::format("lost ({} frames)", r.frames);
  return fmt::format(
      "won at {:.2f} s with {} burgers and {} apples ({} and {} at the win), stars {}/{}",
      r.seconds, r.burgers, r.apples, r.burgersAtWin, r.applesAtWin, r.foodStars, r.timeStars);
}

// Seeds of runs that ended in an error are listed too, as those did not win. The order is that of
// `others`, which Check has sorted by seed.
std::string SeedList(const LevelRow& row) {
  std::string list;
  for (const auto& [seed, result] : row.others)
    if (!result.won) list += (list.empty() ? "" : ", ") + std::to_string(seed);
  return list;
}

// "won/played" over the runs that could be played; "-" when none could.
template <class Runs, class Get>
std::string Tally(int won, const Runs& runs, Get get) {
  // Runs with an error are left out of the total: five runs with one error and three wins give
  // "3/4". `get` finds the result in an element, as `others` holds pairs and `bot` plain results.
  const auto played =
      std::count_if(runs.begin(), runs.end(), [&](const auto& r) { return get(r).error.empty(); });
  return played == 0 ? "-" : fmt::format("{}/{}", won, played);
}

}  // namespace

std::vector<LevelRow> Check(const CheckOptions& options, std::ostream& err) {
  Setup setup;
  // Handed to the runs as given, even when empty; the default folder below only serves to find the
  // solutions.
  setup.contentDir = options.contentDir;
  const fs::path content =
      options.contentDir.empty() ? app::DefaultContentDir() : options.contentDir;
  const fs::path solutionsDir =
      options.solutionsDir.empty() ? content / "solutions" : options.solutionsDir;
  std::vector<std::optional<engine::ReplayHeader>> headers;
  std::vector<LevelRow> rows = Rows(options, solutionsDir, headers);

  // For a solution recorded with seed 7, five other seeds and five aimless runs, this makes eleven
  // jobs: seed 7, seeds 8 to 12, and aimless play with seeds 1 to 5.
  std::vector<Job> jobs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A solution that is no level's own is not played; the aimless player still is.
    if (headers[i] && rows[i].problem.empty()) {
      const std::uint64_t own = headers[i]->seed;
      jobs.push_back({i, false, own, true});
      for (int k = 1; k <= options.seeds; ++k)
        jobs.push_back({i, false, own + static_cast<std::uint64_t>(k), false});
    }
    for (int k = 1; k <= options.botRuns; ++k)
      jobs.push_back({i, true, static_cast<std::uint64_t>(k), false});
  }

  std::error_code ec;
  // The process id in the name keeps two checks that run at the same time out of each other's
  // files.
  setup.workRoot =
      fs::temp_directory_path(ec) / fmt::format("blubbermere-levelcheck-{}", ::getpid());
  fs::create_directories(setup.workRoot, ec);
  // May run in a forked child, where changes to the rows would be lost, so it only reads them and
  // gives everything back in its result.
  const auto run = [&](std::size_t j) {
    const Job& job = jobs[j];
    // Jobs run side by side, so each has a folder of its own, named after its index.
    const fs::path workDir = setup.workRoot / fmt::format("run-{}", j);
    RunRequest request;
    request.contentDir = setup.contentDir;
    request.workDir = workDir;
    const LevelRow& row = rows[job.row];
    if (!job.bot) {
      request.replay = row.solution;
      if (!job.ownSeed) request.seed = job.seed;
      RunResult result = Play(request);
      fs::remove_all(workDir, ec);
      return result;
    }
    const std::optional<engine::ReplayHeader>& header = headers[job.row];
    const int width = header ? header->screenWidth : setup.screenWidth;
    const int height = header ? header->screenHeight : setup.screenHeight;
    // The same seed is passed twice, for the game and for the player's own draws, so that one
    // number stands for the whole run.
    const Plan plan = AimlessPlan(row.scene, job.seed, job.seed, width, height, options.botSeconds);
    const engine::ReplayHeader botHeader = HeaderFor(plan.scene, plan.seed, width, height);
    request.replay = setup.workRoot / fmt::format("run-{}.replay", j);
    std::string error;
    // On failure the early return leaves its files to the removal of the whole work folder at the
    // end.
    if (!WriteBlankReplay(request.replay, botHeader, FrameCount(plan), &error))
      return Failure(error);
    PlannedInput input(plan, botHeader.InitialState());
    input.KeepOffControls();
    // The request holds only a pointer, so `input` has to live until Play returns.
    request.input = &input;
    RunResult result = Play(request);
    fs::remove_all(workDir, ec);
    fs::remove(request.replay, ec);
    return result;
  };
  // Called in this process for one job at a time, so the rows need no lock. The line for --verbose
  // has to come before the result is moved into its row.
  const auto done = [&](std::size_t j, RunResult result) {
    const Job& job = jobs[j];
    LevelRow& row = rows[job.row];
    if (options.verbose)
      err << fmt::format("{} {} {}: {} ({:.1f} s)\n", row.scene, job.bot ? "aimless" : "seed",
                         job.seed, Describe(result), result.wallSeconds);
    if (job.bot)
      row.bot.push_back(std::move(result));
    else if (job.ownSeed)
      row.own = std::move(result);
    else
      row.others.emplace_back(job.seed, std::move(result));
  };
  Execute(jobs.size(), options.jobs, run, done);
  // Execute returns only when every child has been waited for, so nothing uses the folder any
  // more.
  fs::remove_all(setup.workRoot, ec);

  for (LevelRow& row : rows) {
    // Results arrive in the order the runs ended; sorting gives the same table and seed list each
    // time. The aimless results carry no seed and stay as they came.
    std::sort(row.others.begin(), row.others.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The first problem found stays: one from reading the solution, then an error of its own run,
    // then one of an aimless run.
    if (row.problem.empty() && !row.own.error.empty()) row.problem = row.own.error;
    for (const RunResult& r : row.bot)
      if (row.problem.empty() && !r.error.empty()) row.problem = "aimless play: " + r.error;
    // Holds only with a limit set and from entry botFrom on. With a limit of 1 from entry 10, two
    // aimless wins fail entry 12 but not entry 9, and a row outside the campaign, with its
    // negative entry, is exempt.
    const bool botTooGood =
        options.botMax && row.entry >= options.botFrom && row.botWon() > *options.botMax;
    // An aimless run that ended in an error fails the level too, through `problem`, even if the
    // solution won.
    row.passed =
        row.problem.empty() && row.own.won && row.othersWon() >= options.require && !botTooGood;
  }
  return rows;
}

// Collects all cells as text before printing, because a column's width depends on its longest
// cell, the heading included.
void PrintTable(const std::vector<LevelRow>& rows, const CheckOptions& options, std::ostream& out) {
  std::vector<std::vector<std::string>> cells;
  cells.push_back({"level", "entry", "title", "won", "seeds", "burgers", "apples", "seconds",
                   "stars", "bot", "note"});
  for (const LevelRow& row : rows) {
    // False when the solution was never played, for instance because its file is missing; the
    // "won" column then shows "-" and not "no".
    const bool readable = !row.own.error.empty() || row.own.ran;
    const RunResult& own = row.own;
    std::vector<std::string> notes;
    if (!row.problem.empty()) notes.push_back(row.problem);
    if (row.othersWon() < static_cast<int>(row.others.size()))
      notes.push_back("loses with seeds " + SeedList(row));
    if (options.botMax && row.entry >= options.botFrom && row.botWon() > *options.botMax)
      notes.push_back(
          fmt::format("aimless play wins more than {} of {}", *options.botMax, row.bot.size()));
    // The results screen counts what comes after the win too; a solution lets go as it wins.
    if (const int late = own.burgers + own.apples - own.burgersAtWin - own.applesAtWin;
        own.won && late > 0)
      notes.push_back(fmt::format("{} food dropped after the win", late));
    std::string note;
    for (const std::string& n : notes) note += (note.empty() ? "" : "; ") + n;
    cells.push_back({
        row.scene,
        row.entry >= 0 ? std::to_string(row.entry) : "-",
        row.title.empty() ? "-" : row.title,
        !readable || !own.error.empty() ? "-"
        : own.won                       ? "yes"
                                        : "no",
        Tally(row.othersWon(), row.others,
              [](const auto& o) -> const RunResult& { return o.second; }),
        own.won ? std::to_string(own.burgers) : "-",
        own.won ? std::to_string(own.apples) : "-",
        own.won ? fmt::format("{:.2f}", own.seconds) : "-",
        own.won ? fmt::format("{}/{}", own.foodStars, own.timeStars) : "-",
        Tally(row.botWon(), row.bot, [](const RunResult& r) -> const RunResult& { return r; }),
        note,
    });
  }
  // Numbers stand right in their columns, words left.
  const std::vector<bool> right = {false, true, false, false, true, true,
                                   true,  true, true,  true,  false};
  std::vector<std::size_t> width(cells[0].size(), 0);
  for (const auto& line : cells)
    for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());
  for (const auto& line : cells) {
    std::string text;
    for (std::size_t c = 0; c < line.size(); ++c) {
      // The note is last and needs no padding. When it is empty, the blanks before it are stripped
      // below.
      if (c + 1 == line.size()) {
        text += line[c];
        break;
      }
      // In a column seven wide, "9.50" gets three blanks, placed before it because numbers stand
      // right.
      const std::string pad(width[c] - line[c].size(), ' ');
      text += right[c] ? pad + line[c] : line[c] + pad;
      text += "  ";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
  }
}

// Returns 0 when every level passes or help was asked for, 1 when a level fails or there is
// nothing to check, and 2 for bad options.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CheckOptions options;
  // hardware_concurrency() may return 0 when the number is not known, hence the lower bound of 1.
  options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string contentDir, solutionsDir;
  // -1 means that the option was not given. The option itself takes 0 to 100, so 0 is a real
  // limit: aimless play may not win at all.
  int botMax = -1;
  CLI::App cli(
      "Plays every level's recorded solution headless with its own seed and with other seeds, "
      "lets an aimless player loose on each level, and prints a table.",
      "blubbermere-levelcheck");
  cli.add_option("levels", options.levels,
                 "Levels to check: scene names (lvl4) or replay files (default: every solution)");
  cli.add_option("--seeds", options.seeds,
                 "Other seeds to play each solution with: its own + 1, + 2 ... (default 5)")
      ->check(CLI::Range(0, 100));
  cli.add_option("--require", options.require, "Other seeds a solution must win with (default 4)")
      ->check(CLI::Range(0, 100));
  cli.add_option("--bot", options.botRuns, "Runs of aimless play per level (default 5)")
      ->check(CLI::Range(0, 100));
  cli.add_option("--bot-seconds", options.botSeconds,
                 "Seconds of game time per aimless run (default 60)")
      ->check(CLI::Range(1.0, kMaxSeconds));
  cli.add_option("--bot-max", botMax,
                 "Fail a level from entry --bot-from on that aimless play wins more often than "
                 "this (default: no limit)")
      ->check(CLI::Range(0, 100));
  cli.add_option("--bot-from", options.botFrom,
                 "The first campaign entry --bot-max holds for (default 10)")
      ->check(CLI::Range(0, 1000));
  cli.add_option("-j,--jobs", options.jobs,
                 "Runs at a time, each in its own process (default: one per core)")
      ->check(CLI::Range(1, 64));
  cli.add_option("--content", contentDir, "Content folder (default: the game's)");
  cli.add_option("--solutions", solutionsDir,
                 "Folder of the solutions (default: CONTENT/solutions)");
  cli.add_flag("-v,--verbose", options.verbose, "A line per run on the error stream");
  try {
    // CLI11 takes the arguments of a vector from its back, so they have to be handed over in
    // reverse.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "blubbermere-levelcheck: " << e.what() << " (see --help)\n";
    return 2;
  }
  // Such a demand could never be met. With --require left at 4, --seeds 3 already ends here.
  if (options.require > options.seeds) {
    err << fmt::format(
        "blubbermere-levelcheck: --require {} is more than the {} other seeds "
        "(see --help)\n",
        options.require, options.seeds);
    return 2;
  }
  if (botMax >= 0) options.botMax = botMax;
  options.contentDir = contentDir;
  options.solutionsDir = solutionsDir;

  const auto started = std::chrono::steady_clock::now();
  const std::vector<LevelRow> rows = Check(options, err);
  if (rows.empty()) {
    err << "blubbermere-levelcheck: no solutions to check\n";
    return 1;
  }
  PrintTable(rows, options, out);
  std::size_t runs = 0;
  int failing = 0;
  for (const LevelRow& row : rows) {
    // Runs that ended in an error count as well; a solution that was never played adds nothing for
    // its own seed.
    runs += (row.own.ran || !row.own.error.empty() ? 1 : 0) + row.others.size() + row.bot.size();
    if (row.passed) continue;
    ++failing;
    // The reasons are tested in the order of Check's conditions and only the first is printed. The
    // last branch is left only for too many aimless wins, which need a limit, so botMax has a
    // value there.
    if (!row.problem.empty())
      out << fmt::format("{}: {}\n", row.scene, row.problem);
    else if (!row.own.won)
      out << fmt::format("{}: the solution does not win with its own seed\n", row.scene);
    else if (row.othersWon() < options.require)
      out << fmt::format("{}: wins with {} of {} other seeds, {} needed; loses with seeds {}\n",
                         row.scene, row.othersWon(), row.others.size(), options.require,
                         SeedList(row));
    else
      out << fmt::format(
          "{}: aimless play wins {} of {} runs, at most {} allowed from entry {} on\n", row.scene,
          row.botWon(), row.bot.size(), *options.botMax, options.botFrom);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << fmt::format("{} levels, {} runs in {:.0f} s with {} at a time; {}\n", rows.size(), runs,
                     seconds, options.jobs,
                     failing == 0 ? "all pass" : fmt::format("{} failing", failing));
  return failing == 0 ? 0 : 1;
}

}  // namespace levelcheck
