#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

void Wall(const Vector2& at, const Vector2& size) {
  GameObject* go = GameObject::Create("wall");
  go->transform()->set_position(at);
  go->AddComponent<BoxCollider2D>()->set_size(size);
}

// A pile of circles poured into a box, run in a runtime of its own; the poses at the end.
std::vector<float> RunPile() {
  RuntimeSettings settings;
  auto clock = std::make_unique<ManualClock>();
  ManualClock* time = clock.get();
  settings.clock = std::move(clock);
  Runtime runtime(std::move(settings));

  Wall({0.0f, -0.5f}, {12.0f, 1.0f});
  Wall({-6.5f, 10.0f}, {1.0f, 22.0f});
  Wall({6.5f, 10.0f}, {1.0f, 22.0f});
  std::vector<Rigidbody2D*> bodies;
  std::uint32_t seed = 12345;  // the same sizes every run, independent of Random
  for (int i = 0; i < 500; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float radius = 0.1f + 0.1f * static_cast<float>(seed >> 8) / 16777216.0f;
    GameObject* go = GameObject::Create("circle");
    go->transform()->set_position(
        {-5.5f + 0.45f * static_cast<float>(i % 25), 1.0f + 0.45f * static_cast<float>(i / 25)});
    bodies.push_back(go->AddComponent<Rigidbody2D>());
    go->AddComponent<CircleCollider2D>()->set_radius(radius);
  }
  for (int step = 0; step < 1000; ++step) {
    time->Advance(0.02);
    runtime.Frame();
  }
  std::vector<float> poses;
  for (Rigidbody2D* rb : bodies) {
    const Vector3 p = rb->transform()->position();
    poses.insert(poses.end(), {p.x, p.y, rb->rotation()});
  }
  return poses;
}

TEST(PhysicsDeterminism, TheSamePileRunTwiceEndsBitIdentical) {
  Log::SetConsole(false);
  const std::vector<float> first = RunPile();
  const std::vector<float> second = RunPile();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The pile moved: the circles fell from up to 9 units high into a pile.
  float highest = 0.0f;
  for (std::size_t i = 1; i < first.size(); i += 3) highest = std::max(highest, first[i]);
  EXPECT_LT(highest, 8.0f);
}

}  // namespace
}  // namespace engine
