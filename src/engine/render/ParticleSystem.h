#pragma once
// Emits, moves and draws particles: textured quads in the xy plane, drawn with the renderer's
// material (its "_MainTex"; the default material "Particle" uses a soft disc).
//
// The settings of the reference engine's main, emission and shape modules sit on the component
// itself (ps->set_startColor(...), ps->set_loop(false)). A system plays for `duration` seconds
// (again and again with loop), emitting rateOverTime particles per second and each burst's
// count when the play time passes the burst's time; at most maxParticles live at once.
// Shapes, in the xy plane of the object: Circle emits from inside a circle of shapeRadius,
// outwards; Cone emits from a segment of shapeRadius across the object's up axis, along up,
// spread by up to shapeAngle degrees at the rim. Gravity is
// ProjectSettings::physics2D().gravity times gravityModifier.
//
// It moves on once per frame after LateUpdate (by Time::deltaTime(), headless too), drawing
// its randomness from Random, so a run with the same seed and input is the same run.
// Main thread only.

#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
BM_ENUM(ParticleSystemSimulationSpace, Local, World)

// Values as in the reference engine.
enum class ParticleSystemShapeType { Cone = 4, Circle = 10 };
BM_ENUM(ParticleSystemShapeType, Cone, Circle)

// `count` particles at `time` seconds into each play, repeated `cycleCount` times every
// `repeatInterval` seconds.
struct ParticleBurst {
  float time = 0.0f;
  int count = 30;
  int cycleCount = 1;
  float repeatInterval = 0.01f;

  static void Reflect(RecordBuilder<ParticleBurst>& r);
};

class ParticleSystem final : public Renderer {
  BM_COMPONENT(ParticleSystem, Renderer)

 public:
  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float lifetime = 1.0f;
    float age = 0.0f;
    float size = 1.0f;
    float rotation = 0.0f;  // degrees
    Color color;
  };

  ParticleSystem();

  // Starts playing from the start (or goes on after Pause).
  void Play();
  // Stops emitting; living particles play out, and the system is stopped when the last is gone.
  void Stop();
  // Freezes time and particles; Play goes on.
  void Pause();
  // Removes every living particle.
  void Clear();
  // Emits `count` particles now (as many as maxParticles leaves room for), playing or not; in a
  // stopped system they still move and die, and it stays stopped.
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current play, looping back at duration.
  float time() const { return time_; }

  float duration() const { return duration_; }
  void set_duration(float seconds) { duration_ = seconds > 0.05f ? seconds : 0.05f; }
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool play) { playOnAwake_ = play; }
  float startDelay() const { return startDelay_; }
  void set_startDelay(float seconds) { startDelay_ = seconds; }
  float startLifetime() const { return startLifetime_; }
  void set_startLifetime(float seconds) { startLifetime_ = seconds; }
  float startSpeed() const { return startSpeed_; }
  void set_startSpeed(float speed) { startSpeed_ = speed; }
  float startSize() const { return startSize_; }
  void set_startSize(float size) { startSize_ = size; }
  const Color& startColor() const { return startColor_; }
  void set_startColor(const Color& color) { startColor_ = color; }
  // Degrees.
  float startRotation() const { return startRotation_; }
  void set_startRotation(float degrees) { startRotation_ = degrees; }
  float gravityModifier() const { return gravityModifier_; }
  void set_gravityModifier(float modifier) { gravityModifier_ = modifier; }
  int maxParticles() const { return maxParticles_; }
  void set_maxParticles(int count) { maxParticles_ = count < 0 ? 0 : count; }
  ParticleSystemSimulationSpace simulationSpace() const { return simulationSpace_; }
  void set_simulationSpace(ParticleSystemSimulationSpace space) { simulationSpace_ = space; }
  float rateOverTime() const { return rateOverTime_; }
  void set_rateOverTime(float perSecond) { rateOverTime_ = perSecond < 0.0f ? 0.0f : perSecond; }
  const std::vector<ParticleBurst>& bursts() const { return bursts_; }
  void set_bursts(const std::vector<ParticleBurst>& bursts) { bursts_ = bursts; }
  ParticleSystemShapeType shapeType() const { return shapeType_; }
  void set_shapeType(ParticleSystemShapeType type) { shapeType_ = type; }
  float shapeRadius() const { return shapeRadius_; }
  void set_shapeRadius(float radius) { shapeRadius_ = radius; }
  float shapeAngle() const { return shapeAngle_; }
  void set_shapeAngle(float degrees) { shapeAngle_ = degrees; }
  // Over a particle's life its colour goes from startColor to startColor * endColor.
  bool colorOverLifetime() const { return colorOverLifetime_; }
  void set_colorOverLifetime(bool enabled) { colorOverLifetime_ = enabled; }
  const Color& endColor() const { return endColor_; }
  void set_endColor(const Color& color) { endColor_ = color; }
  // Over a particle's life (0..1) its size is multiplied by the curve.
  bool sizeOverLifetime() const { return sizeOverLifetime_; }
  void set_sizeOverLifetime(bool enabled) { sizeOverLifetime_ = enabled; }
  const AnimationCurve& sizeCurve() const { return sizeCurve_; }
  void set_sizeCurve(const AnimationCurve& curve) { sizeCurve_ = curve; }

  Bounds bounds() const override;

  void Awake() override;

 protected:
  void AppendGeometry(DrawList& list, const Material& material) const override;
  const char* defaultMaterialName() const override { return "Particle"; }
  void Simulate() override;

 private:
  enum class State { Stopped, Playing, Paused };

  void EmitOne();
  Vector3 ToWorld(const Vector3& position) const;

  float duration_ = 5.0f;
  bool loop_ = true;
  bool playOnAwake_ = true;
  float startDelay_ = 0.0f;
  float startLifetime_ = 5.0f;
  float startSpeed_ = 5.0f;
  float startSize_ = 1.0f;
  Color startColor_ = Color::white;
  float startRotation_ = 0.0f;
  float gravityModifier_ = 0.0f;
  int maxParticles_ = 1000;
  ParticleSystemSimulationSpace simulationSpace_ = ParticleSystemSimulationSpace::Local;
  float rateOverTime_ = 10.0f;
  std::vector<ParticleBurst> bursts_;
  ParticleSystemShapeType shapeType_ = ParticleSystemShapeType::Cone;
  float shapeRadius_ = 1.0f;
  float shapeAngle_ = 25.0f;
  bool colorOverLifetime_ = false;
  Color endColor_ = Color::white;
  bool sizeOverLifetime_ = false;
  AnimationCurve sizeCurve_;

  State state_ = State::Stopped;
  bool emitting_ = false;
  float time_ = 0.0f;        // into the current cycle
  double played_ = 0.0;      // since Play, delay included
  double pending_ = 0.0;     // fractional particles owed by rateOverTime
  std::vector<Particle> particles_;
};

}  // namespace engine
