/*
 * Drives a ParticleSystem through frames of known length and checks how many particles live, what
 * state the system reports and what the particles carry. MakeSystem gives a playing system with
 * its own emission, speed and spread turned off, so a test switches on just what it measures.
 * Particles then come from Emit, from the rate or from bursts, while Frames moves play time and
 * ages forward together. The expected counts are worked out from rate, frame length and lifetime,
 * so changing kDt means working out most of them again.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/core/Mathf.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// Frames of an eighth of a second: exact in binary, so emission and ages land on whole
// numbers rather than on rounding.
constexpr double kDt = 0.125;

// The base class supplies the frame stepping, the camera and the renderer; this fixture adds the
// quiet system and the fixed frame length.
class ParticleSystemTest : public test::RenderTest {
 protected:
  // A playing system that emits nothing by itself, whose particles sit still and live long.
  static ParticleSystem* MakeSystem(const Vector3& position = Vector3::zero) {
    GameObject* go = GameObject::Create("particles");
    go->transform()->set_position(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->set_rateOverTime(0.0f);
    ps->set_startSpeed(0.0f);
    ps->set_shapeRadius(0.0f);
    // Longer than any run in these tests, so unless a test shortens it, particleCount() is the
    // number emitted so far.
    ps->set_startLifetime(100.0f);
    return ps;
  }

  // Eight of these frames make one second: Frames(8) is the unit most expectations count in.
  void Frames(int n) { Step(n, kDt); }
};

// --- How many are emitted ---

TEST_F(ParticleSystemTest, EmitAddsAsManyAsMaxParticlesLeavesRoomFor) {
  ParticleSystem* ps = MakeSystem();
  ps->set_maxParticles(12);
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 5);
  // Zero and negative counts add nothing and must not remove particles either.
  ps->Emit(0);
  ps->Emit(-3);
  EXPECT_EQ(ps->particleCount(), 5);
  // Room is 12 - 5 = 7, so seven of the ten are added and the rest are dropped, not kept for
  // later.
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 12);
  // Lowering the limit keeps the living particles but leaves no room for more.
  ps->set_maxParticles(4);
  ps->Emit(1);
  EXPECT_EQ(ps->particleCount(), 12);
  // A negative limit is stored as zero.
  ps->set_maxParticles(-1);
  EXPECT_EQ(ps->maxParticles(), 0);
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsItsShareOfEveryFrameAndCarriesTheFractions) {
  struct Case {
    float rate;
    double dt;
    int frames;
    int expected;
  };
  // The expected count is rate * dt * frames rounded down: 0.5 * 0.125 * 31 = 1.9375 gives 1, and
  // one more frame reaches 2. The second row is where a plain running sum could fall just short of
  // a whole particle.
  const Case cases[] = {
      {8.0f, 0.125, 8, 8},    // one a frame
      {10.0f, 0.1, 10, 10},   // ten tenths make a whole second despite rounding
      {25.0f, 0.02, 50, 25},  // half a particle a frame
      {3.0f, 0.25, 4, 3},     // three quarters a frame
      {0.5f, 0.125, 31, 1},   // the second one is owed at frame 32
      {0.5f, 0.125, 32, 2},   // and is there
      {0.0f, 0.125, 40, 0},   // none at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.rate << " per second, " << c.frames << " frames of " << c.dt);
    // A new system for each case starts with no particles and no fraction carried over from the
    // case before.
    ParticleSystem* ps = MakeSystem();
    ps->set_rateOverTime(c.rate);
    Step(c.frames, c.dt);
    EXPECT_EQ(ps->particleCount(), c.expected);
    DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, BurstsFireWhenThePlayTimePassesThemInEveryLoop) {
  ParticleSystem* ps = MakeSystem();
  ps->set_duration(1.0f);
  // A burst reads as time, count, number of cycles and the interval between them. In the second
  // loop the same times come round one second later: 1.0 in frame 9, 1.3 in frame 11 and 1.55 in
  // frame 13.
  ps->set_bursts({{0.0f, 5, 1, 0.01f}, {0.3f, 3, 2, 0.25f}});  // 3 at 0.3 and again at 0.55
  const std::vector<std::pair<int, int>> expected = {
      // {frames so far, particles}: frame n covers [(n - 1) / 8, n / 8) seconds.
      {1, 5}, {2, 5}, {3, 8}, {4, 8}, {5, 11}, {8, 11}, {9, 16}, {11, 19}, {13, 22}, {17, 27}};
  int frames = 0;
  for (const auto& [at, count] : expected) {
    // The table holds running totals of frames, so only the difference is stepped and its rows
    // must stay in ascending order.
    Frames(at - frames);
    frames = at;
    EXPECT_EQ(ps->particleCount(), count) << "after frame " << at;
  }
}

TEST_F(ParticleSystemTest, ABurstThatRepeatsPastTheDurationIsCutAtTheEndOfThePlay) {
  ParticleSystem* ps = MakeSystem();
  ps->set_duration(1.0f);
  ps->set_loop(false);
  ps->set_bursts({{0.5f, 2, 10, 0.2f}});  // 0.5, 0.7 and 0.9 fit in the second
  // Five seconds, well past 2.3 where the tenth cycle would fall. Three cycles of two particles
  // give 6; the seven from 1.1 on are lost.
  Frames(40);
  EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(ParticleSystemTest, NothingIsEmittedBeforeTheStartDelay) {
  ParticleSystem* ps = MakeSystem();
  ps->set_startDelay(0.5f);
  ps->set_rateOverTime(8.0f);
  ps->set_bursts({{0.0f, 10, 1, 0.01f}});
  // Four frames use up exactly the half second of delay. The system already counts as emitting
  // while it waits.
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isEmitting());
  Frames(1);
  // Ten from the burst at play time zero and one from the rate, 8 * 0.125. The play time counts
  // from the end of the delay, so it stands at one frame and not at five.
  EXPECT_EQ(ps->particleCount(), 11);
  EXPECT_FLOAT_EQ(ps->time(), 0.125f);
}

// --- Playing ---

TEST_F(ParticleSystemTest, AOneShotSystemEmitsForItsDurationAndStopsWhenTheLastParticleDies) {
  ParticleSystem* ps = MakeSystem();
  ps->set_loop(false);
  ps->set_duration(1.0f);
  ps->set_rateOverTime(8.0f);
  ps->set_startLifetime(0.5f);
  // One particle a frame, each living four frames: those of frames 5 to 8 are left. Emission has
  // ended with the duration, but the system counts as playing until its last particle is gone.
  Frames(8);
  EXPECT_EQ(ps->particleCount(), 4) << "only the last half second's particles still live";
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 1.0f);
  // After frame 11 the particle of frame 8 is the one left, at age 0.375; the next frame brings it
  // to its lifetime of 0.5 and removes it.
  Frames(3);
  EXPECT_EQ(ps->particleCount(), 1);
  EXPECT_TRUE(ps->isPlaying());
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  Frames(16);
  EXPECT_EQ(ps->particleCount(), 0);

  // Play starts it over from the start.
  ps->Play();
  Frames(8);
  EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticleSystemTest, ALoopingSystemGoesOnEmittingAndItsTimeWrapsAtTheDuration) {
  ParticleSystem* ps = MakeSystem();
  ps->set_duration(1.0f);
  ps->set_rateOverTime(4.0f);
  // 26 frames are 3.25 seconds: 4 * 3.25 = 13 particles, and three whole loops leave a time of
  // 0.25.
  Frames(26);
  EXPECT_EQ(ps->particleCount(), 13);
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_FLOAT_EQ(ps->time(), 0.25f);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheLivingParticlesPlayOut) {
  ParticleSystem* ps = MakeSystem();
  ps->set_rateOverTime(8.0f);
  ps->set_startLifetime(0.5f);
  Frames(8);
  ASSERT_EQ(ps->particleCount(), 4);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // The four particles were born a frame apart, so they die one a frame: two are left after two
  // frames and none after four.
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 2);
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesTheParticlesAndPlayGoesOn) {
  ParticleSystem* ps = MakeSystem();
  ps->set_rateOverTime(8.0f);
  // Moving particles are needed here, or unchanged positions would prove nothing about the pause.
  ps->set_startSpeed(2.0f);
  Frames(4);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  // A copy, not a reference, since it is compared with the live list after more frames.
  const std::vector<ParticleSystem::Particle> before = ps->particles();
  Frames(8);
  ASSERT_EQ(ps->particleCount(), static_cast<int>(before.size()));
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps->particles()[i].position, before[i].position);
    EXPECT_EQ(ps->particles()[i].age, before[i].age);
  }
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  // Four frames before the pause and four after it make 8 particles and a time of one second; the
  // eight paused frames count for neither. Play resumes here, where after a full stop it starts
  // over.
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 8) << "emission goes on where it left off";
  EXPECT_FLOAT_EQ(ps->time(), 1.0f);
}

TEST_F(ParticleSystemTest, ClearRemovesTheParticlesAndAStoppedSystemStaysStopped) {
  ParticleSystem* ps = MakeSystem();
  ps->Emit(5);
  ps->Stop();
  // Stop alone would leave the system playing until its five particles died; clearing them ends
  // that wait at once.
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  ps->Emit(3);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying()) << "a playing system keeps playing";
}

// The common use of a system that does not play by itself: bursts on demand from code.
TEST_F(ParticleSystemTest, ParticlesEmittedIntoAStoppedSystemStillMoveAgeAndDie) {
  ParticleSystem* ps = MakeSystem();
  // With no particles alive, Stop takes effect immediately and needs no frame.
  ps->Stop();
  ASSERT_TRUE(ps->isStopped());
  ps->set_startSpeed(4.0f);
  ps->set_startLifetime(0.5f);
  ps->Emit(3);
  Frames(1);
  ASSERT_EQ(ps->particleCount(), 3);
  EXPECT_FLOAT_EQ(ps->particles()[0].age, 0.125f);
  // 4 units a second for 0.125 seconds. The shape radius is zero, so the particle set out from the
  // origin and its distance from there is the path travelled.
  EXPECT_FLOAT_EQ(ps->particles()[0].position.magnitude(), 0.5f);
  Frames(3);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  Frames(8);
  EXPECT_EQ(ps->particleCount(), 0) << "a stopped system emits nothing of its own";
}

// --- What the particles are like ---

TEST_F(ParticleSystemTest, AParticleStartsWithTheSystemsStartValues) {
  ParticleSystem* ps = MakeSystem();
  ps->set_startColor(Color(1.0f, 0.5f, 0.0f, 0.75f));
  ps->set_startSize(0.4f);
  ps->set_startRotation(30.0f);
  ps->set_startLifetime(2.0f);
  ps->Emit(2);
  // Start values are copied into a particle when it is emitted, so the two already living keep the
  // old colour.
  ps->set_startColor(Color::blue);
  ps->Emit(1);
  ASSERT_EQ(ps->particleCount(), 3);
  EXPECT_EQ(ps->particles()[0].color, Color(1.0f, 0.5f, 0.0f, 0.75f));
  EXPECT_EQ(ps->particles()[1].color, Color(1.0f, 0.5f, 0.0f, 0.75f));
  EXPECT_EQ(ps->particles()[2].color, Color::blue) << "a later change reaches later particles";
  EXPECT_FLOAT_EQ(ps->particles()[0].size, 0.4f);
  EXPECT_FLOAT_EQ(ps->particles()[0].rotation, 30.0f);
  EXPECT_FLOAT_EQ(ps->particles()[0].lifetime, 2.0f);
  EXPECT_FLOAT_EQ(ps->particles()[0].age, 0.0f);
}

TEST_F(ParticleSystemTest, ParticlesAreDrawnInTheirColourFadingTowardsTheEndColour) {
  ParticleSystem* ps = MakeSystem();
  ps->set_startColor(Color(1.0f, 1.0f, 0.0f, 1.0f));
  ps->set_startLifetime(1.0f);
  ps->set_colorOverLifetime(true);
  ps->set_endColor(Color(0.0f, 1.0f, 1.0f, 0.0f));
  ps->Emit(1);
  Frames(4);  // half its life
  Camera* camera = MakeCamera();
  DrawList list;
  render().BuildDrawList(*camera, screenWidth_, screenHeight_, list);
  // One particle is drawn as one quad of four vertices, so the first vertex speaks for the
  // particle.
  ASSERT_EQ(list.vertices().size(), 4u);
  // start * lerp(white, end, 0.5) = (1, 1, 0, 1) * (0.5, 1, 1, 0.5)
  EXPECT_EQ(list.vertices()[0].color, Color32(Color(0.5f, 1.0f, 0.0f, 0.5f)));
}

TEST_F(ParticleSystemTest, GravityPullsParticlesByTheProjectsGravityTimesTheModifier) {
  struct Case {
    const char* what;
    float modifier;
    Vector2 gravity;
    float angle;  // of the object; local particles still fall down the world
    ParticleSystemSimulationSpace space;
  };
  const Case cases[] = {
      {"none", 0.0f, {0.0f, -9.81f}, 0.0f, ParticleSystemSimulationSpace::Local},
      {"the project's", 1.0f, {0.0f, -9.81f}, 0.0f, ParticleSystemSimulationSpace::Local},
      {"half of it, upwards", -0.5f, {0.0f, -9.81f}, 0.0f, ParticleSystemSimulationSpace::Local},
      {"sideways", 2.0f, {3.0f, 0.0f}, 0.0f, ParticleSystemSimulationSpace::World},
      {"a turned object, local", 1.0f, {0.0f, -9.81f}, 90.0f, ParticleSystemSimulationSpace::Local},
      {"a turned object, world", 1.0f, {0.0f, -9.81f}, 90.0f, ParticleSystemSimulationSpace::World},
  };
  const int frames = 8;
  const float t = static_cast<float>(frames * kDt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectSettings::physics2D().gravity = c.gravity;
    // Away from the origin, so that local and world positions differ and a mix-up of the two
    // shows.
    ParticleSystem* ps = MakeSystem({1.0f, 2.0f, 0.0f});
    ps->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, c.angle));
    ps->set_simulationSpace(c.space);
    ps->set_gravityModifier(c.modifier);
    ps->Emit(1);
    Frames(frames);
    ASSERT_EQ(ps->particleCount(), 1);
    const ParticleSystem::Particle& p = ps->particles()[0];
    // After frame n the velocity is pull * n * dt, so over eight frames the path is pull * (1 + 2
    // + ... + 8) / 64 = pull * 0.5625, not the 0.5 of smooth motion. At -9.81 that is a fall of
    // about 5.52, from y = 2 to about -3.52.
    const Vector3 pull = Vector3(c.gravity) * c.modifier;
    // The velocity grows by gravity every frame before the particle moves by it.
    const Vector3 fallen = pull * static_cast<float>(kDt * kDt * frames * (frames + 1) / 2.0);
    // Local particles are stored in the object's space, so they are brought into the world before
    // comparing. The velocity goes through TransformDirection, which leaves out the object's
    // position.
    const Vector3 world = c.space == ParticleSystemSimulationSpace::World
                              ? p.position
                              : ps->transform()->TransformPoint(p.position);
    const Vector3 velocity = c.space == ParticleSystemSimulationSpace::World
                                 ? p.velocity
                                 : ps->transform()->TransformDirection(p.velocity);
    EXPECT_NEAR(velocity.x, pull.x * t, 1e-4f);
    EXPECT_NEAR(velocity.y, pull.y * t, 1e-4f);
    EXPECT_NEAR(world.x, 1.0f + fallen.x, 1e-4f);
    EXPECT_NEAR(world.y, 2.0f + fallen.y, 1e-4f);
    DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEveryWayOfEmitting) {
  ParticleSystem* ps = MakeSystem();
  ps->set_maxParticles(5);
  ps->set_startLifetime(0.5f);
  // Ten a frame, on top of a burst of thirty: either source alone would overrun the limit of five.
  ps->set_rateOverTime(80.0f);
  ps->set_bursts({{0.0f, 30, 1, 0.01f}});
  // Twelve frames are three lifetimes, long enough for the first particles to die and be replaced.
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    EXPECT_LE(ps->particleCount(), 5) << "frame " << i + 1;
  }
  // Room made by dying particles is filled again.
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, ShapesEmitFromTheirAreaInTheirDirection) {
  ParticleSystem* ps = MakeSystem();
  ps->set_startSpeed(2.0f);
  ps->set_shapeRadius(1.5f);
  ps->set_shapeType(ParticleSystemShapeType::Circle);
  ps->Emit(50);
  // No frame is stepped after Emit, so these are still the positions of birth.
  for (const ParticleSystem::Particle& p : ps->particles()) {
    EXPECT_LE(p.position.magnitude(), 1.5f + 1e-4f);
    EXPECT_NEAR(p.velocity.magnitude(), 2.0f, 1e-4f);
    // Outwards: the velocity points along the position.
    EXPECT_GT(Vector3::Dot(p.velocity, p.position), -1e-4f);
  }
  // Without this the loop below would also meet the circle's particles, which do not start on the
  // line y = 0.
  ps->Clear();
  ps->set_shapeType(ParticleSystemShapeType::Cone);
  ps->set_shapeAngle(30.0f);
  ps->Emit(50);
  const float cosMax = std::cos(30.0f * Mathf::Deg2Rad);
  for (const ParticleSystem::Particle& p : ps->particles()) {
    EXPECT_LE(std::abs(p.position.x), 1.5f + 1e-4f);
    EXPECT_FLOAT_EQ(p.position.y, 0.0f);
    // With a speed of 2, velocity.y / 2 is the cosine of the angle from up. For 30 degrees it must
    // be at least about 0.866.
    EXPECT_GE(p.velocity.y / 2.0f, cosMax - 1e-4f) << "within the cone's angle of up";
    // Particles at the rim spread the most, outwards.
    EXPECT_GE(p.velocity.x * p.position.x, 0.0f);
  }
}

TEST_F(ParticleSystemTest, TheSameSeedEmitsTheSameParticles) {
  ParticleSystem* ps = MakeSystem();
  ps->set_shapeType(ParticleSystemShapeType::Circle);
  ps->set_shapeRadius(2.0f);
  ps->set_startSpeed(1.0f);
  // Reseeding comes first, since emission draws on the shared random generator. The lambda returns
  // the particles by value, so the first result outlives the Clear of the second run.
  auto run = [&] {
    Random::InitState(99);
    ps->Clear();
    ps->Play();
    ps->Emit(20);
    Frames(3);
    return ps->particles();
  };
  const std::vector<ParticleSystem::Particle> first = run();
  const std::vector<ParticleSystem::Particle> second = run();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].position, second[i].position);
    EXPECT_EQ(first[i].velocity, second[i].velocity);
  }
}

}  // namespace
}  // namespace engine
