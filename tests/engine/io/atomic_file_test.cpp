// Saving files so that a crash never tears them, and keeping unreadable ones.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The characters as bytes, without a terminator, so sizes and contents compare exactly.
std::vector<std::uint8_t> Text(std::string_view s) {
  return {s.begin(), s.end()};
}

// Gives each test an empty folder of its own, named after the process and the test so that test
// processes running side by side do not meet. Tests can therefore compare the complete listing of
// the folder and notice any stray file.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("bm-atomic-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that was killed may have left a folder under the same pid and test name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The hook is static and outlives the fixture, so it is emptied here lest one test's hook run
    // in the next.
    AtomicFile::beforeRenameForTests = std::function<void(const fs::path&)>();
    fs::remove_all(folder_);
  }

  fs::path File(const std::string& name) const { return folder_ / name; }

  // Sorted because directory iteration has no set order. Folders are listed too, but not what is
  // in them.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A failed read is recorded as a test failure and gives an empty string, so the caller goes on
  // to its own comparison.
  std::string Content(const fs::path& file) const {
    auto bytes = AtomicFile::Read(file);
    EXPECT_TRUE(bytes) << bytes.error().message();
    return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : "";
  }

  fs::path folder_;
};

TEST_F(AtomicFileTest, WritesAndReplacesLeavingNothingElse) {
  const fs::path save = File("save.fat");
  // Write returns an optional error, so false here means that the file was saved.
  ASSERT_FALSE(AtomicFile::Write(save, Text("first")));
  ASSERT_FALSE(AtomicFile::Write(save, Text("second, longer")));
  EXPECT_EQ(Content(save), "second, longer");
  EXPECT_EQ(Names(), std::vector<std::string>{"save.fat"}) << "no temporary file stays";
  // Empty data is a valid save: it leaves an empty file, with nothing of the longer content before
  // it.
  ASSERT_FALSE(AtomicFile::Write(save, {}));
  EXPECT_EQ(Content(save), "");
}

// The process dies between writing the new bytes and the rename, the one moment a torn file
// could be seen; the old file must stay whole.
TEST_F(AtomicFileTest, AProcessKilledBeforeTheRenameLeavesTheOldFile) {
  const fs::path save = File("save.fat");
  ASSERT_FALSE(AtomicFile::Write(save, Text("the old save")));

  // The kill happens in a child so that the test program itself survives to look at the folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGKILL cannot be caught, so no destructor or other cleanup runs in the child, just as in a
    // real kill. The hook is set after the fork and so exists only in the child's memory.
    AtomicFile::beforeRenameForTests = [](const fs::path&) { ::raise(SIGKILL); };
    AtomicFile::Write(save, Text("the new save, never renamed"));
    ::_exit(0);  // not reached
  }
  int status = 0;
  // Waiting makes sure the child is done with the folder, and also reaps it, so that its pid no
  // longer belongs to any process when the later save looks at the leftover.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by the signal proves that the hook was reached; a child that got past Write would have
  // exited normally.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  EXPECT_EQ(Content(save), "the old save");
  // The new bytes were complete in the temporary file when the process died.
  const std::vector<std::string> names = Names();
  // "save.fat" is a prefix of the temporary's name and so sorts first, which puts the temporary at
  // index 1.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[1].starts_with("save.fat.tmp-")) << names[1];
  EXPECT_EQ(Content(File(names[1])), "the new save, never renamed");

  ASSERT_FALSE(AtomicFile::Write(save, Text("a later save")));
  EXPECT_EQ(Content(save), "a later save");
  EXPECT_EQ(Names(), std::vector<std::string>{"save.fat"})
      << "the next save removes what the killed one left";
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child remains as a zombie and its pid still exists.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(AtomicFileTest, ASaveRemovesOnlyItsOwnTemporariesWhoseWriterHasGone) {
  // A temporary is named after its target, then ".tmp-", the writer's pid, "-" and a number. Both
  // the target and the pid decide whether a save may remove it.
  const std::string gone = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> removed = {"save.fat.tmp-" + gone + "-0",
                                            "save.fat.tmp-" + gone + "-17"};
  // Each of these misses the rule in one way. The one ending in ".bak" begins with a removable
  // name and the one starting with "x" ends with one, so the match has to cover the whole name.
  const std::vector<std::string> kept = {
      "other.fat.tmp-" + gone + "-0",     // another file's
      "save.fat.tmp-" + alive + "-3",     // a writer that may still be at work
      "save.fat.tmp-" + gone + "-x",      // not the naming of a temporary file
      "save.fat.tmp-" + gone,             //
      "save.fat.tmp-" + gone + "-1.bak",  //
      "save.fat.unreadable-20240309T070502Z",
      "xsave.fat.tmp-" + gone + "-0",
  };
  // Each file holds its own name, so the last loop can tell that the kept ones were not rewritten.
  // These writes are saves too, but none of the names is a temporary of another listed target, so
  // they do not clear each other away.
  for (const auto& name : removed) ASSERT_FALSE(AtomicFile::Write(File(name), Text(name)));
  for (const auto& name : kept) ASSERT_FALSE(AtomicFile::Write(File(name), Text(name)));
  fs::create_directories(File("save.fat.tmp-" + gone + "-9") / "inside");  // a folder stays

  ASSERT_FALSE(AtomicFile::Write(File("save.fat"), Text("the save")));
  std::vector<std::string> expected = kept;
  expected.push_back("save.fat");
  expected.push_back("save.fat.tmp-" + gone + "-9");
  // Names() returns a sorted list, so the expected one must be sorted as well.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  for (const auto& name : kept) EXPECT_EQ(Content(File(name)), name);
}

