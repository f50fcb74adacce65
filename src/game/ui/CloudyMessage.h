#pragma once
// Brings a cloud of the scene to this object's position and blows it up until it fills the
// view, as a backdrop for a message: each frame the cloud closes a fraction (lerpPos, lerpSize)
// of the remaining gap in position and size, until dbgStopMessage asks it to shrink back.
//
// The cloud is chosen at random among the active objects with the tag lookForTagName, or (with
// the tag search off) among those whose name holds lookForGoName. Starting again runs a second
// cloud beside the first. Main thread only; the cloud routine steps once per frame.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class CloudyMessage : public engine::Component {
  BM_COMPONENT(CloudyMessage, engine::Component)

 public:
  bool enableLookForTagName = true;
  std::string lookForTagName = "Cloud";
  // Used only while the tag search is off.
  bool enableLookForGoName = false;
  std::string lookForGoName = "Cloud 1";
  // Names containing lookForGoName match; false: only names equal to it.
  bool useContainsForGoName = true;
  // Fractions of the remaining distance and scale difference covered per frame.
  float lerpPos = 0.1f;
  float lerpSize = 0.1f;
  // An extra factor on the scale that fills the view.
  float mulFac = 1.0f;
  // Starts a cloud message at the next frame update.
  bool dbgDoIt = false;
  // Stops the running cloud message at its next step and gives the cloud its scale back.
  bool dbgStopMessage = false;

  // Chooses a cloud and starts the cloud routine with it; does nothing when none matches.
  void StartCloudMessage();

  void Update() override;

 private:
  engine::Routine CloudRoutine(engine::Ref<engine::GameObject> cloud);
};

}  // namespace game
