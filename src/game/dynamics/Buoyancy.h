#pragma once
// A body of water that things float in: a harbour, a pond, a flooded pit. The water fills the
// box `size` around its object, its surface the box's top edge. Every physics step each dynamic
// body with a solid collider in the box is lifted by the share of its height below the surface
// times `buoyancy` times its weight, and slowed by `drag` (per second, of its speed) times that
// share; `flow` carries it along (a current, in world units per second squared). With buoyancy 2
// a body floats half under; below 1 it sinks, slowly. The lift acts `uprightArm` above a body's
// centre of mass along the body's own up axis, so that a floating body tipped over rights itself
// as a ship does, the harder the longer the arm.
//
// It acts on everything alike: the ship, the crowd, food and crates, so that dudes that jump in
// swim and shove what floats beside them.

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace game {

class Buoyancy : public engine::Component {
  BM_COMPONENT(Buoyancy, engine::Component)

 public:
  // The largest lift, drag and flow a scene may set: beyond them a body is flung out of the water
  // or stopped dead within one step.
  static constexpr float kMaxBuoyancy = 20.0f;
  static constexpr float kMaxDrag = 50.0f;
  static constexpr float kMaxFlow = 50.0f;
  static constexpr float kMaxUprightArm = 10.0f;

  // World units, centred on the object.
  engine::Vector2 size{10.0f, 4.0f};
  float buoyancy = 2.0f;
  float drag = 2.0f;
  // Per second, of the spin, when fully under.
  float angularDrag = 2.0f;
  // World units.
  float uprightArm = 0.5f;
  engine::Vector2 flow;

  // World height of the surface.
  float surface() const;
  // Share (0 to 1) of a height span [bottom, top] below the surface.
  float SubmergedShare(float bottom, float top) const;

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace game
