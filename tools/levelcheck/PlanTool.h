#pragma once
// blubbermere-plan: turns plans into replays, and describes a replay as a plan.
//
//   blubbermere-plan [--content DIR] [-o OUT.replay] PLAN...
//       plays each plan headless with its seed, putting its world positions on the screen
//       through the level's camera, and writes the input as a replay (by default beside the
//       plan: lvl4.plan gives lvl4.replay); says whether and how the run won
//   blubbermere-plan --describe REPLAY
//       prints the recording as a plan in screen positions, for a recording made by hand
//
// Exit code 0 when every replay was written (won or not), 1 after a broken plan or a run the
// program refused, 2 after a wrong option.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "levelcheck/LevelRun.h"
#include "levelcheck/Plan.h"

namespace levelcheck {

// Plays `plan` and writes its replay to `output`. The result is the run's; on failure its
// `error` says why and nothing is written.
RunResult GenerateReplay(const Plan& plan, const std::filesystem::path& output,
                         const std::filesystem::path& contentDir);

// The plan of a recording in screen positions; nullopt with *error when the recording holds
// what a plan cannot say (touches, pads, text, frames other than the headless frame, keys held
// longer than a frame).
std::optional<std::string> DescribeReplay(const std::filesystem::path& replay, std::string* error);

int PlanMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levelcheck
