/*
 * Draws a fresh random value for every named entry each frame, reshapes it and sends it as a
 * message to its own object.
 */
#include "game/dynamics/LazyInfluencer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {

void InfluenceEntry::Reflect(engine::RecordBuilder<InfluenceEntry>& r) {
  r.Name("InfluenceEntry")
      .Field("name", &InfluenceEntry::name)
      .Field("influenceType", &InfluenceEntry::influenceType)
      .Field("influenceMode", &InfluenceEntry::influenceMode)
      .Field("every", &InfluenceEntry::every)
      .Field("preAdd", &InfluenceEntry::preAdd)
      .Field("mul", &InfluenceEntry::mul)
      .Field("postAdd", &InfluenceEntry::postAdd);
}

void LazyInfluencer::Reflect(engine::TypeBuilder<LazyInfluencer>& t) {
  t.Field("influences", &LazyInfluencer::influences);
}

void LazyInfluencer::Update() {
  for (const InfluenceEntry& entry : influences) {
    if (entry.name.empty()) continue;
    // The shift comes before the scale: preAdd 1, mul 0.5 and postAdd 0 turn the range -1 to 1
    // into 0 to 1.
    const float value =
        (engine::Random::Range(-1.0f, 1.0f) + entry.preAdd) * entry.mul + entry.postAdd;
    gameObject()->SendMessage(entry.name, value, engine::SendMessageOptions::DontRequireReceiver);
  }
}

}  // namespace game
