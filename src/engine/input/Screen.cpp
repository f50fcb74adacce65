/*
 * Each getter reads the current sample of the InputSystem that Find() returns, or a
 * default-constructed InputState when there is none.
 */
#include "engine/input/Screen.h"

#include "engine/input/InputSystem.h"

namespace engine {
namespace {

const InputState& Sampled() {
  static const InputState defaults;
  const InputSystem* input = InputSystem::Find();
  return input ? input->current() : defaults;
}

}  // namespace

int Screen::width() {
  return Sampled().screenWidth;
}
int Screen::height() {
  return Sampled().screenHeight;
}
float Screen::dpi() {
  return Sampled().dpi;
}

}  // namespace engine
