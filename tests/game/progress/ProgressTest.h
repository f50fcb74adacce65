#pragma once
// A headless world whose persistent data folder is a fresh temporary folder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace game::test {

class ProgressTest : public engine::test::EngineTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    if (folder.empty()) {
      folder = std::filesystem::temp_directory_path() /
               ("bm_progress_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
    }
    settings.persistentDataPath = folder;
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  // Ends this runtime through the quit path and starts a new one on the same folder, as a
  // player closing and starting the game again.
  void Restart() {
    runtime().Quit();
    EngineTest::TearDown();
    EngineTest::SetUp();
  }

  std::filesystem::path File(const std::string& name) const { return folder / name; }

  static std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The files of the folder whose names start with `prefix`.
  std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
  }

  std::filesystem::path folder;
};

}  // namespace game::test
