#pragma once
// The exercise-controller platform layer's log helper. Its lines go to the engine's log unless
// the live linker client has switched them off (its enableLog and enableLogSometimes flags).
// LogSometimes writes only every hundredth call, at a slightly varying phase, for messages that
// would otherwise repeat every 20 ms.
//
// Any thread: the linker client's reader logs through it too. The client's flags are copied into
// atomics by the client on the main thread (PublishClient), so no thread but the main one ever
// reads the client itself.

#include <atomic>
#include <string_view>

namespace game::vantor {

class VantorLog {
 public:
  static constexpr int sometimesMod = 100;

  static void Log(std::string_view debugString);
  static void LogWarning(std::string_view debugString);
  static void LogError(std::string_view debugString);
  static void LogSometimes(std::string_view debugString);

  // Calls since the last reset of the counter (for tests and the curious).
  static int sometimesCounter() { return sometimesCounter_.load(); }

  // Main thread: what the live client says about logging. With no client every line is written.
  static void PublishClient(bool enableLog, bool enableLogSometimes);
  static void ForgetClient();

 private:
  static inline std::atomic<int> sometimesCounter_{0};
  static inline std::atomic<bool> clientExists_{false};
  static inline std::atomic<bool> enableLog_{false};
  static inline std::atomic<bool> enableLogSometimes_{false};
  friend struct VantorLogReset;
};

}  // namespace game::vantor
