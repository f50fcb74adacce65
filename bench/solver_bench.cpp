// What the solver's iteration counts cost and what they do to a crowd: three Box2D worlds of the
// same 4,000 fat dudes (the game's layout and sizes, bench/CrowdLayout: mass 1, drag 1, radius
// 0.2 scaled, the FatDude material), solved with 8/3, 6/2 and 4/2 velocity/position
// iterations, stepped in turns in one process.
//
// A burger-like pull draws every dude towards a point above the pile's middle, with the
// strength of the burger template's (reach 6), as a crowd leans into the food for a while; then
// the pull stops and the crowd settles. After both, the program prints for each setting how
// deep the dudes overlap (the mean and the deepest, as a share of the smaller radius: a soft
// crowd squeezes into itself), how high the pile stands, and how many dudes are still moving.
// The benchmarks then time a step of each world, the crowd leaning into the food again (an
// awake crowd is what the solver works on); at the end the program prints each median over that
// of 8/3, with its spread (bench/BenchRun.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "BenchRun.h"
#include "CrowdLevel.h"

namespace {

constexpr int kDudes = 4000;
constexpr int kPullSteps = 250;  // five seconds leaning into the food
constexpr int kSettleSteps = 250;
constexpr int kMeasuredSteps = 2;
constexpr int kRepetitions = 120;
constexpr float kStep = 0.02f;

struct Setting {
  int velocity;
  int position;
  std::string name() const { return std::to_string(velocity) + "/" + std::to_string(position); }
};
const Setting kSettings[] = {{8, 3}, {6, 2}, {4, 2}};

class Crowd {
 public:
  Crowd(const bench::CrowdLayout& layout, Setting setting)
      : world_(b2Vec2(0.0f, -9.81f)), setting_(setting) {
    world_.SetAllowSleeping(true);
    world_.SetContinuousPhysics(false);
    for (const auto& wall : layout.Walls()) {
      b2BodyDef def;
      def.position = {wall.x, wall.y};
      b2Body* body = world_.CreateBody(&def);
      b2PolygonShape shape;
      shape.SetAsBox(0.5f * wall.width, 0.5f * wall.height);
      Add(body, shape, 0.8f, 0.1f);
    }
    // The size jitter the crowd registry gives, drawn once for all three worlds.
    for (const bench::CrowdSpot& s : layout.Spots()) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = {s.x, s.y};
      def.linearDamping = 1.0f;
      def.angularDamping = 0.5f;
      b2Body* body = world_.CreateBody(&def);
      b2CircleShape shape;
      shape.m_radius = 0.2f * s.scale;
      Add(body, shape, 0.8f, 0.1f);
      b2MassData mass;
      body->GetMassData(&mass);
      mass.I *= 1.0f / mass.mass;
      mass.mass = 1.0f;
      body->SetMassData(&mass);
      dudes_.push_back(body);
      radii_.push_back(shape.m_radius);
    }
    food_ = {0.0f, layout.pileHeight() * 0.6f};
  }

  // The burger template's pull: (closeness + sine(1)) * 10 * 0.5 within a reach of 6.
  void Pull() {
    for (b2Body* b : dudes_) {
      const b2Vec2 towards = food_ - b->GetPosition();
      const float d = towards.Length();
      if (d > 6.0f || d < 1e-5f) continue;
      const float f = ((1.0f - d / 6.0f) + std::sin(1.0f)) * 10.0f * 0.5f;
      b->ApplyForceToCenter((f / d) * towards, true);
    }
  }

  void Step() { world_.Step(kStep, setting_.velocity, setting_.position); }

