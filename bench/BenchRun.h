#pragma once
// What the benchmark programs share: the run of their benchmarks interleaved in random order,
// the times of every repetition in the order they ran, the figures worked out from their
// medians with the spread of those figures over the run, and the goals a figure is checked
// against.
//
// The speed of a shared machine drifts within seconds. Interleaving lets the drift fall on
// every benchmark alike, so a ratio of two medians holds still where each median does not. The
// spread of a figure is that figure worked out again over each fifth of the run, in the order
// the repetitions ran: the lowest and the highest of the five.
//
// Times are the thread's CPU time (ThreadSeconds): on a machine shared with builds, the time a
// benchmark waits for a core says nothing about it.
//
// The programs take --check besides the library's options: a figure that misses its goal then
// makes the program exit with 1 (scripts/bench.sh --check passes it to every program).

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// The CPU time of the calling thread, in seconds.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class BenchRun {
 public:
  // A figure over the whole run and its spread over the run's fifths.
  struct Figure {
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
  };
  // The median of one benchmark's samples over the stretch being worked out; 0 without any.
  using Median = std::function<double(const std::string& name)>;

  // Takes the program's own options out of the command line and hands the rest to the
  // library. False when the library does not know an option.
  bool Init(int argc, char** argv) {
    args_.assign(argv, argv + argc);
    std::erase_if(args_, [this](char* a) {
      if (std::strcmp(a, "--check") != 0) return false;
      checking_ = true;
      return true;
    });
    interleave_ = "--benchmark_enable_random_interleaving=true";
    args_.insert(args_.begin() + 1, interleave_.data());
    int count = static_cast<int>(args_.size());
    benchmark::Initialize(&count, args_.data());
    return !benchmark::ReportUnrecognizedArguments(count, args_.data());
  }
  bool checking() const { return checking_; }

  // Runs the registered benchmarks whose names match `filter` (a regular expression). The
  // figures worked out next are those of this run.
  void Run(const std::string& filter) {
    first_ = next_;
    // A reporter of its own each time: the library's default one does not survive a second run.
    // Colour codes only on a terminal: they would garble a log.
    benchmark::ConsoleReporter reporter(isatty(STDOUT_FILENO)
                                            ? benchmark::ConsoleReporter::OO_ColorTabular
                                            : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter, filter);
    std::fflush(stdout);
  }

  // One repetition's time per step (or per whatever the benchmark counts), in seconds.
  void Add(const std::string& name, double seconds) {
    samples_[name].push_back({next_++, seconds});
  }

  Figure Work(const std::function<double(const Median&)>& figure) const {
    Figure f;
    f.value = figure([this](const std::string& name) { return MedianOf(name, first_, next_); });
    f.low = std::numeric_limits<double>::infinity();
    f.high = -f.low;
    constexpr int kParts = 5;
    for (int part = 0; part < kParts; ++part) {
      const long from = first_ + (next_ - first_) * part / kParts;
      const long to = first_ + (next_ - first_) * (part + 1) / kParts;
      bool missing = false;
      const double v = figure([&](const std::string& name) {
        const double m = MedianOf(name, from, to);
        missing = missing || m == 0.0;
        return m;
      });
      // A fifth that holds no sample of one of the figure's benchmarks says nothing.
      if (missing) continue;
      f.low = std::min(f.low, v);
      f.high = std::max(f.high, v);
    }
    if (f.low > f.high) f.low = f.high = f.value;
    return f;
  }

  // Prints the figure against its goal (at most `limit`) and remembers a miss.
  void Check(const std::string& what, const Figure& f, double limit, const char* unit = "") {
    const bool met = f.value <= limit;
    std::printf("%-58s %8.3f%s (spread %.3f-%.3f)  goal <= %.3f%s  %s\n", what.c_str(), f.value,
                unit, f.low, f.high, limit, unit, met ? "met" : "MISSED");
    if (!met) missed_ = true;
  }
  void Show(const std::string& what, const Figure& f, const char* unit = "") {
    std::printf("%-58s %8.3f%s (spread %.3f-%.3f)\n", what.c_str(), f.value, unit, f.low, f.high);
  }

  // 1 when checking and a goal was missed; then every figure has still been printed.
  int ExitCode() const {
    benchmark::Shutdown();
    return checking_ && missed_ ? 1 : 0;
  }

 private:
  double MedianOf(const std::string& name, long from, long to) const {
    auto it = samples_.find(name);
    if (it == samples_.end()) return 0.0;
    std::vector<double> v;
    for (const auto& [at, seconds] : it->second)
      if (at >= from && at < to) v.push_back(seconds);
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }

  std::vector<char*> args_;
  std::string interleave_;
  bool checking_ = false;
  bool missed_ = false;
  long first_ = 0;
  long next_ = 0;
  std::map<std::string, std::vector<std::pair<long, double>>> samples_;
};

}  // namespace bench
