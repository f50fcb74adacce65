// The real program, run as a player or a script would run it.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Starts the built program through the shell, as a separate process, and judges it by its exit
// code, its two output streams and the log it leaves. Run puts the command line together, waits
// for the process to end and reads the redirected streams back into an Outcome. Each test works in
// its own folder, and all the runs of one test share the save directory inside it. The expected
// messages are spelled out here, so rewording one in the program means changing it here too.
struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
  // Splits at newlines without keeping them: "a\n" gives one line, an empty stream gives none, and
  // a blank line between two others counts. A size of 1 therefore rules out both silence and extra
  // chatter.
  std::vector<std::string> errLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// A file that cannot be opened reads as an empty string, just like an empty file, so a HasSubstr
// check on the result also proves that the file was there.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("bm_cli_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by an interrupted run must not lend its files
    // to this one.
    fs::remove_all(dir);
    // Must exist before Run, because the shell opens the redirected files in it before the program
    // starts.
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The arguments and paths go to the shell unquoted. That lets one string carry several options,
  // and it requires that no path or value contains spaces or characters special to the shell.
  Outcome Run(const std::string& args,
              const std::string& content = std::string(BM_TEST_FIXTURES) + "/app_content") {
    // Both files are overwritten by the next Run; the Outcome holds copies, so earlier results
    // stay usable.
    const fs::path out = dir / "stdout", err = dir / "stderr";
    const std::string command = std::string(BM_PROGRAM) + " --content " + content +
                                " --persistent-dir " + (dir / "save").string() + " " + args + " >" +
                                out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. If the shell
    // did not exit normally the result is -1, which no real exit code (0 to 255) can equal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }

  fs::path dir;
};

TEST_F(CommandLineTest, AHeadlessRunOfAGoodSceneEndsQuietlyWithZero) {
  const Outcome o = Run("--headless --scene plain --frames 30 --seed 3");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // 30 frames at 60 a second make the 0.50 s.
  EXPECT_THAT(o.out,
              ::testing::HasSubstr("Ran 'plain' headless for 30 frames, 0.50 s of game time"));
  const std::string log = Slurp(dir / "save" / "blubbermere.log");
  EXPECT_THAT(log, ::testing::HasSubstr("Random seed: 3"));
}