  void Describe() const {
    double sum = 0.0, deepest = 0.0;
    int touching = 0;
    for (const b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
      if (!c->IsTouching()) continue;
      const b2Shape* a = c->GetFixtureA()->GetShape();
      const b2Shape* b = c->GetFixtureB()->GetShape();
      if (a->GetType() != b2Shape::e_circle || b->GetType() != b2Shape::e_circle) continue;
      const b2Vec2 pa = c->GetFixtureA()->GetBody()->GetPosition();
      const b2Vec2 pb = c->GetFixtureB()->GetBody()->GetPosition();
      const float ra = a->m_radius, rb = b->m_radius;
      const double overlap = std::max(0.0f, ra + rb - (pa - pb).Length()) / std::min(ra, rb);
      sum += overlap;
      deepest = std::max(deepest, overlap);
      ++touching;
    }
    std::vector<float> heights;
    int moving = 0;
    for (const b2Body* b : dudes_) {
      heights.push_back(b->GetPosition().y);
      if (b->IsAwake() && b->GetLinearVelocity().Length() > 0.05f) ++moving;
    }
    std::sort(heights.begin(), heights.end());
    std::printf(
        "%s: overlap of touching dudes %.1f %% of the smaller radius on average, %.0f %% at the "
        "deepest; the pile's top (99th percentile) at %.2f; %d of %d dudes still moving\n",
        setting_.name().c_str(), 100.0 * sum / std::max(1, touching), 100.0 * deepest,
        heights[heights.size() * 99 / 100], moving, static_cast<int>(dudes_.size()));
  }

 private:
  static void Add(b2Body* body, const b2Shape& shape, float friction, float restitution) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = friction;
    def.restitution = restitution;
    body->CreateFixture(&def);
  }

  b2World world_;
  Setting setting_;
  std::vector<b2Body*> dudes_;
  std::vector<float> radii_;
  b2Vec2 food_;
};

bench::BenchRun run;
std::vector<std::unique_ptr<Crowd>> g_crowds;

}  // namespace

int main(int argc, char** argv) {
  bench::CrowdLayout layout;
  layout.dudes = kDudes;
  layout.ownSizes = true;
  for (std::size_t k = 0; k < std::size(kSettings); ++k) {
    const std::string name = "BM_SolverStep/" + kSettings[k].name();
    benchmark::RegisterBenchmark(name.c_str(),
                                 [k, name](benchmark::State& state) {
                                   // The crowd keeps leaning into the food: an awake crowd
                                   // is what the solver works on. Only the step is timed.
                                   double took = 0.0;
                                   for (auto _ : state) {
                                     g_crowds[k]->Pull();
                                     const double started = bench::ThreadSeconds();
                                     g_crowds[k]->Step();
                                     took += bench::ThreadSeconds() - started;
                                   }
                                   run.Add(name, took / static_cast<double>(state.iterations()));
                                 })
        ->Iterations(kMeasuredSteps)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond)
        ->DisplayAggregatesOnly(true);
    g_crowds.push_back(std::make_unique<Crowd>(layout, kSettings[k]));
  }
  if (!run.Init(argc, argv)) return 1;

  for (int i = 0; i < kPullSteps; ++i)
    for (auto& crowd : g_crowds) {
      crowd->Pull();
      crowd->Step();
    }
  std::printf("Leaning into the food for %.0f s:\n", kPullSteps * kStep);
  for (const auto& crowd : g_crowds) crowd->Describe();
  for (int i = 0; i < kSettleSteps; ++i)
    for (auto& crowd : g_crowds) crowd->Step();
  std::printf("Settled %.0f s after the food:\n", kSettleSteps * kStep);
  for (const auto& crowd : g_crowds) crowd->Describe();

  run.Run("^BM_SolverStep/");
  for (const Setting& s : kSettings) {
    const std::string name = "BM_SolverStep/" + s.name();
    run.Show("step time of " + s.name() + " over 8/3",
             run.Work([&](const bench::BenchRun::Median& median) {
               const double base = median("BM_SolverStep/8/3");
               return base > 0.0 ? median(name) / base : 0.0;
             }),
             "x");
  }
  return run.ExitCode();
}
