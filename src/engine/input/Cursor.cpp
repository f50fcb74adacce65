/*
 * Reads the pointer's visibility from the InputSystem's current state and passes changes to
 * SetCursorVisible(), storing nothing itself.
 */
#include "engine/input/Cursor.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace engine {

bool Cursor::visible() {
  return Runtime::current().GetSystem<InputSystem>().current().cursorVisible;
}

void Cursor::set_visible(bool visible) {
  Runtime::current().GetSystem<InputSystem>().SetCursorVisible(visible);
}

}  // namespace engine
