#pragma once
// A console reporter that also keeps the median real time of every benchmark run with
// repetitions, so that a program can print ratios between its benchmarks at the end, and the
// run of such a program's benchmarks.

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // A reporter made by the program does not see --benchmark_color; colour codes would garble a
  // log, so they are used only on a terminal.
  MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  // In the benchmark's time unit; 0 when the benchmark did not run.
  double median(const std::string& name) const {
    auto it = medians_.find(name);
    return it == medians_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> medians_;
};

// Runs the benchmarks the command line names into `reporter`, interleaved in random order: the
// speed of a shared machine drifts within seconds, and interleaving lets the drift fall on every
// benchmark alike (a later --benchmark_enable_random_interleaving overrides it). False when the
// command line holds arguments the library does not know.
inline bool RunInterleaved(int argc, char** argv, MedianReporter& reporter) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}
