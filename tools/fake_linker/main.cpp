// blubbermere-fake-linker: plays the exercise controllers' linker program on the loopback
// address, so that the game's Vantor cursors can be tried without the hardware. It sends a line
// of values for every device at a steady rate, moved by a script or by the keyboard, and prints
// what the game sends back.

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "fake_linker/FakeLinker.h"

namespace {

using Clock = std::chrono::steady_clock;
using fakelinker::Device;

// Set by the signal handler, by an end step in the sender thread and by the X key. Both loops in
// main test it once a round, so the program stops shortly after it turns true.
std::atomic<bool> g_quit{false};

// Only stores the flag, since little else is allowed inside a signal handler; main does the
// joining and the last report.
void OnSignal(int) {
  g_quit = true;
}

// One step of a script: from `at` seconds on, a device's values, or raw text, or a drop.
struct Step {
  double at = 0.0;
  enum class Kind { Values, Raw, Drop, End } kind = Kind::Values;
  int device = 0;  // 0-based
  Device values;
  std::string raw;
};

// Fills `steps` in order of time. The first bad line stops the reading, with `error` naming the
// file, the line number and the reason.
bool ReadScript(const std::string& file, int devices, std::vector<Step>& steps,
                std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t hash = line.find('#');
    // Only a # in the first column starts a comment. Anywhere else it stays in the text, so a raw
    // step can send one.
    const std::string text = line.substr(0, hash == 0 ? 0 : std::string::npos);
    std::istringstream words(text);
    Step step;
    std::string what;
    if (!(words >> step.at)) {
      // A line of blanks, or one emptied above, has no time to read and is skipped instead of
      // reported.
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      error = fmt::format("{}:{}: a step starts with its time in seconds", file, number);
      return false;
    }
    if (!(words >> what)) {
      error = fmt::format("{}:{}: a time needs a device number, raw, drop or end", file, number);
      return false;
    }
    if (what == "raw") {
      step.kind = Step::Kind::Raw;
      // Takes the rest of the line with its inner spaces; only the blanks in front are dropped.
      std::getline(words >> std::ws, step.raw);
    } else if (what == "drop") {
      step.kind = Step::Kind::Drop;
    } else if (what == "end") {
      step.kind = Step::Kind::End;
    } else {
      // atoi gives 0 for a word that is not a number, which becomes -1 here and fails the range
      // test just as device 0 does. Device 2 becomes index 1.
      step.device = std::atoi(what.c_str()) - 1;
      if (step.device < 0 || step.device >= devices ||
          !(words >> step.values.xRel >> step.values.yRel >> step.values.btn1 >>
            step.values.btn2)) {
        error = fmt::format(
            "{}:{}: a device step is SECONDS DEVICE XREL YREL BTN1 BTN2 (device 1 to {})", file,
            number, devices);
        return false;
      }
    }
    steps.push_back(step);
  }
  // The sort is stable, so steps with the same time keep their order in the file: a raw line
  // written above a drop is still queued before it.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
  return true;
}

