#pragma once
// Runs the .NET side (tests/peer/Blubbermere.cs under Mono) on files the C++ side wrote, so a
// test can check that .NET's BinaryFormatter takes them back. Mono is optional on developer
// machines (CI installs it): Available() says whether a test can run, and tests skip without.

#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace peer {

class MonoPeer {
 public:
  // Builds the program into `folder` once; false (with the reason in error()) when mcs or mono
  // is missing or the build fails.
  // `program` names the source in tests/peer/ (Levels.cs for the level files).
  bool Build(const std::filesystem::path& folder, const std::string& program = "Blubbermere") {
    if (!OnPath("mcs") || !OnPath("mono")) {
      error_ = "mono or mcs is not installed";
      return false;
    }
    exe_ = folder / (program + ".exe");
    const std::filesystem::path source =
        std::filesystem::path(BM_TEST_FIXTURES).parent_path() / "peer" / (program + ".cs");
    int status = 0;
    const std::string log =
        Run("mcs -nologo -out:'" + exe_.string() + "' '" + source.string() + "'", &status);
    if (status != 0) {
      error_ = "mcs failed: " + log;
      return false;
    }
    return true;
  }

  // What the program prints for `file` (its stderr too), and its exit status in `status`.
  std::string Print(const std::filesystem::path& file, int* status) const {
    return Run("mono '" + exe_.string() + "' print '" + file.string() + "'", status);
  }

  const std::string& error() const { return error_; }

 private:
  static bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    for (std::size_t start = 0; start <= rest.size();) {
      const std::size_t end = std::min(rest.find(':', start), rest.size());
      const std::filesystem::path candidate =
          std::filesystem::path(rest.substr(start, end - start)) / tool;
      if (::access(candidate.c_str(), X_OK) == 0) return true;
      start = end + 1;
    }
    return false;
  }

  static std::string Run(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
      *status = -1;
      return "cannot start: " + command;
    }
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      output.append(buffer.data(), n);
    const int result = ::pclose(pipe);
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
  }

  std::filesystem::path exe_;
  std::string error_;
};

// A fixture with the .NET program built in a folder of its own; tests skip without Mono.
class DotNetPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("bm-peer-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    std::filesystem::create_directories(folder_);
    if (!mono_.Build(folder_)) GTEST_SKIP() << mono_.error();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // What .NET prints for the file; the test fails when .NET cannot read it.
  std::string Print(const std::filesystem::path& file) {
    int status = 0;
    const std::string text = mono_.Print(file, &status);
    EXPECT_EQ(status, 0) << text;
    return text;
  }

  std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path file = folder_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  std::filesystem::path folder_;
  MonoPeer mono_;
};

}  // namespace peer
