// What the liquid sources cost the physics step: a crowd of 1,000 fat dudes that two burgers
// keep on the move, with and without three sources of the game's templates (water showering
// onto the crowd, lava welling up against its right flank, gas rising beside its left flank),
// each emitting a particle every 0.025 s that lives 3 s, so about 120 alive per source and 360
// in all. A dense variant emits three times as often: 360 alive per source, 1,080 in all.
//
// The crowd is a pile of the fat-dude template's dudes in a box of static walls, registered
// with a LiquidManager as a level registers it. Each set of sources has run for 60 s before the
// first measurement. The sets are switched by activating their objects (and their particles'
// container): an inactive set neither emits nor ages, so its steady stream goes on where it
// stopped. After a switch, ten steps pass before anything is measured.
//
// Measured per frame of exactly one fixed step: the physics step (from the first FixedUpdate to
// the end of the physics system's step, triggers included: the sources' emission, the
// particles' own moves and meetings, the burgers' force passes, Box2D with the impulses the
// particles gave) and the whole frame (adding the end of frame, where the particles that ended
// are destroyed, the particles' objects following them, and the headless drawing). The
// counters say how many contacts Box2D held and how many bodies were awake at the end of each
// repetition. Repetitions of the three benchmarks are interleaved in random order. At the end
// the program prints each median over the median without sources.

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

#include <box2d/box2d.h>

#include "MedianReporter.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scenefile/Content.h"
#include "game/core/Attractor.h"
#include "game/core/LiquidManager.h"
#include "game/dynamics/LiquidParticle.h"
#include "game/dynamics/LiquidParticleGenerator.h"

namespace {

using namespace engine;
using Stopwatch = std::chrono::steady_clock;

constexpr int kDudes = 1000;
constexpr int kSettleSteps = 150;
constexpr int kSourceSeconds = 60;
constexpr int kWarmSteps = 10;
constexpr int kMeasuredSteps = 10;
constexpr int kRepetitions = 60;

// Started by the first FixedUpdate of every step (its component is created before any other),
// split by a system that runs before every other system's fixed step (the FixedUpdates are over)
// and stopped by one that runs after all of them.
struct StepTimer {
  Stopwatch::time_point started;
  Stopwatch::time_point updated;
  double seconds = 0.0;
  double fixedUpdates = 0.0;
};
StepTimer g_step;

class StepStart : public Component {
  BM_COMPONENT(StepStart, Component)

