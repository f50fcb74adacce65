/*
 * Lists the objects of a custom level file or writes the level back to another file. Run picks the
 * command by the number of arguments and the first word. Both commands read through Open, which
 * prints the one error line itself, so Run only has to return 1. Anything else prints the usage
 * and returns 2.
 */
#include "level/LevelTool.h"

#include <ostream>

#include "game/editor/file/CustomLevelFile.h"
#include "game/editor/file/LevelXml.h"

namespace leveltool {

namespace {

using game::LevelObject;
using game::LevelXml;

constexpr const char* kUsage =
    "usage: blubbermere-level check FILE\n"
    "       blubbermere-level rewrite IN OUT\n";

// Ends without a line break so that the caller can add an exit's index or an entry's target.
void Describe(std::ostream& out, const char* list, const LevelObject& object) {
  out << list << ' ' << engine::EnumName(object.Name) << " at ("
      << LevelXml::FormatSingle(object.XCoordinate) << ", "
      << LevelXml::FormatSingle(object.YCoordinate) << ") turned "
      << LevelXml::FormatSingle(object.Rotation);
}

// The level in `file`, or nullopt after the error line.
std::optional<game::LevelSerializable> Open(const std::string& file, std::ostream& err) {
  const game::LevelRead read = game::CustomLevelFile::Read(file);
  if (read.playable()) return read.level;
  // A format error goes before a problem. The second dereference relies on an unplayable read
  // having one of the two.
  const game::LevelFileIssue& issue = read.formatError ? *read.formatError : *read.problem;
  err << file << ':' << (issue.line > 0 ? issue.where() : " " + issue.reason) << '\n';
  return std::nullopt;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "check") {
    const auto level = Open(args[1], err);
    if (!level) return 1;
    for (const auto& object : level->LevelObjects) {
      Describe(out, "object", object);
      out << '\n';
    }
    for (const auto& exit : level->TeleportersOut) {
      Describe(out, "exit", exit);
      out << " index " << exit.Index << '\n';
    }
    for (const auto& entry : level->TeleportersIn) {
      Describe(out, "entry", entry);
      out << " to exit " << entry.TeleporterOutIndex << '\n';
    }
    out << args[1] << ": a level of " << level->ObjectCount() << " objects\n";
    return 0;
  }
  if (args.size() == 3 && args[0] == "rewrite") {
    const auto level = Open(args[1], err);
    if (!level) return 1;
    std::string error;
    // Reached only when the input could be read, so a bad IN leaves OUT untouched.
    if (!game::CustomLevelFile::Write(args[2], *level, &error)) {
      err << args[2] << ": " << error << '\n';
      return 1;
    }
    return 0;
  }
  err << kUsage;
  return 2;
}

}  // namespace leveltool
