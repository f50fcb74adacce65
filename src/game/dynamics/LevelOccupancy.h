#pragma once
// Where a liquid stream's particles may go: which small square cells of the level are solid for
// a particle of a given radius, found with the physics world's overlap query the first time a
// particle comes near a cell and kept for a short while. Solid is what does not move by itself:
// colliders without a body, on static bodies or on kinematic ones (a moving platform is seen
// where it is now when its cells are asked again, a quarter of a second later). Dynamic bodies
// and triggers are not solid here: the particles meet the fat dudes and the pushable bodies by
// other means (LiquidParticle).
//
// The particles of a stream share one, so that a stream of hundreds asks the physics world
// about a few cells per step instead of once per particle. Main thread only.

#include <cstdint>
#include <unordered_map>

#include "engine/core/LayerMask.h"
#include "engine/core/Vector2.h"

namespace game {

class LevelOccupancy {
 public:
  // Cells of `cell` world units, solid when level geometry lies within `radius` of a point of
  // the cell. Answers are kept for `keepSeconds` of game time.
  explicit LevelOccupancy(float radius, float cell = 0.1f, float keepSeconds = 0.25f);

  bool Solid(engine::Vector2 point);
  // The unit direction out of the solid cells around the cell of `point` (kept with it); zero
  // when none or all are solid, or when solid cells lie evenly on all sides.
  engine::Vector2 Normal(engine::Vector2 point);

  float cell() const { return cell_; }
  // Cells asked of the physics world so far, for tests and the benchmark.
  std::int64_t queries() const { return queries_; }

 private:
  struct Answer {
    bool solid = false;
    bool hasNormal = false;
    float until = 0.0f;
    engine::Vector2 normal;
  };
  // The cell's answer, asked again when it has run out.
  Answer& At(std::int64_t x, std::int64_t y);
  engine::Vector2 Centre(std::int64_t x, std::int64_t y) const;
  static std::int64_t Key(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

  float radius_;
  float cell_;
  float keepSeconds_;
  engine::LayerMask mask_;
  std::unordered_map<std::int64_t, Answer> cells_;
  std::int64_t queries_ = 0;
};

}  // namespace game