// The terminal in raw mode while keys drive the devices; put back on exit.
class RawTerminal {
 public:
  RawTerminal() {
    // When standard input is not a terminal, such as a pipe, active_ stays false and nothing is
    // changed or put back.
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    // Turns off line buffering and echo but leaves ISIG alone, so Ctrl-C still raises SIGINT and
    // reaches OnSignal.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;  // reads return after 0.1 s without a key
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawTerminal() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  bool active() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

const char* kKeyHelp =
    "keys: 1-9 choose a device; W A S D move it, Q holds button 1 (burger), E button 2 (apple),\n"
    "      R puts it at rest; G sends a line that is not JSON; X quits\n";

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli(
      "A stand-in for the exercise controllers' linker program: sends the game lines of values "
      "for N devices on 127.0.0.1 and prints what the game sends back.",
      "blubbermere-fake-linker");
  int port = 20666;
  int devices = 2;
  double rate = 50.0;
  std::string script;
  cli.add_option("--port", port, "TCP port to listen on; 0 takes a free one (default 20666)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--devices", devices, "Number of devices, 1 to 16 (default 2)")
      ->check(CLI::Range(1, 16));
  cli.add_option("--rate", rate, "Lines per second (default 50); 0 sends as fast as it can")
      ->check(CLI::Range(0.0, 1000.0));
  cli.add_option("--script", script,
                 "Play FILE instead of the keyboard: lines 'SECONDS DEVICE XREL YREL BTN1 BTN2', "
                 "'SECONDS raw TEXT', 'SECONDS drop' (closes the game's connection), "
                 "'SECONDS end'");
  CLI11_PARSE(cli, argc, argv);

  std::vector<Step> steps;
  if (!script.empty()) {
    std::string error;
    // The script is read before the port opens, so a bad one ends the program with 2 before a
    // client can connect. A port that cannot be had gives 1.
    if (!ReadScript(script, devices, steps, error)) {
      std::cerr << "blubbermere-fake-linker: " << error << "\n";
      return 2;
    }
  }

  std::unique_ptr<fakelinker::FakeLinker> linker;
  try {
    linker = std::make_unique<fakelinker::FakeLinker>(static_cast<std::uint16_t>(port));
  } catch (const std::exception& e) {
    std::cerr << "blubbermere-fake-linker: cannot listen on 127.0.0.1:" << port << ": " << e.what()
              << "\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << fmt::format(
                   "fake linker on 127.0.0.1:{} with {} device(s); start the game with "
                   "--linker 127.0.0.1:{}\n",
                   linker->port(), devices, linker->port())
            << std::flush;

  std::mutex stateLock;
  std::vector<Device> state(static_cast<std::size_t>(devices));
  // The time of the last press, six keys for each device in the order of "wasdqe": key m of device
  // d is at d * 6 + m, so D (3) of the second device is at 9. A default time point stands for not
  // pressed. Only the main thread touches this; `state` is what the lock guards.
  std::vector<Clock::time_point> held(state.size() * 6, Clock::time_point{});
  for (int d = 0; d < devices; ++d) state[static_cast<std::size_t>(d)].id = std::to_string(d + 1);

  // What the game says: each new line once, then how many came every five seconds.
  std::size_t shown = 0;
  auto lastReport = Clock::now();
  // distinctLines() lists lines in the order first seen, so `shown` is enough to know where the
  // new ones begin.
  auto report = [&] {
    const std::vector<std::string> lines = linker->distinctLines();
    for (; shown < lines.size(); ++shown) std::cout << "game sent: " << lines[shown] << "\r\n";
    if (Clock::now() - lastReport > std::chrono::seconds(5)) {
      std::cout << fmt::format("game connections: {} now, {} in all; lines from the game: {}\r\n",
                               linker->connectedClients(), linker->accepted(),
                               linker->linesReceived());
      lastReport = Clock::now();
    }
    std::cout << std::flush;
  };

  const auto start = Clock::now();
  // Each round applies the steps that are due, copies the state under the lock and sends the copy
  // after letting the lock go.
  std::thread sender([&] {
    std::size_t next = 0;
    while (!g_quit) {
      const double now = std::chrono::duration<double>(Clock::now() - start).count();
      std::vector<Device> frame;
      {
        std::lock_guard lock(stateLock);
        // `next` only moves forward, so each step is applied once. If two steps for one device
        // fall due in the same round, only the later one's values are sent.
        for (; next < steps.size() && steps[next].at <= now; ++next) {
          const Step& step = steps[next];
          if (step.kind == Step::Kind::Values) {
            // A step's values carry no id, so the device's own is kept across the assignment;
            // ValuesLine needs it as the key.
            const std::string id = state[static_cast<std::size_t>(step.device)].id;
            state[static_cast<std::size_t>(step.device)] = step.values;
            state[static_cast<std::size_t>(step.device)].id = id;
          } else if (step.kind == Step::Kind::Raw) {
            linker->Send(step.raw + "\n");
          } else if (step.kind == Step::Kind::Drop) {
            linker->DropClients();
          } else {
            // The round is still finished: other due steps apply, and the frame may go out before
            // the loop sees the flag.
            g_quit = true;
          }
        }
        frame = state;
      }
      // Never more than a second of lines waits for a game that stopped reading.
      if (linker->bytesQueued() < 1 << 20) linker->Send(fakelinker::ValuesLine(frame));
      // The pause comes on top of the round's work, so the rate is an upper bound: 50 lines a
      // second means at least 20 ms between sends.
      if (rate > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / rate));
      else
        std::this_thread::yield();
    }
  });

  RawTerminal terminal;
  if (script.empty() && terminal.active()) std::cout << kKeyHelp << std::flush;
  int selected = 0;
  while (!g_quit) {
    report();
    // With a script, the key code below must not run, as it would overwrite the values the sender
    // sets. With neither script nor terminal, the devices simply stay at rest.
    if (!script.empty() || !terminal.active()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    char key = 0;
    // Returns after at most about 0.1 s even without a key, so the loop goes on to let old presses
    // run out.
    if (read(STDIN_FILENO, &key, 1) == 1) {
      key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
      if (key >= '1' && key <= '9' && key - '1' < devices) selected = key - '1';
      if (key == 'x') g_quit = true;
      if (key == 'g') linker->Send("this is not JSON\n");
      const std::string moves = "wasdqe";
      if (const std::size_t m = moves.find(key); m != std::string::npos)
        held[static_cast<std::size_t>(selected) * 6 + m] = Clock::now();
      if (key == 'r')
        for (std::size_t m = 0; m < 6; ++m) held[static_cast<std::size_t>(selected) * 6 + m] = {};
    }
    // A key counts as held while the terminal repeats it.
    const auto now = Clock::now();
    // Taken only after the read, so that the sender never waits for a key.
    std::lock_guard lock(stateLock);
    for (std::size_t d = 0; d < state.size(); ++d) {
      auto on = [&](std::size_t m) {
        // A key stays on for 600 ms after its last byte, so a release shows only when that time
        // has passed.
        return now - held[d * 6 + m] < std::chrono::milliseconds(600);
      };
      Device& device = state[d];
      // D alone gives 1.0, A alone 0.0, and both together cancel out to the resting 0.5. On the
      // other axis S raises the value and W lowers it.
      device.xRel = 0.5f + (on(3) ? 0.5f : 0.0f) - (on(1) ? 0.5f : 0.0f);
      device.yRel = 0.5f + (on(2) ? 0.5f : 0.0f) - (on(0) ? 0.5f : 0.0f);
      device.btn1 = on(4) ? 1.0f : 0.0f;
      device.btn2 = on(5) ? 1.0f : 0.0f;
    }
  }
  // The thread uses main's locals by reference, so it has to end before they go; after it, the
  // last counts are printed.
  sender.join();
  report();
  std::cout << fmt::format("fake linker stopped; the game connected {} time(s) and sent {} lines\n",
                           linker->accepted(), linker->linesReceived());
  return 0;
}
