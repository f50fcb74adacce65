#pragma once
// Runs the program in-process, as main() would, with a save folder of the test's own: tests look
// at the world before each frame and after the last one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"

namespace app::test {

struct ProgramRun {
  std::vector<std::string> args;
  std::filesystem::path persistentDir;
  std::function<void(std::int64_t frame)> beforeFrame;
  std::function<void()> afterLastFrame;
  // What the program wrote on its error stream, and its closing line.
  std::string error;
  std::string summary;

  // The program's exit code.
  int operator()() {
    std::vector<std::string> all = args;
    all.insert(all.begin(), "blubbermere");
    all.push_back("--persistent-dir");
    all.push_back(persistentDir.string());
    std::vector<const char*> argv;
    for (const auto& a : all) argv.push_back(a.c_str());
    Program program;
    std::ostringstream out, err;
    if (auto code = program.ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err)) {
      error = err.str();
      return *code;
    }
    program.beforeFrame = beforeFrame;
    program.afterLastFrame = afterLastFrame;
    const int code = program.Run(err);
    error = err.str();
    summary = program.summary();
    return code;
  }
};

}  // namespace app::test
