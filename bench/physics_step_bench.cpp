// One physics step of the engine, with the crowd in the game's own layout, against the same
// step in raw Box2D, for crowds of 1,000, 4,000 and 16,000 fat dudes.
//
// The engine's world is a scene read from YAML as a level is: the dudes are instances of the
// content's fat_dude template under the object "Crowd", each with its "Visual" child, in a box
// of static walls with a trigger band across it (bench/CrowdLevel.h). Each dude has a size of its
// own, as the crowd registry's jitter gives it. The raw world holds the same bodies with the same
// shapes, masses, damping and materials, made in the same order, with the same settings (the
// project's velocity and position iterations, continuous collision off, sleeping on, the same
// gravity).
// Both are stepped kSettleSteps times before measuring, which leaves them in the same state: the
// program checks that bit for bit (bodies, velocities, and the engine's transforms against its
// awake bodies), before and after measuring.
//
// The engine's step is a whole frame of 0.02 s of a Runtime: the transform sync, b2World::Step,
// the write-back to the transforms and the trigger dispatch, with the frame loop around them.
//
// Each repetition measures kMeasuredSteps further steps of the same two worlds, so the n-th
// repetition of either measures the same states. At the end of each size the program prints
// engine / raw, the ratio of the two medians, with its spread (bench/BenchRun.h); the goal is
// 1.05.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "BenchRun.h"
#include "CrowdLevel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace engine;

constexpr int kSettleSteps = 150;
constexpr int kMeasuredSteps = 2;
constexpr double kGoal = 1.05;
const b2Vec2 kGravity(0.0f, -9.81f);

struct Size {
  int dudes;
  int repetitions;
};
constexpr Size kSizes[] = {{1000, 400}, {4000, 200}, {16000, 60}};

bench::CrowdLayout Layout(int dudes) {
  bench::CrowdLayout layout;
  layout.dudes = dudes;
  layout.ownSizes = true;
  layout.triggerBand = true;
  return layout;
}

// The engine's Rigidbody2D mass rule (colliders give centre and inertia, scaled to the mass),
// with the same float operations, so that the raw world starts bit-identical.
void SetMass(b2Body* body, float mass) {
  float shapeMass = 0.0f;
  float shapeInertia = 0.0f;
  b2Vec2 center(0.0f, 0.0f);
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    b2MassData m;
    f->GetMassData(&m);
    shapeMass += m.mass;
    center += m.mass * m.center;
    shapeInertia += m.I;
  }
  b2MassData data;
  data.mass = mass;
  data.center.SetZero();
  data.I = 0.0f;
  if (shapeMass > 0.0f) {
    center *= 1.0f / shapeMass;
    const float aboutCenter = shapeInertia - shapeMass * b2Dot(center, center);
    data.center = center;
    data.I = aboutCenter * (mass / shapeMass) + mass * b2Dot(center, center);
  }
  body->SetMassData(&data);
}

// --- Raw Box2D ---

class RawWorld {
 public:
  RawWorld(const bench::CrowdLayout& layout, const Physics2DSettings& settings)
      : world_(kGravity),
        velocityIterations_(settings.velocityIterations),
        positionIterations_(settings.positionIterations) {
    world_.SetAllowSleeping(true);
    world_.SetContinuousPhysics(false);
    for (const auto& wall : layout.Walls()) {
      b2BodyDef def;
      def.position = {wall.x, wall.y};
      b2Body* body = world_.CreateBody(&def);
      const float hx = 0.5f * wall.width, hy = 0.5f * wall.height;
      const b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
      b2PolygonShape shape;
      shape.Set(corners, 4);
      AddFixture(body, shape, wall.trigger);
    }
    // As the fat_dude template makes them: mass 1, drag 1, angular drag 0.5, radius 0.2.
    for (const bench::CrowdSpot& s : layout.Spots()) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = {s.x, s.y};
      def.linearDamping = 1.0f;
      def.angularDamping = 0.5f;
      b2Body* body = world_.CreateBody(&def);
      SetMass(body, 1.0f);
      b2CircleShape shape;
      shape.m_radius = 0.2f * s.scale;
      AddFixture(body, shape, false);
      SetMass(body, 1.0f);
      bodies_.push_back(body);
    }
  }

  void Step() {
    world_.Step(static_cast<float>(Time::kFixedDeltaTime), velocityIterations_,
                positionIterations_);
    ++steps_;
  }
  int steps() const { return steps_; }
  const std::vector<b2Body*>& bodies() const { return bodies_; }

 private:
  static void AddFixture(b2Body* body, const b2Shape& shape, bool sensor) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.restitution = 0.0f;
    def.isSensor = sensor;
    body->CreateFixture(&def);
  }

  b2World world_;
  int velocityIterations_;
  int positionIterations_;
  std::vector<b2Body*> bodies_;
  int steps_ = 0;
};

// --- The engine ---

// Counts the dudes entering the trigger band, so that dispatch reaches game code.
class BandCounter final : public Component {
  BM_COMPONENT(BandCounter, Component)

 public:
  void OnTriggerEnter2D(Collider2D&) override { ++entries; }
  int entries = 0;
};

void BandCounter::Reflect(TypeBuilder<BandCounter>&) {}

