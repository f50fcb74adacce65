// One physics step of a crowd of 4,000 fat dudes with 20 and with 300 burgers, against the same
// step without food.
//
// The crowd is a pile of circles (radius 0.1 to 0.2, mass 1) in a box of static walls,
// registered with a LiquidManager as a level registers it. 300 burgers are spread over the
// pile from the start, inactive; each benchmark switches on the first 0, 20 or 300 of them
// before it measures. A fourth benchmark runs the 300 burgers with the crowd grid switched off
// (every burger walks the whole registry), to show what the grid saves.
//
// The burgers pull with a continuous force, so that the pile stays in its box while it is
// measured. Besides the whole step, a stopwatch around the step's FixedUpdates (which, here, are
// the burgers' force passes and nothing else) measures what the force passes cost by
// themselves: the rest of the difference between a step with food and one without is Box2D
// solving a pile that the burgers pull together. Repetitions of all benchmarks are interleaved in random order over the same world
// (the speed of a shared machine drifts within seconds; interleaving lets the drift and the
// crowd's slow gathering around the burgers fall on all alike). At the end the program prints
// each median over the median of the step without food.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scenefile/Content.h"
#include "game/core/Attractor.h"
#include "game/core/CrowdGrid.h"
#include "game/core/LiquidManager.h"

namespace {

using namespace engine;

constexpr int kDudes = 4000;
constexpr int kBurgers = 300;
constexpr int kSettleSteps = 100;
constexpr int kMeasuredSteps = 2;
constexpr int kRepetitions = 100;

using Stopwatch = std::chrono::steady_clock;

// Started by the first FixedUpdate of every step (this component is created before any other),
// read by a system that runs right after the step's last FixedUpdate, before physics.
struct ForcePassTimer {
  Stopwatch::time_point started;
  double seconds = 0.0;
};
ForcePassTimer g_forcePasses;

class ForcePassStart : public Component {
  BM_COMPONENT(ForcePassStart, Component)

 public:
  void FixedUpdate() override { g_forcePasses.started = Stopwatch::now(); }
};
void ForcePassStart::Reflect(TypeBuilder<ForcePassStart>&) {}

class ForcePassStop : public System {
 public:
  int order() const override { return std::numeric_limits<int>::min(); }
  void FixedStep() override {
    g_forcePasses.seconds +=
        std::chrono::duration<double>(Stopwatch::now() - g_forcePasses.started).count();
  }
};

class FoodWorld {
 public:
  FoodWorld() {
    Log::SetConsole(false);
    RuntimeSettings settings;
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    settings.clock = std::move(clock);
    settings.contentPath = BM_CONTENT_DIR;
    runtime_ = std::make_unique<Runtime>(std::move(settings));
    // The liquid's layers and the fat-dude tags come from the project file.
    scenefile::Content::Register(BM_CONTENT_DIR);
    GameObject::Create("stopwatch")->AddComponent<ForcePassStart>();
    runtime_->AddSystem(std::make_unique<ForcePassStop>());

    struct Wall {
      Vector2 center, size;
    };
    for (const Wall& w : {Wall{{0.0f, -0.5f}, {32.0f, 1.0f}}, Wall{{-15.5f, 30.0f}, {1.0f, 61.0f}},
                          Wall{{15.5f, 30.0f}, {1.0f, 61.0f}}}) {
      GameObject* go = GameObject::Create("wall");
      go->transform()->set_position({w.center.x, w.center.y, 0.0f});
      go->AddComponent<BoxCollider2D>()->set_size(w.size);
    }

    crowd_ = GameObject::Create("LiquidManager")->AddComponent<game::LiquidManager>();
    crowd_->randSize = 0.0f;
    std::uint32_t seed = 20240601u;
    constexpr int kPerRow = 75;
    for (int i = 0; i < kDudes; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float radius = 0.1f + 0.1f * static_cast<float>(seed >> 8) / 16777216.0f;
      GameObject* go = GameObject::Create("dude");
      go->SetActive(false);
      go->set_tag("FatDude");
      go->transform()->set_position({-14.6f + 0.39f * static_cast<float>(i % kPerRow),
                                     0.5f + 0.41f * static_cast<float>(i / kPerRow), 0.0f});
      go->AddComponent<Rigidbody2D>();
      go->AddComponent<CircleCollider2D>()->set_radius(radius);
      GameObject::Create("visual")->transform()->SetParent(go->transform());
      go->SetActive(true);
      crowd_->AddFatDude(go);
    }

    // Over the pile's 30 x 22 units, a burger every ~1.5 units.
    for (int k = 0; k < kBurgers; ++k) {
      GameObject* go = GameObject::Create("Burger");
      go->transform()->set_position({-14.0f + 1.5f * static_cast<float>(k % 20),
                                     1.0f + 1.5f * static_cast<float>(k / 20), 0.0f});
      auto* food = go->AddComponent<game::Attractor>();
      food->strengthCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
      food->forceMode = ForceMode2D::Force;
      food->strengthMul = 0.05f;
      burgers_.push_back(go);
    }
    Step();  // every Start runs
    UseBurgers(0);
    for (int i = 0; i < kSettleSteps; ++i) Step();
  }

