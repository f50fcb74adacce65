/*
 * Setup puts a hook on both ends and subscribes to them, and LateUpdate copies the ends' positions
 * into the line renderer. Either hook's event destroys the line's own object, and that path and
 * OnDestroy both run through Unhook, which skips hooks already cleared.
 */
#include "game/editor/LineBetweenObjects.h"

#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace game {

void LineBetweenObjects::Reflect(engine::TypeBuilder<LineBetweenObjects>& t) {
  t.Field("fromGo", &LineBetweenObjects::fromGo)
      .Field("toGo", &LineBetweenObjects::toGo)
      .Field("fromHook", &LineBetweenObjects::fromHook)
      .Field("toHook", &LineBetweenObjects::toHook);
}

void LineBetweenObjects::Setup(engine::GameObject* from, engine::GameObject* to) {
  Unhook();
  fromGo = from;
  toGo = to;
  for (auto [end, hook] : {std::pair{from, &fromHook}, std::pair{to, &toHook}}) {
    if (end == nullptr) continue;
    EventHook* made = end->AddComponent<EventHook>();
    made->DestroyingEvent.Add(this, &LineBetweenObjects::OnEndDestroying);
    *hook = made;
  }
  // Places the arrow at once instead of leaving it to the next LateUpdate.
  LateUpdate();
}

void LineBetweenObjects::LateUpdate() {
  auto* line = gameObject()->GetComponent<engine::LineRenderer>();
  if (line == nullptr || !fromGo || !toGo) return;
  line->SetPositions({fromGo->transform()->position(), toGo->transform()->position()});
}

void LineBetweenObjects::OnEndDestroying(EventHook*, const EventHookEventArgs&) {
  Unhook();
  engine::Destroy(gameObject());
}

void LineBetweenObjects::OnDestroy() {
  Unhook();
}

void LineBetweenObjects::Unhook() {
  for (engine::Ref<EventHook>* hook : {&fromHook, &toHook}) {
    // Unsubscribing comes before the hook is destroyed, so its going cannot call back into this
    // line.
    if (!*hook) continue;
    (*hook)->DestroyingEvent.Remove(this, &LineBetweenObjects::OnEndDestroying);
    engine::Destroy(hook->get());
    *hook = nullptr;
  }
}

}  // namespace game
