// Loading a level's crowd: the scene of 1,000, 4,000 and 16,000 fat dudes in the game's layout
// with the level controller (bench/CrowdLevel.h), read and woken as a level is (the load), and
// the first frame after it. In that frame the level's components start (the crowd registry
// registers every dude: numbers, names, the size jitter, the level's physics material) and then
// the first physics step takes the crowd in, its resized shapes with it; a stopwatch between
// the two tells the starts from the rest of the frame.
//
// Every repetition loads into a new runtime. The goal is that registering costs the same per
// dude in any crowd: its time per dude with 16,000 dudes is at most 1.5 times that with 4,000 (a
// registry that compares every new dude with those before it takes four times as long per
// dude). The crowd of 1,000 is shown too; it fits the processor's caches, so each dude costs
// less there.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "CrowdLevel.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "game/core/LiquidManager.h"

namespace {

using namespace engine;

constexpr double kGoal = 1.5;

// From the start of the frame (a system's BeginFrame) to the first FixedUpdate (a component made
// before the scene), which is where the pending Start calls run.
double g_frameBegan = 0.0;
double g_startsTook = 0.0;

class FrameBegins : public System {
 public:
  void BeginFrame() override { g_frameBegan = bench::ThreadSeconds(); }
};

class StartsEnd : public Component {
  BM_COMPONENT(StartsEnd, Component)

 public:
  void FixedUpdate() override {
    if (g_frameBegan > 0.0) g_startsTook = bench::ThreadSeconds() - g_frameBegan;
    g_frameBegan = 0.0;
  }
};
void StartsEnd::Reflect(TypeBuilder<StartsEnd>&) {}

struct Size {
  int dudes;
  int repetitions;
};
constexpr Size kSizes[] = {{1000, 20}, {4000, 10}, {16000, 5}};

bench::BenchRun run;

std::string Name(const char* what, int dudes) {
  return std::string(what) + "/" + std::to_string(dudes);
}

void Measure(benchmark::State& state, int dudes) {
  bench::CrowdLayout layout;
  layout.dudes = dudes;
  layout.levelController = true;
  for (auto _ : state) {
    bench::ContentRuntime level;
    level.runtime().AddSystem(std::make_unique<FrameBegins>());
    GameObject* stopwatch = GameObject::Create("stopwatch");
    stopwatch->AddComponent<StartsEnd>();
    DontDestroyOnLoad(stopwatch);
    level.Step();  // the stopwatch's own start
    const double started = bench::ThreadSeconds();
    level.Load(layout);
    const double loaded = bench::ThreadSeconds();
    // The crowd registry's own start, ahead of the frame's (which then finds every dude
    // registered already): the search of the scene for the dudes and their registration.
    game::LiquidManager::it.get()->Start();
    const double registered = bench::ThreadSeconds();
    level.Step();
    const double stepped = bench::ThreadSeconds();
    state.SetIterationTime(stepped - started);
    run.Add(Name("load", dudes), loaded - started);
    run.Add(Name("registration", dudes), registered - loaded);
    run.Add(Name("first frame", dudes), stepped - registered);
    run.Add(Name("other starts", dudes), g_startsTook);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const Size& size : kSizes) {
    const int dudes = size.dudes;
    benchmark::RegisterBenchmark(Name("BM_LoadAndFirstFrame", dudes).c_str(),
                                 [dudes](benchmark::State& s) { Measure(s, dudes); })
        ->Iterations(1)
        ->Repetitions(size.repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->DisplayAggregatesOnly(true);
  }
  if (!run.Init(argc, argv)) return 1;

  // Per dude, in microseconds.
  std::vector<bench::BenchRun::Figure> perDude;
  for (const Size& size : kSizes) {
    run.Run("^BM_LoadAndFirstFrame/" + std::to_string(size.dudes) + "/");
    for (const char* what : {"load", "registration", "first frame", "other starts"}) {
      const std::string name = Name(what, size.dudes);
      run.Show(std::string(what) + " with " + std::to_string(size.dudes) + " dudes",
               run.Work([&](const bench::BenchRun::Median& median) { return 1e3 * median(name); }),
               " ms");
    }
    const std::string name = Name("registration", size.dudes);
    const auto dudeCost = run.Work(
        [&](const bench::BenchRun::Median& median) { return 1e6 * median(name) / size.dudes; });
    run.Show("  registration per dude", dudeCost, " us");
    perDude.push_back(dudeCost);
  }
  // The spread of a ratio of two runs: its lowest and highest over both runs' spreads.
  const auto growth = [&](std::size_t a, std::size_t b) {
    bench::BenchRun::Figure g;
    g.value = perDude[b].value / perDude[a].value;
    g.low = perDude[b].low / perDude[a].high;
    g.high = perDude[b].high / perDude[a].low;
    return g;
  };
  const auto label = [](std::size_t a, std::size_t b) {
    return "registration per dude, " + std::to_string(kSizes[b].dudes) + " over " +
           std::to_string(kSizes[a].dudes) + " dudes";
  };
  run.Show(label(0, 2), growth(0, 2), "x");
  run.Check(label(1, 2), growth(1, 2), kGoal, "x");
  return run.ExitCode();
}