  void UseBurgers(int count) {
    for (int k = 0; k < kBurgers; ++k) burgers_[k]->SetActive(k < count);
  }

  void Step() {
    clock_->Advance(Time::kFixedDeltaTime);  // exactly one fixed step per frame
    runtime_->Frame();
  }

 private:
  ManualClock* clock_ = nullptr;
  std::unique_ptr<Runtime> runtime_;
  game::LiquidManager* crowd_ = nullptr;
  std::vector<GameObject*> burgers_;
};

FoodWorld* g_world = nullptr;

// Every run's force-pass time per step, by benchmark name, for the medians printed at the end.
std::map<std::string, std::vector<double>> g_forcePassRuns;

void Measure(benchmark::State& state, const char* name, int burgers, bool grid) {
  g_world->UseBurgers(burgers);
  game::CrowdGrid::enabled = grid;
  g_forcePasses.seconds = 0.0;
  for (auto _ : state) g_world->Step();
  game::CrowdGrid::enabled = true;
  const double perStep = g_forcePasses.seconds / static_cast<double>(state.iterations());
  state.counters["force_passes_ms"] = perStep * 1e3;
  g_forcePassRuns[name].push_back(perStep);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_StepNoFood(benchmark::State& state) {
  Measure(state, "BM_StepNoFood", 0, true);
}
void BM_Step20Burgers(benchmark::State& state) {
  Measure(state, "BM_Step20Burgers", 20, true);
}
void BM_Step300Burgers(benchmark::State& state) {
  Measure(state, "BM_Step300Burgers", 300, true);
}
void BM_Step300BurgersPlainWalk(benchmark::State& state) {
  Measure(state, "BM_Step300BurgersPlainWalk", 300, false);
}

#define FOOD_BENCHMARK(name)          \
  BENCHMARK(name)                     \
      ->Iterations(kMeasuredSteps)    \
      ->Repetitions(kRepetitions)     \
      ->Unit(benchmark::kMillisecond) \
      ->DisplayAggregatesOnly(true)

FOOD_BENCHMARK(BM_StepNoFood);
FOOD_BENCHMARK(BM_Step20Burgers);
FOOD_BENCHMARK(BM_Step300Burgers);
FOOD_BENCHMARK(BM_Step300BurgersPlainWalk);

}  // namespace

int main(int argc, char** argv) {
  FoodWorld world;
  g_world = &world;

  MedianReporter reporter;
  if (!RunInterleaved(argc, argv, reporter)) return 1;

  const double none = reporter.median("BM_StepNoFood");
  if (none <= 0.0) return 0;
  for (const char* name : {"BM_Step20Burgers", "BM_Step300Burgers", "BM_Step300BurgersPlainWalk"})
    if (const double m = reporter.median(name); m > 0.0)
      std::printf("%s / BM_StepNoFood step time ratio (median): %.3f\n", name, m / none);
  // The reporter's times are milliseconds per step.
  for (const char* name : {"BM_Step20Burgers", "BM_Step300Burgers", "BM_Step300BurgersPlainWalk"})
    if (const auto found = g_forcePassRuns.find(name); found != g_forcePassRuns.end())
      if (const std::vector<double>& times = found->second; !times.empty())
        std::printf("%s force passes: %.3f ms per step, %.1f %% of BM_StepNoFood's step\n", name,
                    Median(times) * 1e3, 100.0 * Median(times) * 1e3 / none);
  return 0;
}
