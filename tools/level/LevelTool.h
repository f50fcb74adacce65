#pragma once
// blubbermere-level: checks and rewrites custom level files, for players who share levels.
//
//   blubbermere-level check FILE       prints the level's objects, one a line
//   blubbermere-level rewrite IN OUT   reads a level and writes it back as the game writes it
//
// A file the game would not open gets one line "FILE:LINE: reason" on `err` (without the line
// when the reason has no place in the file) and a non-zero exit code; rewrite then writes
// nothing.

#include <iosfwd>
#include <string>
#include <vector>

namespace leveltool {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace leveltool
