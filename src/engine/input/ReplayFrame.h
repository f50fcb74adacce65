#pragma once
// Engine-internal: one frame of a recording as read from its line, kept by InputReplay until
// the frame is played. Game code never includes this header.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputState.h"

namespace engine::detail {

// What one frame's line says: its duration and the fields that changed since the frame before.
struct ReplayFrame {
  double dt = 0.0;
  std::optional<Vector2> mouse;
  std::optional<std::uint32_t> buttons;
  std::optional<Vector2> scroll;
  std::optional<std::set<KeyCode>> keys;
  std::optional<std::set<KeyCode>> joystickButtons;
  std::optional<std::vector<Touch>> touches;
  std::optional<std::vector<std::string>> joysticks;
  std::map<std::string, std::optional<float>, std::less<>> axes;  // nullopt: no longer reported
  std::optional<std::string> text;
  std::optional<std::pair<int, int>> screen;
  std::optional<float> dpi;
  std::optional<DeviceType> device;
  std::optional<RuntimePlatform> platform;

  void ApplyTo(InputState& state) const;
};

}  // namespace engine::detail
