#pragma once
// The arrow from a teleporter entry to its exit in the level editor. It hangs an EventHook on
// each end and goes (with both hooks) when either end goes. Its line renderer is kept on the
// two ends every frame, so the arrow follows an end that is being moved.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/EventHook.h"

namespace game {

class LineBetweenObjects : public engine::Component {
  BM_COMPONENT(LineBetweenObjects, engine::Component)

 public:
  engine::Ref<engine::GameObject> fromGo;
  engine::Ref<engine::GameObject> toGo;
  engine::Ref<EventHook> fromHook;
  engine::Ref<EventHook> toHook;

  // Stores the ends and hooks onto both. Call once, right after the line is made.
  void Setup(engine::GameObject* from, engine::GameObject* to);

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnEndDestroying(EventHook* hook, const EventHookEventArgs& args);
  void Unhook();
};

}  // namespace game