class EngineWorld {
 public:
  explicit EngineWorld(const bench::CrowdLayout& layout) {
    // The project's iterations; the rest as the raw world has it.
    Physics2DSettings& physics = ProjectSettings::physics2D();
    physics.gravity = {kGravity.x, kGravity.y};
    physics.continuousCollision = false;
    physics.sleeping = true;
    level_.Load(layout);
    band_ = GameObject::Find("Band")->AddComponent<BandCounter>();
    for (Transform* dude : Children("Crowd"))
      bodies_.push_back(dude->gameObject()->GetComponent<Rigidbody2D>());
  }

  void Step() {
    level_.Step();
    ++steps_;
  }
  int steps() const { return steps_; }
  int triggerEntries() const { return band_->entries; }
  const std::vector<Rigidbody2D*>& bodies() const { return bodies_; }

 private:
  static std::vector<Transform*> Children(const char* name) {
    std::vector<Transform*> out;
    Transform* parent = GameObject::Find(name)->transform();
    for (int i = 0; i < parent->childCount(); ++i) out.push_back(parent->GetChild(i));
    return out;
  }

  bench::ContentRuntime level_;
  BandCounter* band_ = nullptr;
  std::vector<Rigidbody2D*> bodies_;
  int steps_ = 0;
};

// Whether the two worlds are in the same state: every body's pose, bit for bit, and the
// engine's transforms agree with its awake bodies.
bool SameState(const RawWorld& raw, const EngineWorld& engine, int& awake) {
  awake = 0;
  if (raw.bodies().size() != engine.bodies().size()) return false;
  for (std::size_t i = 0; i < raw.bodies().size(); ++i) {
    const b2Body* a = raw.bodies()[i];
    const b2Body* b = engine.bodies()[i]->body();
    if (std::memcmp(&a->GetTransform(), &b->GetTransform(), sizeof(b2Transform)) != 0 ||
        std::memcmp(&a->GetLinearVelocity(), &b->GetLinearVelocity(), sizeof(b2Vec2)) != 0)
      return false;
    // A body that fell asleep keeps the transform of the step before, as the game's recorded
    // solutions were played with.
    const Vector3 p = engine.bodies()[i]->transform()->position();
    if (b->IsAwake() && (p.x != b->GetPosition().x || p.y != b->GetPosition().y)) return false;
    awake += a->IsAwake() ? 1 : 0;
  }
  return true;
}

// Prints whether the worlds agree, once both have taken the same steps.
bool Report(const RawWorld& raw, const EngineWorld& engine) {
  if (raw.steps() != engine.steps()) return true;
  int awake = 0;
  const bool same = SameState(raw, engine, awake);
  std::printf("%zu dudes, worlds after %d steps: %s; %d awake; %d trigger entries so far\n",
              raw.bodies().size(), raw.steps(), same ? "bit-identical" : "DIFFERENT", awake,
              engine.triggerEntries());
  return same;
}

bench::BenchRun run;
RawWorld* g_raw = nullptr;
EngineWorld* g_engine = nullptr;

template <class World>
void Measure(benchmark::State& state, World* world, const std::string& name) {
  const double started = bench::ThreadSeconds();
  for (auto _ : state) world->Step();
  run.Add(name, (bench::ThreadSeconds() - started) / static_cast<double>(state.iterations()));
}

std::string Name(const char* what, int dudes) {
  return std::string(what) + "/" + std::to_string(dudes);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Size& size : kSizes) {
    const std::string raw = Name("BM_RawBox2DStep", size.dudes);
    const std::string engine = Name("BM_EngineStep", size.dudes);
    benchmark::RegisterBenchmark(raw.c_str(),
                                 [raw](benchmark::State& s) { Measure(s, g_raw, raw); })
        ->Iterations(kMeasuredSteps)
        ->Repetitions(size.repetitions)
        ->Unit(benchmark::kMillisecond)
        ->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark(engine.c_str(),
                                 [engine](benchmark::State& s) { Measure(s, g_engine, engine); })
        ->Iterations(kMeasuredSteps)
        ->Repetitions(size.repetitions)
        ->Unit(benchmark::kMillisecond)
        ->DisplayAggregatesOnly(true);
  }
  if (!run.Init(argc, argv)) return 1;

  bool same = true;
  for (const Size& size : kSizes) {
    const bench::CrowdLayout layout = Layout(size.dudes);
    EngineWorld engine(layout);
    const Physics2DSettings& settings = PhysicsWorld::Get().settings();
    std::printf("%d dudes, %d velocity and %d position iterations\n", size.dudes,
                settings.velocityIterations, settings.positionIterations);
    RawWorld raw(layout, settings);
    for (int i = 0; i < kSettleSteps; ++i) {
      raw.Step();
      engine.Step();
    }
    same = Report(raw, engine) && same;
    g_raw = &raw;
    g_engine = &engine;
    run.Run("/" + std::to_string(size.dudes) + "/");
    same = Report(raw, engine) && same;
    const std::string rawName = Name("BM_RawBox2DStep", size.dudes);
    const std::string engineName = Name("BM_EngineStep", size.dudes);
    const auto ratio = run.Work([&](const bench::BenchRun::Median& median) {
      const double r = median(rawName);
      return r > 0.0 ? median(engineName) / r : 0.0;
    });
    run.Check("engine step / raw Box2D step, " + std::to_string(size.dudes) + " dudes", ratio,
              kGoal, "x");
    g_raw = nullptr;
    g_engine = nullptr;
  }
  const int code = run.ExitCode();
  return same ? code : 1;
}
