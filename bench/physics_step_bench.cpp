// One physics step of the engine against the same step in raw Box2D.
//
// Both worlds hold the same 4,000 circles (radius 0.1 to 0.2, mass 1) poured into a box of
// static boxes, with a trigger band across the box. They are built in the same order with the
// same shapes and settings (8 velocity and 3 position iterations, continuous collision off,
// sleeping on, the same gravity) and stepped kSettleSteps times before measuring, which leaves
// them in the same state: the program checks that bit for bit, before and after measuring.
//
// The engine's step is a whole frame of 0.02 s of a Runtime: the transform sync, b2World::Step,
// the write-back to the transforms and the trigger dispatch, with the frame loop around them.
//
// Each repetition measures kMeasuredSteps further steps of the same two worlds, so the n-th
// repetition of either measures the same states. Repetitions of the two are interleaved in
// random order: the speed of a shared or virtual machine drifts by tens of percent within
// seconds, and interleaving lets the drift fall on both alike. At the end the program prints
// engine_median / raw_median.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "MedianReporter.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace engine;

constexpr int kCircles = 4000;
constexpr int kSettleSteps = 150;
constexpr int kMeasuredSteps = 2;
constexpr int kRepetitions = 500;
constexpr float kStep = 0.02f;
const b2Vec2 kGravity(0.0f, -9.81f);

struct Box {
  b2Vec2 center;
  b2Vec2 size;
  bool sensor;
};

// Floor, walls and a trigger band low in the box.
const Box kBoxes[] = {
    {{0.0f, -0.5f}, {32.0f, 1.0f}, false},
    {{-15.5f, 30.0f}, {1.0f, 61.0f}, false},
    {{15.5f, 30.0f}, {1.0f, 61.0f}, false},
    {{0.0f, 2.0f}, {30.0f, 0.5f}, true},
};

struct Circle {
  b2Vec2 position;
  float radius;
};

std::vector<Circle> Pile() {
  std::vector<Circle> circles;
  std::uint32_t seed = 20240601u;
  constexpr int kPerRow = 75;
  for (int i = 0; i < kCircles; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float radius = 0.1f + 0.1f * static_cast<float>(seed >> 8) / 16777216.0f;
    circles.push_back({{-14.6f + 0.39f * static_cast<float>(i % kPerRow),
                        0.5f + 0.41f * static_cast<float>(i / kPerRow)},
                       radius});
  }
  return circles;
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
  RawWorld() : world_(kGravity) {
    world_.SetAllowSleeping(true);
    world_.SetContinuousPhysics(false);
    for (const Box& box : kBoxes) {
      b2BodyDef def;
      def.position = box.center;
      b2Body* body = world_.CreateBody(&def);
      const float hx = 0.5f * box.size.x, hy = 0.5f * box.size.y;
      const b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
      b2PolygonShape shape;
      shape.Set(corners, 4);
      AddFixture(body, shape, box.sensor);
    }
    for (const Circle& c : Pile()) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = c.position;
      def.angularDamping = 0.05f;
      b2Body* body = world_.CreateBody(&def);
      SetMass(body, 1.0f);
      b2CircleShape shape;
      shape.m_radius = c.radius;
      AddFixture(body, shape, false);
      SetMass(body, 1.0f);
      bodies_.push_back(body);
    }
  }

  void Step() {
    world_.Step(kStep, 8, 3);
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
  std::vector<b2Body*> bodies_;
  int steps_ = 0;
};

// --- The engine ---

// Counts the circles entering the trigger band, so that dispatch reaches game code.
class BandCounter final : public Component {
  BM_COMPONENT(BandCounter, Component)

 public:
  void OnTriggerEnter2D(Collider2D&) override { ++entries; }
  int entries = 0;
};

void BandCounter::Reflect(TypeBuilder<BandCounter>&) {}

