#pragma once
// blubbermere-save: looks into the game's save files.
//
//   blubbermere-save dump FILE        prints a value store or player data file readably
//   blubbermere-save rewrite IN OUT   reads a file through the codec and writes it back out
//
// A file that cannot be read gets one error line on `err` and a non-zero exit code.

#include <iosfwd>
#include <string>
#include <vector>

namespace savetool {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace savetool