 public:
  void FixedUpdate() override { g_step.started = Stopwatch::now(); }
};
void StepStart::Reflect(TypeBuilder<StepStart>&) {}

class StepSplit : public System {
 public:
  int order() const override { return std::numeric_limits<int>::min(); }
  void FixedStep() override { g_step.updated = Stopwatch::now(); }
};

class StepStop : public System {
 public:
  int order() const override { return std::numeric_limits<int>::max(); }
  void FixedStep() override {
    g_step.seconds = std::chrono::duration<double>(Stopwatch::now() - g_step.started).count();
    g_step.fixedUpdates = std::chrono::duration<double>(g_step.updated - g_step.started).count();
  }
};

enum class Sources { None, Three, Dense };

class LiquidWorld {
 public:
  LiquidWorld() {
    Log::SetConsole(false);
    RuntimeSettings settings;
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    settings.clock = std::move(clock);
    settings.contentPath = BM_CONTENT_DIR;
    runtime_ = std::make_unique<Runtime>(std::move(settings));
    RegisterCoreTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterRenderAssets();
    // Layers, tags, the particles' ignore list and the templates come from the game's content.
    scenefile::Content::Register(BM_CONTENT_DIR);
    ComponentTypes::Add(ComponentTypeOf<game::Attractor>());
    ComponentTypes::Add(ComponentTypeOf<game::LiquidManager>());
    ComponentTypes::Add(ComponentTypeOf<game::LiquidParticle>());
    ComponentTypes::Add(ComponentTypeOf<game::LiquidParticleGenerator>());
    GameObject::Create("stopwatch")->AddComponent<StepStart>();
    runtime_->AddSystem(std::make_unique<StepSplit>());
    runtime_->AddSystem(std::make_unique<StepStop>());

    struct Wall {
      Vector2 center, size;
    };
    for (const Wall& w : {Wall{{0.0f, -0.5f}, {32.0f, 1.0f}}, Wall{{-15.5f, 15.0f}, {1.0f, 31.0f}},
                          Wall{{15.5f, 15.0f}, {1.0f, 31.0f}}}) {
      GameObject* go = GameObject::Create("wall");
      go->transform()->set_position({w.center.x, w.center.y, 0.0f});
      go->AddComponent<BoxCollider2D>()->set_size(w.size);
    }

    auto* crowd = GameObject::Create("LiquidManager")->AddComponent<game::LiquidManager>();
    crowd->randSize = 0.0f;
    const Template dude = Template::Named("fat_dude");
    constexpr int kPerRow = 50;
    for (int i = 0; i < kDudes; ++i) {
      GameObject* go = Instantiate(dude);
      go->transform()->set_position({-10.0f + 0.41f * static_cast<float>(i % kPerRow),
                                     0.3f + 0.41f * static_cast<float>(i / kPerRow), 0.0f});
      crowd->AddFatDude(go);
    }
    // Two burgers that pull gently with a continuous force, so that the crowd never settles
    // down to sleep: a level in play.
    for (const float x : {-5.0f, 5.0f}) {
      GameObject* go = GameObject::Create("Burger");
      go->transform()->set_position({x, 3.0f, 0.0f});
      auto* food = go->AddComponent<game::Attractor>();
      food->strengthCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
      food->forceMode = ForceMode2D::Force;
      food->strengthMul = 0.02f;
      food->maxDist = 6.0f;
    }

    three_ = MakeSources("three", 1.0f);
    dense_ = MakeSources("dense", 3.0f);
    Step();  // every Start runs
    Use(Sources::None);
    for (int i = 0; i < kSettleSteps; ++i) Step();
    for (Sources s : {Sources::Three, Sources::Dense}) {
      Use(s);
      for (int i = 0; i < kSourceSeconds * 50; ++i) Step();
    }
    Use(Sources::None);
  }

  void Use(Sources sources) {
    three_.SetActive(sources == Sources::Three);
    dense_.SetActive(sources == Sources::Dense);
  }

  void Step() {
    clock_->Advance(Time::kFixedDeltaTime);  // exactly one fixed step per frame
    runtime_->Frame();
  }

  int LiveParticles(Sources sources) {
    int n = 0;
    for (const Ref<game::LiquidParticleGenerator>& g :
         (sources == Sources::Dense ? dense_ : three_).generators)
      n += g->liveParticles();
    return n;
  }

 private:
  struct SourceSet {
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<game::LiquidParticleGenerator>> generators;
    void SetActive(bool active) {
      for (const Ref<GameObject>& go : objects) go->SetActive(active);
    }
  };

  static SourceSet MakeSources(const std::string& name, float rate) {
    SourceSet set;
    GameObject* particles = GameObject::Create(name + " particles");
    set.objects.push_back(particles);
    struct Place {
      const char* source;
      Vector3 at;
    };
    // Water over the pile, lava on the floor against its right flank, gas on the floor beside
    // its left flank.
    for (const Place& p :
         {Place{"liquid_water", {-3.0f, 14.0f, 0.0f}}, Place{"liquid_lava", {12.0f, 0.0f, 0.0f}},
          Place{"liquid_gas", {-12.5f, 0.0f, 0.0f}}}) {
      GameObject* go = Instantiate(Template::Named(p.source));
      go->transform()->set_position(p.at);
      auto* generator = go->GetComponent<game::LiquidParticleGenerator>();
      generator->parent = particles;
      generator->emitEvery /= rate;
      generator->maxParticles = 2000;
      set.objects.push_back(go);
      set.generators.push_back(generator);
    }
    return set;
  }

