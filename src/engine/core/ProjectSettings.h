#pragma once
// Settings of the whole project (content/project.yaml): the scene a run starts with and the
// physics world's settings. Layer and tag names live in LayerMask and Tags.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Vector2.h"

namespace engine {

struct Physics2DSettings {
  Vector2 gravity{0.0f, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
  // Box2D's continuous collision costs far too much on a crowd of thousands of small bodies
  // (seconds per step on a pile of 16,000), so it is off unless a project turns it on.
  bool continuousCollision = false;
  bool sleeping = true;
  bool queriesHitTriggers = true;
  // Bit b of collides[a] is set when layer a collides with layer b; kept symmetric.
  std::array<std::uint32_t, LayerMask::kLayerCount> collides;

  Physics2DSettings() { collides.fill(0xffffffffu); }
  void SetIgnore(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= LayerMask::kLayerCount || b >= LayerMask::kLayerCount) return;
    if (ignore) {
      collides[a] &= ~(1u << b);
      collides[b] &= ~(1u << a);
    } else {
      collides[a] |= 1u << b;
      collides[b] |= 1u << a;
    }
  }
  bool Collides(int a, int b) const {
    if (a < 0 || b < 0 || a >= LayerMask::kLayerCount || b >= LayerMask::kLayerCount) return true;
    return (collides[a] >> b) & 1u;
  }
};

class ProjectSettings {
 public:
  // What a new physics world starts with; the running world is changed through Physics2D.
  static Physics2DSettings& physics2D();
  // The scene a run starts with when none is named on the command line.
  static std::string& startScene();
  // Sorting layers of renderers, drawn in this order (back to front); "Default" always exists.
  static std::vector<std::string>& sortingLayers();
  // The place of a sorting layer in that order; -1 for a name the project does not define.
  static int SortingLayerValue(std::string_view name);
  // Back to the defaults; the runtime calls it at start and shutdown.
  static void Reset();
};

}  // namespace engine