class EngineWorld {
 public:
  EngineWorld() {
    Log::SetConsole(false);
    RuntimeSettings settings;
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    settings.clock = std::move(clock);
    runtime_ = std::make_unique<Runtime>(std::move(settings));
    Physics2DSettings& physics = ProjectSettings::physics2D();
    physics.gravity = {kGravity.x, kGravity.y};
    physics.velocityIterations = 8;
    physics.positionIterations = 3;
    physics.continuousCollision = false;
    physics.sleeping = true;
    // Objects are set up inactive and then activated, as a scene file does it, so that each
    // fixture is made once with its final shape (as in the raw world).
    for (const Box& box : kBoxes) {
      GameObject* go = GameObject::Create(box.sensor ? "band" : "wall");
      go->SetActive(false);
      go->transform()->set_position({box.center.x, box.center.y, 0.0f});
      auto* collider = go->AddComponent<BoxCollider2D>();
      collider->set_size({box.size.x, box.size.y});
      collider->set_isTrigger(box.sensor);
      if (box.sensor) band_ = go->AddComponent<BandCounter>();
      go->SetActive(true);
    }
    for (const Circle& c : Pile()) {
      GameObject* go = GameObject::Create("circle");
      go->SetActive(false);
      go->transform()->set_position({c.position.x, c.position.y, 0.0f});
      bodies_.push_back(go->AddComponent<Rigidbody2D>());
      go->AddComponent<CircleCollider2D>()->set_radius(c.radius);
      go->SetActive(true);
    }
  }

  void Step() {
    clock_->Advance(Time::kFixedDeltaTime);  // exactly one fixed step per frame
    runtime_->Frame();
    ++steps_;
  }
  int steps() const { return steps_; }
  int triggerEntries() const { return band_->entries; }
  const std::vector<Rigidbody2D*>& bodies() const { return bodies_; }

 private:
  ManualClock* clock_ = nullptr;
  BandCounter* band_ = nullptr;
  std::unique_ptr<Runtime> runtime_;
  std::vector<Rigidbody2D*> bodies_;
  int steps_ = 0;
};

// Whether the two worlds are in the same state: every body's pose, bit for bit, and the
// engine's transforms agree with its bodies.
bool SameState(const RawWorld& raw, const EngineWorld& engine, int& awake) {
  awake = 0;
  for (std::size_t i = 0; i < raw.bodies().size(); ++i) {
    const b2Body* a = raw.bodies()[i];
    const b2Body* b = engine.bodies()[i]->body();
    if (std::memcmp(&a->GetTransform(), &b->GetTransform(), sizeof(b2Transform)) != 0 ||
        std::memcmp(&a->GetLinearVelocity(), &b->GetLinearVelocity(), sizeof(b2Vec2)) != 0)
      return false;
    const Vector3 p = engine.bodies()[i]->transform()->position();
    if (p.x != b->GetPosition().x || p.y != b->GetPosition().y) return false;
    awake += a->IsAwake() ? 1 : 0;
  }
  return true;
}

RawWorld* g_raw = nullptr;
EngineWorld* g_engine = nullptr;

void BM_RawBox2DStep(benchmark::State& state) {
  for (auto _ : state) g_raw->Step();
}

void BM_EngineStep(benchmark::State& state) {
  for (auto _ : state) g_engine->Step();
}

BENCHMARK(BM_RawBox2DStep)
    ->Iterations(kMeasuredSteps)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_EngineStep)
    ->Iterations(kMeasuredSteps)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->DisplayAggregatesOnly(true);

// Prints whether the worlds agree, once both have taken the same steps.
bool Report(const RawWorld& raw, const EngineWorld& engine) {
  if (raw.steps() != engine.steps()) return true;
  int awake = 0;
  const bool same = SameState(raw, engine, awake);
  std::printf("worlds after %d steps: %s; %d of %d circles awake; %d trigger entries so far\n",
              raw.steps(), same ? "bit-identical" : "DIFFERENT", awake, kCircles,
              engine.triggerEntries());
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  RawWorld raw;
  EngineWorld engine;
  for (int i = 0; i < kSettleSteps; ++i) {
    raw.Step();
    engine.Step();
  }
  if (!Report(raw, engine)) return 1;
  g_raw = &raw;
  g_engine = &engine;

  MedianReporter reporter;
  if (!RunInterleaved(argc, argv, reporter)) return 1;
  if (!Report(raw, engine)) return 1;

  const double rawMedian = reporter.median("BM_RawBox2DStep");
  const double engineMedian = reporter.median("BM_EngineStep");
  if (rawMedian > 0.0 && engineMedian > 0.0)
    std::printf("engine/raw step time ratio (median): %.3f\n", engineMedian / rawMedian);
  return 0;
}
