#include "game/dynamics/LevelOccupancy.h"

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

namespace {

// A stream that wanders far keeps at most this many answers; then they are all asked again.
constexpr std::size_t kMaxCells = 200000;

}  // namespace

LevelOccupancy::LevelOccupancy(float radius, float cell, float keepSeconds)
    : radius_(radius > 0.0f ? radius : 0.0f),
      cell_(cell > 0.01f ? cell : 0.01f),
      keepSeconds_(keepSeconds) {
  // The crowd is met dude by dude, never as level.
  mask_ = engine::LayerMask::Everything();
  for (const char* layer : {"MetaBalls", "MetaBallsTouched", "UI"}) {
    const int number = engine::LayerMask::NameToLayer(layer);
    if (number >= 0) mask_ = engine::LayerMask(mask_.value & ~(1u << number));
  }
}

engine::Vector2 LevelOccupancy::Centre(std::int64_t x, std::int64_t y) const {
  return {(static_cast<float>(x) + 0.5f) * cell_, (static_cast<float>(y) + 0.5f) * cell_};
}

LevelOccupancy::Answer& LevelOccupancy::At(std::int64_t x, std::int64_t y) {
  if (cells_.size() > kMaxCells) cells_.clear();
  const float now = engine::Time::time();
  Answer& answer = cells_[Key(x, y)];
  if (answer.until > now) return answer;

  ++queries_;
  bool solid = false;
  for (engine::Collider2D* c :
       engine::Physics2D::OverlapCircleAll(Centre(x, y), radius_ + cell_ * 0.5f, mask_)) {
    if (c->isTrigger()) continue;
    const engine::Rigidbody2D* body = c->attachedRigidbody();
    if (body && body->bodyType() == engine::RigidbodyType2D::Dynamic) continue;
    solid = true;
    break;
  }
  answer.solid = solid;
  answer.hasNormal = false;
  answer.until = now + keepSeconds_;
  return answer;
}

bool LevelOccupancy::Solid(engine::Vector2 point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  return At(static_cast<std::int64_t>(std::floor(point.x / cell_)),
            static_cast<std::int64_t>(std::floor(point.y / cell_)))
      .solid;
}

engine::Vector2 LevelOccupancy::Normal(engine::Vector2 point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return {0.0f, 0.0f};
  const auto x = static_cast<std::int64_t>(std::floor(point.x / cell_));
  const auto y = static_cast<std::int64_t>(std::floor(point.y / cell_));
  if (const Answer& known = At(x, y); known.hasNormal) return known.normal;

  // Away from the solid ones of eight points around it, two cells out: on a slope the sum of
  // their directions leans with the slope, where four neighbours would only say "up".
  constexpr float kDiagonal = 0.70710678f;
  static constexpr engine::Vector2 kAround[8] = {
      {1.0f, 0.0f},  {kDiagonal, kDiagonal},   {0.0f, 1.0f},  {-kDiagonal, kDiagonal},
      {-1.0f, 0.0f}, {-kDiagonal, -kDiagonal}, {0.0f, -1.0f}, {kDiagonal, -kDiagonal}};
  const engine::Vector2 centre = Centre(x, y);
  const float reach = 2.0f * cell_;
  engine::Vector2 away(0.0f, 0.0f);
  for (const engine::Vector2& d : kAround)
    if (Solid(centre + d * reach)) away = away - d;
  const engine::Vector2 normal =
      away.magnitude() > 1e-4f ? away.normalized() : engine::Vector2(0.0f, 0.0f);
  // Looked up again: asking the neighbours may have grown the table.
  Answer& answer = At(x, y);
  answer.normal = normal;
  answer.hasNormal = true;
  return normal;
}

}  // namespace game
