#pragma once
// The reference engine's spelling of Device::deviceType(), which game code keeps.

#include "engine/input/Device.h"

namespace engine {

class SystemInfo {
 public:
  // Same rules as Device::deviceType().
  static DeviceType deviceType() { return Device::deviceType(); }
};

}  // namespace engine
