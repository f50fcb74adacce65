/*
 * Runs the save tool in-process through its argument list and checks the exit code, the output
 * text and the error text. The tests feed it fixture files and compare single lines of a dump, or
 * compare two whole dumps to show that a rewrite changed nothing a dump can show. Files the tests
 * create go into a scratch directory that the fixture makes before each test and deletes
 * afterwards.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "save/SaveTool.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kVectors = fs::path(BM_TEST_FIXTURES) / ".." / "peer" / "vectors";

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Both streams are captured as strings, so a test can print err when the exit code is not what it
// expected.
Outcome Tool(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = savetool::Run(args, out, err);
  return {code, out.str(), err.str()};
}

class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    // Within one process the tests share the path, so SetUp clears it first.
    dir = fs::temp_directory_path() / ("bm_save_tool_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(SaveToolTest, DumpsAValueStoreEntryByEntry) {
  const Outcome o = Tool({"dump", (kVectors / "valuestore-mixed.fat").string()});
  ASSERT_EQ(o.code, 0) << o.err;
  for (const char* line :
       {"\"BurgersSpawned\" Int32 12\n", "\"MineOutsideLevel\" Boolean true\n",
        "\"CurrentLevelTimeCompleted\" Single 12.5\n", "\"SomeDouble\" Double 0.1\n",
        "\"NoObject\" null\n",
        "\"LevelsClearedWithOnlyApples\" List`1 [\"Blubbermere\", \"Porto\", \"Uzumaki\", \"The "
        "Tube\", \"Reset\"]\n"})
    EXPECT_THAT(o.out, HasSubstr(line));
  EXPECT_THAT(o.out, HasSubstr(": a value store with 10 entries\n"));
}

TEST_F(SaveToolTest, DumpsOtherProgramsValuesAndKeepsThemWhenRewriting) {
  const fs::path file = kVectors / "valuestore-foreign.fat";
  const Outcome o = Tool({"dump", file.string()});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_THAT(o.out, HasSubstr(": a value store with 11 entries\n"));
  EXPECT_THAT(o.out, HasSubstr("\"Tool.Ticks\" (kept as written, unused by the game) Int64 "
                               "1234567890123\n"));
  EXPECT_THAT(o.out, HasSubstr("\"Tool.Name\" (kept as written, unused by the game) a string\n"));
  EXPECT_THAT(o.out, HasSubstr("\"LevelsCleared\" Double 4\n"));

  const fs::path copy = dir / "foreign.fat";
  // ASSERT stops here on failure, because the dump below needs the copy to exist.
  ASSERT_EQ(Tool({"rewrite", file.string(), copy.string()}).code, 0);
  std::string after = Tool({"dump", copy.string()}).out;
  // The dump begins with the path it was given, so the copy's path is swapped for the original's
  // before comparing.
  after.replace(0, copy.string().size(), file.string());
  EXPECT_EQ(after, o.out);
}

TEST_F(SaveToolTest, DumpsPlayerDataWithItsCampaignAndSettings) {
  const Outcome o = Tool({"dump", (kVectors / "playerdata-campaign.fat").string()});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_THAT(o.out, HasSubstr(": player data with 43 campaign entries\n"));
  EXPECT_THAT(o.out, HasSubstr("  settings: AudioIsMuted false\n"));
  EXPECT_THAT(o.out, HasSubstr("   1 unlocked \"Blubbermere\" scene \"lvl1\"\n"));
  EXPECT_THAT(o.out, HasSubstr("  11 locked   \"The Layer of Fat\" scene \"lvl17\"\n"));

  // Entries without an object print as (empty), while an entry that exists but has null names
  // still prints its lock state.
  const Outcome holes = Tool({"dump", (kVectors / "playerdata-null-entries.fat").string()});
  EXPECT_THAT(holes.out, HasSubstr("   5 (empty)\n"));
  const Outcome nulls = Tool({"dump", (kVectors / "playerdata-short.fat").string()});
  EXPECT_THAT(nulls.out, HasSubstr("   2 unlocked null scene null\n"));
}

// Equality is judged on the dumps, not on the bytes, so a rewrite may lay the file out differently
// and still pass.
TEST_F(SaveToolTest, RewritingKeepsWhatTheFileSays) {
  for (const char* name : {"valuestore-mixed.fat", "valuestore-shared-list.fat",
                           "playerdata-short.fat", "playerdata-shared-entry.fat"}) {
    const fs::path copy = dir / name;
    ASSERT_EQ(Tool({"rewrite", (kVectors / name).string(), copy.string()}).code, 0) << name;
    const std::string before = Tool({"dump", (kVectors / name).string()}).out;
    std::string after = Tool({"dump", copy.string()}).out;
    // The dumps name their files; the rest must match.
    after.replace(0, copy.string().size(), (kVectors / name).string());
    EXPECT_EQ(after, before) << name;
  }
}

// Exit code 1 stands for a file that could not be read, with a single line on err and nothing on
// out.
TEST_F(SaveToolTest, AFileItCannotReadGetsOneLineAndAnErrorCode) {
  std::ofstream(dir / "broken.fat") << "this is not a save file";
  const Outcome broken = Tool({"dump", (dir / "broken.fat").string()});
  EXPECT_EQ(broken.code, 1);
  EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1);
  EXPECT_THAT(broken.err, HasSubstr("broken.fat: neither a value store"));
  EXPECT_EQ(broken.out, "");

  const Outcome missing = Tool({"dump", (dir / "missing.fat").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_THAT(missing.err, HasSubstr("missing.fat"));

  // Too few arguments give 2, which keeps a wrong call apart from a bad file.
  EXPECT_EQ(Tool({"dump"}).code, 2);
  EXPECT_EQ(Tool({"rewrite", "a"}).code, 2);
}

}  // namespace
