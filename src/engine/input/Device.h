#pragma once
// What kind of machine the game runs on, for the few rules that differ between a desktop and
// a phone (touch controls, quit buttons). The values come from the input backend: the live
// machine in play, the recorded machine in a replay, whatever a test scripts.
//
// Game code spells it as the reference engine does: `SystemInfo::deviceType()`, and
// `Device::platform()` where the reference engine says `Application.platform`.

#include "engine/core/EnumInfo.h"

namespace engine {

enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
BM_ENUM(DeviceType, Unknown, Handheld, Console, Desktop)

// The reference engine's numbers, so that saved values and logs compare across versions.
enum class RuntimePlatform {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
  WSAPlayerX86 = 18,
  WSAPlayerX64 = 19,
  WSAPlayerARM = 20,
  PS4 = 25,
  XboxOne = 27,
  tvOS = 31,
  Switch = 32,
  Lumin = 33,
  Stadia = 34,
  LinuxHeadlessSimulation = 35,
  GameCoreXboxSeries = 36,
  GameCoreXboxOne = 37,
  PS5 = 38,
};
BM_ENUM(RuntimePlatform, OSXEditor, OSXPlayer, WindowsPlayer, WindowsEditor, IPhonePlayer, Android,
        LinuxPlayer, LinuxEditor, WebGLPlayer, WSAPlayerX86, WSAPlayerX64, WSAPlayerARM, PS4,
        XboxOne, tvOS, Switch, Lumin, Stadia, LinuxHeadlessSimulation, GameCoreXboxSeries,
        GameCoreXboxOne, PS5)

class Device {
 public:
  // What this build reports until a backend says otherwise.
#if defined(__ANDROID__)
  static constexpr RuntimePlatform kBuildPlatform = RuntimePlatform::Android;
  static constexpr DeviceType kBuildDeviceType = DeviceType::Handheld;
#elif defined(__APPLE__)
  static constexpr RuntimePlatform kBuildPlatform = RuntimePlatform::OSXPlayer;
  static constexpr DeviceType kBuildDeviceType = DeviceType::Desktop;
#elif defined(_WIN32)
  static constexpr RuntimePlatform kBuildPlatform = RuntimePlatform::WindowsPlayer;
  static constexpr DeviceType kBuildDeviceType = DeviceType::Desktop;
#elif defined(__EMSCRIPTEN__)
  static constexpr RuntimePlatform kBuildPlatform = RuntimePlatform::WebGLPlayer;
  static constexpr DeviceType kBuildDeviceType = DeviceType::Desktop;
#else
  static constexpr RuntimePlatform kBuildPlatform = RuntimePlatform::LinuxPlayer;
  static constexpr DeviceType kBuildDeviceType = DeviceType::Desktop;
#endif

  // Both may be called at any time, with or without a Runtime (without one: the build's
  // values). Within a frame they hold what the backend reported when the frame began.
  static DeviceType deviceType();
  static RuntimePlatform platform();
  // Android and IPhonePlayer.
  static bool isMobilePlatform();
  static constexpr bool IsMobile(RuntimePlatform p) {
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
  }
};

}  // namespace engine
