/*
 * Adds up frame time and destroys its own object once that passes lifetimeEnd, where exactly -1
 * means it stays for good.
 */
#include "game/ui/DiegeticMessage.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"

namespace game {

void DiegeticMessage::Reflect(engine::TypeBuilder<DiegeticMessage>& t) {
  t.Field("lifetimeEnd", &DiegeticMessage::lifetimeEnd)
      .Field("text", &DiegeticMessage::text)
      .Field("lifetime", &DiegeticMessage::lifetime);
}

void DiegeticMessage::Update() {
  if (lifetimeEnd == -1.0f) return;
  lifetime += engine::Time::deltaTime();
  // The limit itself does not count as passed: with an end of 1 and frames of 0.25 s, the fifth
  // update destroys it.
  if (!(lifetime > lifetimeEnd)) return;
  // The object stays until the end of the frame; one farewell is enough.
  if (gameObject()->destroyRequested()) return;
  const engine::Text* shown = text.get();
  engine::Log::Info("Diegetic Message '" + (shown ? shown->text() : std::string()) +
                    "' here, let's die");
  engine::Destroy(gameObject());
}

}  // namespace game
