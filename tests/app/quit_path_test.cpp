// The saves that the quit path makes, whichever way the run ends.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class QuitPathTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("bm_quit_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts the game headless with the game's own content and no frame limit.
  pid_t Start() {
    const std::string persistent = dir.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(BM_PROGRAM, BM_PROGRAM, "--headless", "--achievements", "local", "--persistent-dir",
              persistent.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }

  fs::path dir;
};

TEST_P(QuitPathTest, ASignalEndsTheRunThroughTheQuitPathAndTheStoreIsSaved) {
  const pid_t pid = Start();
  ASSERT_GT(pid, 0);
  // The store exists once the first frame has started the services; the log says so.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto storeLoaded = [&] {
    std::ifstream in(dir / "blubbermere.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("Loading value store") != std::string::npos;
  };
  while (std::chrono::steady_clock::now() < deadline && !storeLoaded())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(storeLoaded());
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the program must end by itself, not by the signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(dir / "valueStore.fat"));
}

// SIGHUP: the terminal the game was started from was closed.
INSTANTIATE_TEST_SUITE_P(Signals, QuitPathTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                           return info.param == SIGINT    ? "SIGINT"
                                  : info.param == SIGTERM ? "SIGTERM"
                                                          : "SIGHUP";
                         });

}  // namespace
