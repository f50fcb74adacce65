/*
 * Forwards a component's identity, enabling and routine calls to its game object, to Lifecycle or
 * to the routines in RuntimeState. Calls that go through gameObject_ need it set, which
 * GameObject::Attach does after construction, so a component's constructor must not use them.
 */
#include "engine/core/Component.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
  return gameObject_->CompareTag(tag);
}

void Component::set_enabled(bool enabled) {
  Lifecycle::SetEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Only the object's state is tested, so a disabled component on an active object can still start
  // routines.
  if (!gameObject_->activeInHierarchy()) {
    Log::Error(fmt::format("Routine couldn't be started because the game object '{}' is "
                           "inactive!",
                           name()),
               this);
    return {};
  }
  return RuntimeState().routines.Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (handle) RuntimeState().routines.Stop(handle.id());
}

void Component::StopAllRoutines() {
  // Passes this component's id, not the object's, as routines are started per component.
  RuntimeState().routines.StopAll(instanceId());
}

}  // namespace engine