TEST_F(AtomicFileTest, AFolderThatCannotHoldFilesGivesAnErrorNamingThePath) {
  // Root may write anywhere, so the folder is a regular file rather than a read-only folder.
  ASSERT_FALSE(AtomicFile::Write(File("blocker"), Text("x")));
  // A path that goes through a regular file fails for every user, root included.
  const fs::path save = File("blocker") / "save.fat";
  const std::optional<FileError> error = AtomicFile::Write(save, Text("data"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, FileErrorKind::Failed);
  EXPECT_EQ(error->path, save);
  EXPECT_TRUE(error->message().starts_with(save.string() + ": ")) << error->message();
  EXPECT_NE(error->message().find("Not a directory"), std::string::npos) << error->message();

  std::string reason;
  // This overload reports the other way round: false means failure, and the reason goes into the
  // string.
  EXPECT_FALSE(AtomicFile::Write(save, Text("data"), &reason));
  EXPECT_EQ(reason, error->reason);
  EXPECT_EQ(Content(File("blocker")), "x");
}

TEST_F(AtomicFileTest, ATargetThatIsAFolderStaysAndNoTemporaryFileRemains) {
  // A file cannot be renamed over a folder, so Write gets as far as its last step and fails there,
  // with the temporary already written. The listing below shows that it is removed on this path
  // too.
  fs::create_directories(File("save.fat") / "inside");
  const std::optional<FileError> error = AtomicFile::Write(File("save.fat"), Text("data"));
  ASSERT_TRUE(error);
  EXPECT_NE(error->message().find("cannot rename"), std::string::npos) << error->message();
  EXPECT_EQ(Names(), std::vector<std::string>{"save.fat"});
  EXPECT_TRUE(fs::is_directory(File("save.fat") / "inside"));
}

TEST_F(AtomicFileTest, ReadRefusesWhatIsNoFileOrTooLarge) {
  ASSERT_FALSE(AtomicFile::Write(File("ten"), Text("0123456789")));
  // Opening a pipe for reading waits for a writer, and there is none here, so a Read that simply
  // opened it would hang the test.
  ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0600), 0);
  fs::create_directories(File("folder"));

  // The limit is in bytes, and the fragment needs only to occur somewhere in the message.
  struct Case {
    const char* name;
    fs::path path;
    std::size_t limit;
    FileErrorKind kind;
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"missing", File("missing"), 100, FileErrorKind::NotFound, "No such file"},
      {"in a missing folder", File("none") / "x", 100, FileErrorKind::NotFound, "No such file"},
      {"over the limit", File("ten"), 9, FileErrorKind::TooLarge, "10 bytes"},
      {"a pipe, which would block", File("pipe"), 100, FileErrorKind::Failed, "not a regular file"},
      {"a folder", File("folder"), 100, FileErrorKind::Failed, "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = AtomicFile::Read(c.path, c.limit);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(result.error().path, c.path);
    EXPECT_NE(result.error().message().find(c.fragment), std::string::npos)
        << result.error().message();
  }
  // The limit is inclusive: ten bytes pass with a limit of 10 and were refused above with 9.
  const auto exact = AtomicFile::Read(File("ten"), 10);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact.value(), Text("0123456789"));
}

