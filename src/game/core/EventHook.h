#pragma once
// Tells its listeners that its object is being destroyed; the level editor's connection lines
// hang one on each end so that a line goes when either end goes.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class EventHook;

// Carries nothing; kept so that handlers read as the usual (sender, arguments) pair.
struct EventHookEventArgs {};

// Handlers take the hook that is going and an empty argument.
using EventHookEventHandler = engine::Event<EventHook*, const EventHookEventArgs&>;

class EventHook : public engine::Component {
  BM_COMPONENT(EventHook, engine::Component)

 public:
  // Subscribe with Add, unsubscribe with Remove. Raised from OnDestroy, once.
  EventHookEventHandler DestroyingEvent;

  void OnDestroy() override;
};

}  // namespace game
