#pragma once
// A short message that floats in the level (a multi-click countdown, an account message) and
// destroys its own object once it is older than lifetimeEnd. Its creators instantiate it from a
// template and set the text.
//
// Main thread only; the age advances on frame updates.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class DiegeticMessage : public engine::Component {
  BM_COMPONENT(DiegeticMessage, engine::Component)

 public:
  // Seconds; exactly -1 keeps the message for good.
  float lifetimeEnd = 10.0f;
  engine::Ref<engine::Text> text;
  // Seconds, summed from frame durations.
  float lifetime = 0.0f;

  // Ages the message and destroys its object in the first frame in which it is older than
  // lifetimeEnd (not at exactly lifetimeEnd).
  void Update() override;
};

}  // namespace game
