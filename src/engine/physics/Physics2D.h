#pragma once
// The running 2D physics world, for game code: gravity and solver settings, the layer collision
// matrix, and queries.
//
// Every call works on the current runtime's world (made on first use, from
// ProjectSettings::physics2D(); a live Runtime is needed). Queries see bodies where the last
// physics step left them: an object moved since then is found at its old place until the next
// step, unless SyncTransforms() is called first. Disabled colliders and the colliders of bodies
// that are not simulated are never found; triggers only while queriesHitTriggers() is true.
// Results come in the order in which the colliders were created; ray casts nearest first.
// Collider pointers in results are valid until the collider is destroyed. Main thread only.

#include <limits>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Vector2.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Changing gravity does not wake sleeping bodies.
  static Vector2 gravity();
  static void set_gravity(const Vector2& gravity);
  static int velocityIterations();
  static void set_velocityIterations(int iterations);
  static int positionIterations();
  static void set_positionIterations(int iterations);
  // Box2D's continuous collision between dynamic and static bodies.
  static bool continuousCollision();
  static void set_continuousCollision(bool enabled);
  // Whether resting bodies may fall asleep; false wakes them all.
  static bool sleeping();
  static void set_sleeping(bool enabled);
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool enabled);
  // Whether a ray cast that starts inside a collider reports that collider (at distance 0,
  // with the normal against the ray).
  static bool queriesStartInColliders();
  static void set_queriesStartInColliders(bool enabled);

  // Colliders on the two layers stop (or start again) colliding and reporting trigger
  // contacts with each other from the next step. Layers are 0 to 31.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Moves every body to its transform now, as the next physics step would.
  static void SyncTransforms();

  static Collider2D* OverlapPoint(const Vector2& point,
                                  LayerMask layerMask = LayerMask::Everything());
  static std::vector<Collider2D*> OverlapPointAll(const Vector2& point,
                                                  LayerMask layerMask = LayerMask::Everything());
  static Collider2D* OverlapCircle(const Vector2& point, float radius,
                                   LayerMask layerMask = LayerMask::Everything());
  static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius,
                                                   LayerMask layerMask = LayerMask::Everything());
  // A box of `size` around point, turned by angle degrees.
  static Collider2D* OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                LayerMask layerMask = LayerMask::Everything());
  static std::vector<Collider2D*> OverlapBoxAll(const Vector2& point, const Vector2& size,
                                                float angle,
                                                LayerMask layerMask = LayerMask::Everything());
  // The first collider along the ray within distance. A zero direction finds nothing.
  static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction,
                              float distance = kInfinity,
                              LayerMask layerMask = LayerMask::Everything());
  // Every collider along the ray (each once, at its nearest hit), nearest first.
  static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                              float distance = kInfinity,
                                              LayerMask layerMask = LayerMask::Everything());
};

}  // namespace engine