TEST_F(CommandLineTest, MistakesStopWithOneClearLineAndANonZeroExit) {
  // The header is valid JSON and the second line is not, so reading fails past the header. The
  // temporary stream closes at the end of this statement, so the text is on disk before the
  // program starts.
  std::ofstream(dir / "bad.replay") << "{\"blubbermere-replay\": 1, \"seed\": 1}\nnot json\n";
  struct Case {
    std::string args;
    std::string message;
  };
  // Each message need only be part of the line, so entries with a varying path give just a
  // fragment. The seeds probe the edge of 64 bits: 18446744073709551615 is 2^64 - 1, the largest
  // allowed, and the case ending in 616 is the first number too big.
  const Case cases[] = {
      {"--headless --scene nowhere --frames 1",
       "blubbermere: no scene named 'nowhere' (the scenes are: broken, plain)"},
      {"--headless --scene broken --frames 1",
       "blubbermere: app_content/scenes/broken.yaml:5: Rigidbody2D has no field 'weight'"},
      {"--headless --frames many", "blubbermere: Could not convert: --frames = many"},
      {"--headless --frames -2", "blubbermere: --frames takes a number of frames, 0 or more"},
      {"--headless --nonsense", "blubbermere: The following argument was not expected: --nonsense"},
      {"--headless --achievements steam", "blubbermere: --achievements: steam not in {none,local}"},
      {"--size 800",
       "blubbermere: --size takes WIDTHxHEIGHT in pixels, such as 1280x720, not '800'"},
      {"--size 10x10", "not '10x10'"},
      {"--size 800x600x2", "not '800x600x2'"},
      {"--screenshot shot.png", "blubbermere: --screenshot needs --frames N"},
      {"--headless --frames 2 --screenshot shot.png",
       "blubbermere: --screenshot needs the window; it cannot be taken with --headless"},
      {"--headless --replay " + (dir / "bad.replay").string(), "bad.replay:"},
      {"--headless --replay " + (dir / "missing.replay").string(), "missing.replay"},
      {"--headless --linker 20666", "blubbermere: --linker takes HOST:PORT"},
      {"--headless --linker linker.local:20666", "--linker takes an IP address (or localhost)"},
      {"--headless --linker 127.0.0.1:0", "--linker takes a port from 1 to 65535"},
      {"--headless --replay " + dir.string(), "is a folder, not a replay file"},
      {"--headless --frames 1 --seed -1",
       "blubbermere: --seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {"--headless --frames 1 --seed 18446744073709551616", "not '18446744073709551616'"},
      {"--headless --frames 1 --seed 2.5", "not '2.5'"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_NE(o.exitCode, 0) << c.args;
    // Fatal, because the next line indexes the first element, which does not exist when nothing
    // was printed.
    ASSERT_EQ(o.errLines().size(), 1u) << c.args << "\n" << o.err;
    EXPECT_THAT(o.errLines()[0], ::testing::HasSubstr(c.message)) << c.args;
  }
}

TEST_F(CommandLineTest, AContentFolderThatIsNotThereIsNamed) {
  // Creates an empty regular file: a path that exists but is not a folder, to tell the two
  // messages apart.
  std::ofstream(dir / "file") << "";
  const struct {
    fs::path content;
    std::string message;
  } cases[] = {
      {dir / "nowhere",
       "blubbermere: --content: the folder " + (dir / "nowhere").string() + " does not exist"},
      {dir / "file", "blubbermere: --content: " + (dir / "file").string() + " is not a folder"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run("--headless --frames 1", c.content.string());
    EXPECT_NE(o.exitCode, 0);
    ASSERT_EQ(o.errLines().size(), 1u) << o.err;
    // The whole line must match here, not just a part, since both paths are known in full.
    EXPECT_EQ(o.errLines()[0], c.message);
  }
}

TEST_F(CommandLineTest, HelpListsTheOptions) {
  const Outcome o = Run("--help");
  EXPECT_EQ(o.exitCode, 0);
  for (const char* option : {"--scene", "--headless", "--frames", "--seed", "--record", "--replay",
                             "--data-dir", "--persistent-dir", "--log", "--linker"})
    EXPECT_THAT(o.out, ::testing::HasSubstr(option));
}

TEST_F(CommandLineTest, ARecordingReplaysUntilItsInputEnds) {
  const fs::path recording = dir / "run.replay";
  ASSERT_EQ(
      Run("--headless --scene plain --frames 40 --seed 9 --record " + recording.string()).exitCode,
      0);
  std::ifstream in(recording);
  int lines = 0;
  // 40 frames plus the header make 41.
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 41) << "a header and one line per frame";

  // No --frames is given, so the run has to end by itself when the recorded input runs out.
  const Outcome replayed = Run("--headless --replay " + recording.string());
  EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
  // The seed was not on this command line; 9 comes from the recording.
  EXPECT_THAT(Slurp(dir / "save" / "blubbermere.log"), ::testing::HasSubstr("Random seed: 9"));

  // The same input with another seed, as a solution's margin is measured; never another scene.
  const Outcome reseeded = Run("--headless --replay " + recording.string() + " --seed 4");
  EXPECT_EQ(reseeded.exitCode, 0) << reseeded.err;
  // Neither the scene nor the frame count was given again: both come from the recording, and only
  // the seed is replaced.
  EXPECT_THAT(reseeded.out, ::testing::HasSubstr("Ran 'plain' headless for 40 frames"));
  EXPECT_THAT(Slurp(dir / "save" / "blubbermere.log"), ::testing::HasSubstr("Random seed: 4"));
  // The scene 'broken' exists in the content folder, so the message checked below shows that the
  // combination of options is refused, not an unknown name.
  const Outcome elsewhere = Run("--headless --replay " + recording.string() + " --scene broken");
  EXPECT_EQ(elsewhere.exitCode, 2);
  EXPECT_THAT(elsewhere.err, ::testing::HasSubstr("--replay takes its scene from the recording"));
}

}  // namespace
