#pragma once
// The older per-dude form of the liquid's behaviour: each blob gets its own size, swings about
// z, and keeps its own touched mark (its layer) until the mark runs out.

#include "engine/core/Component.h"

namespace game {

class ParticleBehaviour : public engine::Component {
  BM_COMPONENT(ParticleBehaviour, engine::Component)

 public:
  // Degrees of swing.
  float rotMul = 30.0f;
  float rotTimeMul = 1.0f;
  // Phase of the swing, so that neighbouring blobs do not move in step.
  float seed = 0.0f;
  // Half the range of the size added at start; scenes set their own.
  float randSize = 1000.0f;
  // Seconds since level load until which the blob shows as touched.
  float touchHoldsTill = -1000.0f;
  int metaballsLayer = 0;
  int metaballsTouchedLayer = 0;

  void Start() override;
  void Update() override;

  // Shows the blob as touched for durationInSecs seconds from now. Reached by name.
  void Touch(float durationInSecs);
};

}  // namespace game
