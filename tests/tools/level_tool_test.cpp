/*
 * Runs the level tool inside the test process and compares its exit code, its output and the files
 * it writes with what is expected. The checks go through Tool, which turns one call into an
 * Outcome, and Text reads whole files for comparison. The levels come from the peer vectors or are
 * written into temporary folders named after the process id.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "level/LevelTool.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kVectors = fs::path(BM_TEST_FIXTURES) / ".." / "peer" / "vectors";

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome Tool(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = leveltool::Run(args, out, err);
  return {code, out.str(), err.str()};
}

// Reads in binary so that line ends count in a comparison. A file that cannot be opened gives an
// empty string, not an error.
std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LevelToolTest, ChecksALevelObjectByObject) {
  const Outcome o = Tool({"check", (kVectors / "level-teleporters.xml").string()});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_THAT(o.out, HasSubstr("object Ship at (0, 0) turned 0\n"));
  EXPECT_THAT(o.out, HasSubstr("exit TeleportOut at (8, -2) turned 90 index 1\n"));
  EXPECT_THAT(o.out, HasSubstr("entry TeleportIn at (-6, 1.5) turned 30 to exit 1\n"));
  EXPECT_THAT(o.out, HasSubstr(": a level of 4 objects\n"));
}

TEST(LevelToolTest, ABrokenOrUnplayableLevelGetsItsFileLineAndReason) {
  const fs::path dir = fs::temp_directory_path() / ("bm_level_tool_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "broken.xml") << "<LevelSerializable>\n<LevelObjects>\n<LevelObject "
                                       "Name='Boat'/></LevelObjects></LevelSerializable>";
  const struct {
    fs::path file;
    std::string err;
  } cases[] = {{dir / "broken.xml", (dir / "broken.xml").string() + ":3: \"Boat\" is not a kind"},
               {kVectors / "level-special.xml", "level-special.xml:4: a value is not a finite"},
               {dir / "missing.xml", (dir / "missing.xml").string() + ": "}};
  for (const auto& c : cases) {
    const Outcome check = Tool({"check", c.file.string()});
    EXPECT_EQ(check.code, 1);
    EXPECT_THAT(check.err, HasSubstr(c.err));
    const Outcome rewrite = Tool({"rewrite", c.file.string(), (dir / "out.xml").string()});
    EXPECT_EQ(rewrite.code, 1);
    // All three cases name the same output file, so one written by an earlier case would fail the
    // later ones too.
    EXPECT_FALSE(fs::exists(dir / "out.xml")) << "nothing is written of a level that fails";
  }
  // An unknown command gives 2, apart from the 1 of a level that fails.
  EXPECT_EQ(Tool({"mend"}).code, 2);
  fs::remove_all(dir);
}

TEST(LevelToolTest, RewritesAPlayersFileAsTheGameWritesIt) {
  const fs::path dir =
      fs::temp_directory_path() / ("bm_level_rewrite_" + std::to_string(::getpid()));
  const Outcome o = Tool({"rewrite", (kVectors / "level-stream.xml").string(),
                          (dir / "levels" / "clean.xml").string()});
  ASSERT_EQ(o.code, 0) << o.err;
  // The test creates neither the folder nor its subfolder, so the tool has to make both before it
  // can write.
  EXPECT_EQ(Text(dir / "levels" / "clean.xml"), Text(kVectors / "level-teleporters.xml"));
  fs::remove_all(dir);
}

}  // namespace
