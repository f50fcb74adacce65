/*
 * Lays one recorded frame's changes over a running InputState; a field without a value leaves the
 * earlier one in place, so frames have to be applied in order, starting from the header's initial
 * state.
 */
#include "engine/input/ReplayFrame.h"

#include <tuple>

namespace engine::detail {

void ReplayFrame::ApplyTo(InputState& s) const {
  if (mouse) s.mousePosition = *mouse;
  if (buttons) s.mouseButtons = *buttons;
  if (scroll) s.mouseScrollDelta = *scroll;
  if (keys) s.keys = *keys;
  if (joystickButtons) s.joystickButtons = *joystickButtons;
  if (touches) s.touches = *touches;
  if (joysticks) s.joystickNames = *joysticks;
  // An axis without a value is removed, which is not the same as setting it to 0.
  for (const auto& [name, value] : axes) {
    if (value)
      s.axes.insert_or_assign(name, *value);
    else if (const auto it = s.axes.find(name); it != s.axes.end())
      s.axes.erase(it);
  }
  if (text) s.inputString = *text;
  if (screen) std::tie(s.screenWidth, s.screenHeight) = *screen;
  if (dpi) s.dpi = *dpi;
  if (device) s.deviceType = *device;
  if (platform) s.platform = *platform;
}

}  // namespace engine::detail
