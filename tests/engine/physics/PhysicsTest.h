#pragma once
// Shared helpers of the physics tests: a headless world and a few ready-made objects.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineTest.h"

namespace engine {

[[maybe_unused]] inline void PrintTo(const Vector2& v, std::ostream* os) {
  *os << fmt::format("({}, {})", v.x, v.y);
}

namespace test {

class PhysicsTest : public EngineTest {
 protected:
  static PhysicsWorld& world() { return PhysicsWorld::Get(); }

  // A dynamic (or other) body with a circle collider.
  static Rigidbody2D* Ball(const Vector2& at, float radius = 0.5f,
                           RigidbodyType2D type = RigidbodyType2D::Dynamic,
                           const std::string& name = "ball") {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(at);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->set_bodyType(type);
    go->AddComponent<CircleCollider2D>()->set_radius(radius);
    return rb;
  }

  // A box collider without a body: static, following its transform.
  static BoxCollider2D* Block(const Vector2& at, const Vector2& size,
                              const std::string& name = "block") {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(at);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->set_size(size);
    return box;
  }

  // A wide floor whose top is at y = 0.
  static BoxCollider2D* Floor() { return Block({0.0f, -0.5f}, {100.0f, 1.0f}, "floor"); }
};

}  // namespace test
}  // namespace engine
