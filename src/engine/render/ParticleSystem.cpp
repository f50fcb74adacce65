/*
 * Runs a particle system's clock, emission and motion, and turns its living particles into quads.
 * Play, Stop, Pause and Clear only change `state_`, `emitting_` and the clocks; the work happens
 * in Simulate, which moves the living particles, drops the dead, then works out how many new ones
 * the elapsed time owes and hands them to Emit. Emit keeps to maxParticles and EmitOne places each
 * particle in the simulation space. bounds and AppendGeometry read the same `particles_` list and
 * bring positions to world space through ToWorld.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

void ParticleBurst::Reflect(RecordBuilder<ParticleBurst>& r) {
  r.Name("ParticleBurst")
      .Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count)
      .Range(0, 100000)
      // Every update walks every cycle of every burst.
      .Field("cycleCount", &ParticleBurst::cycleCount)
      .Range(0, 1000)
      .Field("repeatInterval", &ParticleBurst::repeatInterval);
}

// duration, maxParticles and rateOverTime are bound with their setters, which clamp (duration to
// at least 0.05, the other two to at least 0); the other settings are bound as bare fields.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Property("duration", &ParticleSystem::duration, &ParticleSystem::set_duration)
      .Field("loop", &ParticleSystem::loop_)
      .Field("playOnAwake", &ParticleSystem::playOnAwake_)
      .Field("startDelay", &ParticleSystem::startDelay_)
      .Field("startLifetime", &ParticleSystem::startLifetime_)
      .Field("startSpeed", &ParticleSystem::startSpeed_)
      .Field("startSize", &ParticleSystem::startSize_)
      .Field("startColor", &ParticleSystem::startColor_)
      .Field("startRotation", &ParticleSystem::startRotation_)
      .Field("gravityModifier", &ParticleSystem::gravityModifier_)
      .Property("maxParticles", &ParticleSystem::maxParticles, &ParticleSystem::set_maxParticles)
      .Range(0, 100000)
      .Field("simulationSpace", &ParticleSystem::simulationSpace_)
      .Property("rateOverTime", &ParticleSystem::rateOverTime, &ParticleSystem::set_rateOverTime)
      .Range(0, 100000)
      .Field("bursts", &ParticleSystem::bursts_)
      .Field("shapeType", &ParticleSystem::shapeType_)
      .Field("shapeRadius", &ParticleSystem::shapeRadius_)
      .Field("shapeAngle", &ParticleSystem::shapeAngle_)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime_)
      .Field("endColor", &ParticleSystem::endColor_)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime_)
      .Field("sizeCurve", &ParticleSystem::sizeCurve_)
      .Operation("Play", &ParticleSystem::Play)
      .Operation("Stop", &ParticleSystem::Stop)
      .Operation("Pause", &ParticleSystem::Pause)
      .Operation("Clear", &ParticleSystem::Clear)
      .Operation("Emit", &ParticleSystem::Emit);
}

ParticleSystem::ParticleSystem() {
  SetSimulated();
}

void ParticleSystem::Awake() {
  if (playOnAwake_) Play();
}

// After Pause the clock and `emitting_` go on as they were. After Stop, with particles still dying
// out, the clock starts again and the old particles stay.
void ParticleSystem::Play() {
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  if (state_ == State::Playing && emitting_) return;
  state_ = State::Playing;
  emitting_ = true;
  time_ = 0.0f;
  played_ = 0.0;
  // Drops the fraction owed from the last play, so each play starts its count at zero.
  pending_ = 0.0;
}

void ParticleSystem::Stop() {
  emitting_ = false;
  // A paused system has to run again, or Simulate would return early and its particles would never
  // die out.
  if (state_ == State::Paused) state_ = State::Playing;
  if (particles_.empty()) state_ = State::Stopped;
}

// A stopped system cannot be paused, so particles emitted into it keep moving.
void ParticleSystem::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleSystem::Clear() {
  particles_.clear();
  // A system that was only waiting for its last particles is done now; one that still emits plays
  // on.
  if (state_ == State::Playing && !emitting_) state_ = State::Stopped;
}

void ParticleSystem::Emit(int count) {
  // maxParticles may have been lowered below the living count, hence the floor at 0. With a
  // maximum of 1000 and 990 living, Emit(30) adds 10.
  const int room = std::max(0, maxParticles_ - particleCount());
  for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

// Works in the object's space first and converts at the end. It does not check for room; Emit has
// done that.
void ParticleSystem::EmitOne() {
  Vector2 position;
  Vector2 direction{0.0f, 1.0f};
  if (shapeType_ == ParticleSystemShapeType::Circle) {
    position = Random::insideUnitCircle() * shapeRadius_;
    direction = position.normalized();
    // A point at the very centre, as with shapeRadius 0, has no outward direction, so a random one
    // is drawn.
    if (direction == Vector2::zero) {
      const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
      direction = {std::cos(a), std::sin(a)};
    }
  } else {
    const float across = Random::Range(-1.0f, 1.0f);
    position = {across * shapeRadius_, 0.0f};
    // Reusing `across` ties the lean to the place: with shapeAngle 25 the middle goes straight up
    // and the right rim leans 25 degrees to the right. Without a radius there is no rim, so the
    // lean is drawn by itself.
    const float spread = shapeRadius_ > 0.0f ? across : Random::Range(-1.0f, 1.0f);
    const float a = spread * shapeAngle_ * Mathf::Deg2Rad;
    direction = {std::sin(a), std::cos(a)};
  }
  Particle p;
  p.position = position;
  p.velocity = Vector3(direction) * startSpeed_;
  if (simulationSpace_ == ParticleSystemSimulationSpace::World) {
    p.position = transform()->TransformPoint(p.position);
    p.velocity = transform()->TransformDirection(p.velocity);
  }
  // AppendGeometry divides by the lifetime, so it must not be 0.
  p.lifetime = std::max(startLifetime_, 1e-4f);
  p.size = startSize_;
  p.rotation = startRotation_;
  p.color = startColor_;
  particles_.push_back(p);
}

void ParticleSystem::Simulate() {
  // Particles emitted into a stopped system (Emit from code) still move and die; only Pause
  // freezes them. A stopped system is never emitting, so it adds none of its own.
  if (state_ == State::Paused) return;
  const float dt = Time::deltaTime();
  Vector3 gravity = Vector3(ProjectSettings::physics2D().gravity) * gravityModifier_;
  // Local velocities are in the object's space, so world gravity is converted each frame and keeps
  // pointing the same way when the object turns.
  if (simulationSpace_ == ParticleSystemSimulationSpace::Local)
    gravity = transform()->InverseTransformVector(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Goes before the emission, so the dead free their room under maxParticles. New particles first
  // move on the next frame.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    const double before = played_;
    played_ += dt;
    const double t0 = before - startDelay_;
    const double t1 = played_ - startDelay_;
    const double length = duration_;
    if (t1 > 0.0) {
      // Cuts off the part of the frame that lies in the delay: with a delay of 0.05 and a first
      // frame of 0.1, only 0.05 seconds emit.
      const double from = std::max(t0, 0.0);
      const double to = loop_ ? t1 : std::min(t1, length);
      if (to > from) {
        // At 10 per second and frames of 0.016, each frame adds 0.16; the seventh reaches 1.12,
        // emits one and keeps 0.12.
        pending_ += static_cast<double>(rateOverTime_) * (to - from);
        // The tolerance keeps rounding (ten times 0.1) from losing a particle.
        const double whole = std::floor(pending_ + 1e-6);
        // The tolerance can round up past what is owed, which would leave a tiny negative rest.
        // Particles that Emit has no room for are not owed later.
        pending_ = std::max(0.0, pending_ - whole);
        Emit(static_cast<int>(whole));
        // A frame can touch several cycles. With duration 5 and a frame from 4.9 to 5.1, cycles 0
        // and 1 are tried, and a burst at time 0 fires for cycle 1 at 5.0.
        const auto firstCycle = static_cast<long>(std::floor(from / length));
        const auto lastCycle = static_cast<long>(std::floor(to / length));
        for (const ParticleBurst& burst : bursts_) {
          for (int c = 0; c < std::max(1, burst.cycleCount); ++c) {
            const double at = burst.time + static_cast<double>(c) * burst.repeatInterval;
            if (at >= length) break;
            for (long k = firstCycle; k <= lastCycle; ++k) {
              const double when = static_cast<double>(k) * length + at;
              // The end is left out because the next frame starts there, so a burst on the border
              // fires once. It also keeps a play without loop from firing the bursts of a second
              // cycle.
              if (from <= when && when < to) Emit(burst.count);
            }
          }
        }
      }
      time_ = static_cast<float>(loop_ ? std::fmod(t1, length) : std::min(t1, length));
      if (!loop_ && t1 >= length) emitting_ = false;
    }
  }
  if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

Vector3 ParticleSystem::ToWorld(const Vector3& position) const {
  return simulationSpace_ == ParticleSystemSimulationSpace::World
             ? position
             : transform()->TransformPoint(position);
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds(transform()->position(), Vector3::zero);
  Bounds b(ToWorld(particles_.front().position), Vector3::zero);
  float largest = 0.0f;
  for (const Particle& p : particles_) {
    b.Encapsulate(ToWorld(p.position));
    largest = std::max(largest, std::abs(p.size));
  }
  if (sizeOverLifetime_) {
    float curveMax = 0.0f;
    for (const Keyframe& k : sizeCurve_.keys()) curveMax = std::max(curveMax, std::abs(k.value));
    // The factor stays at 1 or more, which also covers a curve without keys, drawn at full size.
    largest *= std::max(curveMax, 1.0f);
  }
  // A turned quad reaches out to half its diagonal.
  const float half = largest * 0.70710678f;
  b.extents = Vector3(b.extents.x + half, b.extents.y + half, b.extents.z);
  return b;
}

void ParticleSystem::AppendGeometry(DrawList& list, const Material& material) const {
  if (particles_.empty()) return;
  list.Use(material, nullptr);
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float size =
        p.size * (sizeOverLifetime_ && sizeCurve_.length() > 0 ? sizeCurve_.Evaluate(t) : 1.0f);
    const Color c = colorOverLifetime_ ? p.color * Color::Lerp(Color::white, endColor_, t)
                                       : p.color;
    const Color32 c32 = c;
    const Vector3 centre = ToWorld(p.position);
    const float a = p.rotation * Mathf::Deg2Rad;
    const float h = size * 0.5f;
    // Half the quad's sides, turned by the rotation: at 90 degrees `right` points up and `up`
    // points left. The object's own rotation and scale do not change the quad.
    const Vector3 right{std::cos(a) * h, std::sin(a) * h, 0.0f};
    const Vector3 up{-std::sin(a) * h, std::cos(a) * h, 0.0f};
    list.AddQuad(Vertex(centre - right - up, c32, {0.0f, 0.0f}),
                 Vertex(centre + right - up, c32, {1.0f, 0.0f}),
                 Vertex(centre + right + up, c32, {1.0f, 1.0f}),
                 Vertex(centre - right + up, c32, {0.0f, 1.0f}));
  }
}

}  // namespace engine
