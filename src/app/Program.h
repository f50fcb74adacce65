#pragma once
// The program: its command line, the set-up of a run, the frame loop and the quit path.
// main() is a thin wrapper, so that tests run the same code in-process.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  std::string scene;  // empty: the project's start scene
  bool headless = false;
  std::optional<std::int64_t> frames;
  std::optional<std::uint64_t> seed;
  std::string record;
  std::string replay;
  std::string dataDir;
  std::string persistentDir;
  std::string logFile;
  std::string contentDir;
  std::string achievements = "none";  // the achievements service: none or local
  std::string screenshot;             // a PNG of the frame after --frames frames
  std::string frameTimes;             // a line per frame: its wall-clock time, the scene, loads
  int width = 1280;                   // --size WxH
  int height = 720;
  bool fullscreen = false;
  // The exercise controllers' linker: empty for the client's own address, "off", or HOST:PORT.
  std::string linker;
  // The game's web server for accounts (an https:// base address); empty: accounts are not set
  // up and nothing is sent.
  std::string accountServer;
  // A PEM file of the certificate authorities the account server's certificate is checked
  // against instead of the system's (a local or test server's own).
  std::string accountCa;
  // The shop page opened in the system's browser (https://); empty: no shop.
  std::string shopUrl;
};

class Program {
 public:
  Program();
  ~Program();

  // Reads the command line. Returns an exit code when it ends the run here: 0 after --help,
  // non-zero after a mistake, which is explained in one line on `err`.
  std::optional<int> ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                      std::ostream& err);
  const Options& options() const { return options_; }

  // The whole run. Returns the exit code; a content error or an unknown scene is explained in
  // one line on `err`.
  int Run(std::ostream& err);

  // Tests look at the world after the last frame, before the quit path runs, and act before
  // each frame (the frame's number, from 0).
  std::function<void()> afterLastFrame;
  std::function<void(std::int64_t frame)> beforeFrame;
  // One line on how the run went, for the player who started it.
  const std::string& summary() const { return summary_; }

 private:
  Options options_;
  std::string summary_;
};

// The content folder beside the program when there is one, else the source tree's.
std::filesystem::path DefaultContentDir();
// The art and sounds made at build time: beside the program when installed, else the build's.
std::filesystem::path DefaultGeneratedContentDir();
// $XDG_DATA_HOME/blubbermere, else ~/.local/share/blubbermere.
std::filesystem::path DefaultPersistentDir();
// data/ beside the program.
std::filesystem::path DefaultDataDir();

int Main(int argc, char** argv);

}  // namespace app
