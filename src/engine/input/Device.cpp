#include "engine/input/Device.h"

#include "engine/input/InputSystem.h"

namespace engine {

// Without a Runtime (command-line handling in main) or before anything asked for input, the
// build's own values; reading never creates the system.

DeviceType Device::deviceType() {
  const InputSystem* input = InputSystem::Find();
  return input ? input->current().deviceType : kBuildDeviceType;
}

RuntimePlatform Device::platform() {
  const InputSystem* input = InputSystem::Find();
  return input ? input->current().platform : kBuildPlatform;
}

bool Device::isMobilePlatform() {
  return IsMobile(platform());
}

}  // namespace engine
