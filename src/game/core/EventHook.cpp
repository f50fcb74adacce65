/*
 * Raises DestroyingEvent from OnDestroy with this hook as the sender.
 */
#include "game/core/EventHook.h"

namespace game {

void EventHook::Reflect(engine::TypeBuilder<EventHook>&) {}

void EventHook::OnDestroy() {
  DestroyingEvent.Invoke(this, EventHookEventArgs{});
}

}  // namespace game
