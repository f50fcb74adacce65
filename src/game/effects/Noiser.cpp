/*
 * Jitters a texture by frame count: LateUpdate acts when the step divides the count evenly, and
 * writes one random draw to both shader values so that they agree. Other frames leave the material
 * untouched.
 */
#include "game/effects/Noiser.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Vector4.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace game {

void Noiser::Reflect(engine::TypeBuilder<Noiser>& t) {
  t.Field("offset", &Noiser::offset)
      .Field("modEvery", &Noiser::modEvery)
      .Field("textureName", &Noiser::textureName)
      .Field("counter", &Noiser::counter);
}

void Noiser::LateUpdate() {
  const float every = modEvery >= 1.0f ? modEvery : 1.0f;
  if (std::fmod(static_cast<float>(counter), every) == 0.0f) {
    if (!looked_) {
      looked_ = true;
      graphic_ = gameObject()->GetComponent<engine::Graphic>();
    }
    if (!graphic_) return;
    // The element's own copy of its material, made at the first jitter.
    engine::Material& mat = graphic_->material();
    offset = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
    mat.SetTextureOffset(textureName, offset);
    mat.SetVector("_PreOffset", engine::Vector4(offset.x, offset.y, 0.0f, 0.0f));
  }
  ++counter;
  // The wrap falls on a multiple of a whole step, 400 for the default 4, so the rhythm carries on
  // unbroken.
  if (static_cast<float>(counter) >= every * 100.0f) counter = 0;
}

}  // namespace game
