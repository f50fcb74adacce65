/*
 * Registers per-device inputs in the multi registries under the lock inherited from ControlInput,
 * since Start leaves them out.
 */
#include "game/vantor/ControlInputMulti.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace game::vantor {

void ControlInputMulti::Reflect(engine::TypeBuilder<ControlInputMulti>& t) {
  t.Field("multiId", &ControlInputMulti::multiId);
}

void ControlInputMulti::RegisterMulti(const std::string& _controlName) {
  std::lock_guard lock(RegistryLock());
  controlName = _controlName;
  allMultiControls.get().insert_or_assign(controlName, this);
  auto& list = allMultiControlsList.get();
  // Registering again must not list the input twice, so it is appended only when absent.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

}  // namespace game::vantor
