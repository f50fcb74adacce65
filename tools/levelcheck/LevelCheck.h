#pragma once
// blubbermere-levelcheck: plays every level's recorded solution headless, with its own seed and
// with other seeds, lets an aimless player loose on each level, and prints one row a level:
//
//   level  entry  title            won  seeds  burgers  apples  seconds  stars  bot  note
//   lvl1       1  Blubbermere      yes  5/5         22       0    21.43    2/2  1/5
//
// "seeds" counts the other seeds the solution wins with (the recording's seed + 1, + 2 ...);
// burgers, apples, seconds and stars (food/time, as the results screen rates them) are those of
// the win with the recording's own seed; "bot" counts the aimless player's wins. The exit code
// is 1 when a solution is missing, broken, loses with its own seed or wins with fewer other
// seeds than required, or when the aimless player wins a late level more often than allowed;
// 2 after a wrong option.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "levelcheck/LevelRun.h"

namespace levelcheck {

struct CheckOptions {
  // Scene names ("lvl2") or replay files; empty: every solution in solutionsDir.
  std::vector<std::string> levels;
  int seeds = 5;    // other seeds
  int require = 4;  // of them to win
  int botRuns = 5;
  double botSeconds = 60.0;
  // The aimless player may win at most this many runs of a level at entry botFrom or later.
  std::optional<int> botMax;
  int botFrom = 10;
  // 1 plays in this process; more fork one process a run, that many at a time.
  int jobs = 1;
  std::filesystem::path contentDir;    // the program's default when empty
  std::filesystem::path solutionsDir;  // contentDir/solutions when empty
  bool verbose = false;                // a line per run on `err`
};

// One level's row.
struct LevelRow {
  std::string scene;
  int entry = -1;  // in the campaign; -1 outside it
  std::string title;
  std::filesystem::path solution;
  std::string problem;  // why the level fails beyond its numbers
  RunResult own;
  std::vector<std::pair<std::uint64_t, RunResult>> others;
  std::vector<RunResult> bot;
  bool passed = false;

  int othersWon() const;
  int botWon() const;
};

// Plays what the options ask for; the rows in campaign order.
std::vector<LevelRow> Check(const CheckOptions& options, std::ostream& err);
void PrintTable(const std::vector<LevelRow>& rows, const CheckOptions& options, std::ostream& out);

// The command line.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levelcheck
