#pragma once
// Feeds random values to named operations of its own object every frame: for each entry, a draw
// from [-1, 1] is shifted and scaled, and every component of the object that offers an
// operation of that name taking a float receives it (ParticleBehaviour's Touch, for one).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"

namespace game {

// Kept for scene files; every value is a random draw.
enum class InfluenceType { Random = 0, Constant = 1, Linear = 2 };
BM_ENUM(InfluenceType, Random, Constant, Linear)

// Kept for scene files; every value is sent as it is.
enum class InfluenceMode { Override = 0, Add = 1 };
BM_ENUM(InfluenceMode, Override, Add)

struct InfluenceEntry {
  // The operation to call.
  std::string name;
  InfluenceType influenceType = InfluenceType::Random;
  InfluenceMode influenceMode = InfluenceMode::Override;
  // Kept for scene files: a value goes out every frame.
  float every = -1.0f;
  // value = (draw + preAdd) * mul + postAdd
  float preAdd = 0.0f;
  float mul = 1.0f;
  float postAdd = 0.0f;

  static void Reflect(engine::RecordBuilder<InfluenceEntry>& r);
};

class LazyInfluencer : public engine::Component {
  BM_COMPONENT(LazyInfluencer, engine::Component)

 public:
  std::vector<InfluenceEntry> influences;

  void Update() override;
};

}  // namespace game
