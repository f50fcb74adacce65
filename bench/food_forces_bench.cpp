// The food's force passes in the game's real configuration: crowds of 1,000, 4,000 and 16,000
// fat dudes laid out as a level lays them out (bench/CrowdLevel.h: the fat_dude template under
// "Crowd", registered by the level controller's crowd registry, which jitters their sizes and
// gives them the FatDude material), with 0, 25, 50 and 100 burgers of the content's burger
// template (reach 6) spread over the pile: the burger counts a player reaches by holding the
// mouse button for 5 to 20 seconds.
//
// A burger fades out and is gone 3 seconds after it was dropped; here every burger is made new
// again before each repetition (its activation time is reset), so that it keeps pulling at full
// strength, through the same fade code, for as long as the program measures. The burgers stay
// where the pile puts them: they are bodies of the world like the dudes.
//
// Besides the whole step, a stopwatch runs from the first FixedUpdate of every step (a
// component made before the scene) to a system that runs after the step's last FixedUpdate and
// the crowd's once-per-step work, right before physics. The force passes cost that span with
// burgers minus the same span without them (the level's other components), and the figure of
// the table is that cost over the step without food. The rest of the difference between a step
// with food and one without is Box2D solving a pile that the burgers pull together.
//
// Repetitions of the four benchmarks of a crowd are interleaved in random order over the same
// world (bench/BenchRun.h), so that the drift of a shared machine and the crowd's slow
// gathering around the burgers fall on all alike. Goals (4,000 dudes): the force passes of 50
// burgers cost at most 10 % of the step, those of 100 at most 20 %.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "CrowdLevel.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/core/Attractor.h"
#include "game/core/LiquidManager.h"

namespace {

using namespace engine;

constexpr int kMeasuredSteps = 2;
constexpr int kBurgerCounts[] = {0, 25, 50, 100};

struct Size {
  int dudes;
  int repetitions;
};
constexpr Size kSizes[] = {{1000, 150}, {4000, 100}, {16000, 30}};

struct Goal {
  int dudes;
  int burgers;
  double percent;
};
constexpr Goal kGoals[] = {{4000, 50, 10.0}, {4000, 100, 20.0}};

// Started by the first FixedUpdate of every step, read by a system that runs after the last
// FixedUpdate and the crowd's own step work, before physics.
struct FixedUpdateTimer {
  double started = 0.0;
  double seconds = 0.0;
};
FixedUpdateTimer g_fixedUpdates;

class StopwatchStart : public Component {
  BM_COMPONENT(StopwatchStart, Component)

 public:
  void FixedUpdate() override { g_fixedUpdates.started = bench::ThreadSeconds(); }
};
void StopwatchStart::Reflect(TypeBuilder<StopwatchStart>&) {}

class StopwatchStop : public System {
 public:
  // After the game's systems of the fixed step (negative orders), before physics (0).
  int order() const override { return -1; }
  void FixedStep() override {
    g_fixedUpdates.seconds += bench::ThreadSeconds() - g_fixedUpdates.started;
  }
};

class FoodWorld {
 public:
  explicit FoodWorld(int dudes) {
    bench::CrowdLayout layout;
    layout.dudes = dudes;
    layout.levelController = true;
    layout.burgers = kBurgerCounts[std::size(kBurgerCounts) - 1];
    GameObject* stopwatch = GameObject::Create("stopwatch");
    stopwatch->AddComponent<StopwatchStart>();
    DontDestroyOnLoad(stopwatch);
    level_.runtime().AddSystem(std::make_unique<StopwatchStop>());
    level_.Load(layout);
    burgers_ = FindObjectsOfType<game::Attractor>();
    UseBurgers(0);
    level_.Step();  // every Start runs: the crowd registers
    for (int i = 0; i < 50; ++i) level_.Step();
  }

  int burgerCount() const { return static_cast<int>(burgers_.size()); }

  // The first `count` burgers take part, as fresh as when they were dropped.
  void UseBurgers(int count) {
    for (int k = 0; k < burgerCount(); ++k) {
      burgers_[k]->gameObject()->SetActive(k < count);
      burgers_[k]->activationTime = Time::timeSinceLevelLoad();
    }
  }

  void Step() { level_.Step(); }

 private:
  bench::ContentRuntime level_;
  std::vector<game::Attractor*> burgers_;
};

bench::BenchRun run;
FoodWorld* g_world = nullptr;

std::string Name(int dudes, int burgers) {
  return "BM_Step/" + std::to_string(dudes) + "/" + std::to_string(burgers);
}

void Measure(benchmark::State& state, int dudes, int burgers) {
  g_world->UseBurgers(burgers);
  g_fixedUpdates.seconds = 0.0;
  const double started = bench::ThreadSeconds();
  for (auto _ : state) g_world->Step();
  const double took = bench::ThreadSeconds() - started;
  const double steps = static_cast<double>(state.iterations());
  run.Add(Name(dudes, burgers), took / steps);
  run.Add(Name(dudes, burgers) + "/fixed", g_fixedUpdates.seconds / steps);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Size& size : kSizes)
    for (const int burgers : kBurgerCounts) {
      const std::string name = Name(size.dudes, burgers);
      const int dudes = size.dudes;
      benchmark::RegisterBenchmark(
          name.c_str(), [dudes, burgers](benchmark::State& s) { Measure(s, dudes, burgers); })
          ->Iterations(kMeasuredSteps)
          ->Repetitions(size.repetitions)
          ->Unit(benchmark::kMillisecond)
          ->DisplayAggregatesOnly(true);
    }
  if (!run.Init(argc, argv)) return 1;

  for (const Size& size : kSizes) {
    FoodWorld world(size.dudes);
    g_world = &world;
    run.Run("^BM_Step/" + std::to_string(size.dudes) + "/");
    const std::string none = Name(size.dudes, 0);
    for (const int burgers : kBurgerCounts) {
      if (burgers == 0) continue;
      const std::string with = Name(size.dudes, burgers);
      const auto passes = run.Work([&](const bench::BenchRun::Median& median) {
        const double step = median(none);
        return step > 0.0 ? 100.0 * (median(with + "/fixed") - median(none + "/fixed")) / step
                          : 0.0;
      });
      const std::string what = std::to_string(burgers) + " burgers' force passes, " +
                               std::to_string(size.dudes) + " dudes, % of the step";
      double limit = -1.0;
      for (const Goal& goal : kGoals)
        if (goal.dudes == size.dudes && goal.burgers == burgers) limit = goal.percent;
      if (limit >= 0.0)
        run.Check(what, passes, limit, " %");
      else
        run.Show(what, passes, " %");
      const auto step = run.Work([&](const bench::BenchRun::Median& median) {
        const double n = median(none);
        return n > 0.0 ? median(with) / n : 0.0;
      });
      run.Show("  whole step with them / step without food", step, "x");
    }
    g_world = nullptr;
  }
  return run.ExitCode();
}