TEST_F(AtomicFileTest, MovingAsideNeverReplacesAnEarlierMovedFile) {
  // A fixed time makes the name predictable: 7:05:02 UTC on 9 March 2024 becomes 20240309T070502Z.
  const auto at = std::chrono::sys_days{std::chrono::year{2024} / 3 / 9} + std::chrono::hours{7} +
                  std::chrono::minutes{5} + std::chrono::seconds{2};
  const fs::path save = File("valueStore.fat");
  ASSERT_FALSE(AtomicFile::Write(save, Text("broken 1")));
  const auto first = AtomicFile::MoveAside(save, at);
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(first.value(), File("valueStore.fat.unreadable-20240309T070502Z"));

  // Within the same second, twice more.
  ASSERT_FALSE(AtomicFile::Write(save, Text("broken 2")));
  // The plain name is taken by the first file, so the second gets "-2" and the third "-3"; there
  // is no "-1". The save has to be written again before each call because moving takes it away.
  const auto second = AtomicFile::MoveAside(save, at);
  ASSERT_FALSE(AtomicFile::Write(save, Text("broken 3")));
  const auto third = AtomicFile::MoveAside(save, at);
  ASSERT_TRUE(second && third);
  EXPECT_EQ(second.value(), File("valueStore.fat.unreadable-20240309T070502Z-2"));
  EXPECT_EQ(third.value(), File("valueStore.fat.unreadable-20240309T070502Z-3"));

  EXPECT_FALSE(AtomicFile::Exists(save));
  EXPECT_EQ(Content(first.value()), "broken 1");
  EXPECT_EQ(Content(second.value()), "broken 2");
  EXPECT_EQ(Content(third.value()), "broken 3");
}

TEST_F(AtomicFileTest, ACopyAsideKeepsTheFileInPlaceAndNeverReplacesAnother) {
  const fs::path save = File("valueStore.fat");
  ASSERT_FALSE(AtomicFile::Write(save, Text("as read")));
  const auto first = AtomicFile::CopyAside(save, Text("as read"));
  // CopyAside stores the bytes it is given and does not read the file again: the save still holds
  // "as read" while this copy gets "read again".
  const auto second = AtomicFile::CopyAside(save, Text("read again"));
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first.value().filename().string().starts_with("valueStore.fat.unreadable-"))
      << first.value();
  // The time is not fixed here, so the two calls may or may not fall within one second; the names
  // must differ either way.
  EXPECT_NE(first.value(), second.value());
  EXPECT_EQ(Content(first.value()), "as read");
  EXPECT_EQ(Content(second.value()), "read again");
  EXPECT_EQ(Content(save), "as read");
  // The save itself and its two copies.
  EXPECT_EQ(Names().size(), 3u) << "no temporary file stays";

  std::string reason;
  EXPECT_FALSE(AtomicFile::CopyAside(File("blocker-is-missing") / "x.fat", Text("x"), &reason));
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
}

TEST_F(AtomicFileTest, MovingAsideAMissingFileSaysSo) {
  const auto result = AtomicFile::MoveAside(File("missing.fat"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, FileErrorKind::NotFound);
  std::string reason;
  EXPECT_FALSE(AtomicFile::MoveAside(File("missing.fat"), &reason));
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
  // The failed moves must not leave an empty file behind under the new name.
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace engine