  ManualClock* clock_ = nullptr;
  std::unique_ptr<Runtime> runtime_;
  SourceSet three_;
  SourceSet dense_;
};

LiquidWorld* g_world = nullptr;

// Every repetition's per-step times, by benchmark name.
std::map<std::string, std::vector<double>> g_frames;
std::map<std::string, std::vector<double>> g_fixedUpdates;
std::map<std::string, std::vector<int>> g_live;

void Measure(benchmark::State& state, const char* name, Sources sources) {
  g_world->Use(sources);
  for (int i = 0; i < kWarmSteps; ++i) g_world->Step();
  double frames = 0.0, fixedUpdates = 0.0;
  for (auto _ : state) {
    const Stopwatch::time_point start = Stopwatch::now();
    g_world->Step();
    frames += std::chrono::duration<double>(Stopwatch::now() - start).count();
    fixedUpdates += g_step.fixedUpdates;
    state.SetIterationTime(g_step.seconds);
  }
  const auto steps = static_cast<double>(state.iterations());
  g_frames[name].push_back(frames / steps);
  g_fixedUpdates[name].push_back(fixedUpdates / steps);
  g_live[name].push_back(sources == Sources::None ? 0 : g_world->LiveParticles(sources));
  state.counters["frame_ms"] = frames / steps * 1e3;
  // What Box2D had to solve: the touching contacts and the bodies awake.
  const b2World& world = PhysicsWorld::Get().world();
  int touching = 0, awake = 0;
  for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) ++touching;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->IsEnabled() && b->IsAwake() && b->GetType() == b2_dynamicBody) ++awake;
  state.counters["contacts"] = touching;
  state.counters["awake"] = awake;
  state.counters["fixed_updates_ms"] = fixedUpdates / steps * 1e3;
}

template <class T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_StepNoSources(benchmark::State& state) {
  Measure(state, "BM_StepNoSources", Sources::None);
}
void BM_StepThreeSources(benchmark::State& state) {
  Measure(state, "BM_StepThreeSources", Sources::Three);
}
void BM_StepThreeDenseSources(benchmark::State& state) {
  Measure(state, "BM_StepThreeDenseSources", Sources::Dense);
}

#define LIQUID_BENCHMARK(name)        \
  BENCHMARK(name)                     \
      ->Iterations(kMeasuredSteps)    \
      ->Repetitions(kRepetitions)     \
      ->UseManualTime()               \
      ->Unit(benchmark::kMillisecond) \
      ->DisplayAggregatesOnly(true)

LIQUID_BENCHMARK(BM_StepNoSources);
LIQUID_BENCHMARK(BM_StepThreeSources);
LIQUID_BENCHMARK(BM_StepThreeDenseSources);

}  // namespace

int main(int argc, char** argv) {
  LiquidWorld world;
  g_world = &world;

  MedianReporter reporter;
  if (!RunInterleaved(argc, argv, reporter)) return 1;

  const double none = reporter.median("BM_StepNoSources");
  const double noneFrame = Median(g_frames["BM_StepNoSources"]);
  if (none <= 0.0 || noneFrame <= 0.0) return 0;
  for (const char* name : {"BM_StepThreeSources", "BM_StepThreeDenseSources"}) {
    const double m = reporter.median(name);
    if (m <= 0.0) continue;
    std::printf(
        "%s: %d live particles; physics step %.3f ms, %+.1f %% over BM_StepNoSources "
        "(%.3f ms), of which the FixedUpdates %.3f ms (%.3f ms without sources); whole "
        "frame %+.1f %%\n",
        name, Median(g_live[name]), m, 100.0 * (m / none - 1.0), none,
        Median(g_fixedUpdates[name]) * 1e3, Median(g_fixedUpdates["BM_StepNoSources"]) * 1e3,
        100.0 * (Median(g_frames[name]) / noneFrame - 1.0));
  }
  return 0;
}
