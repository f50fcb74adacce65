#include "game/vantor/VantorLog.h"

#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace game::vantor {
namespace {

// The phase of LogSometimes is drawn from a generator of its own: the reader thread calls it,
// and the game's random sequence must not depend on how often the network spoke.
std::mutex& PhaseLock() {
  static std::mutex lock;
  return lock;
}
std::minstd_rand& PhaseDraws() {
  static std::minstd_rand draws(20666);
  return draws;
}

}  // namespace

// Every run and every test starts with a fresh counter and no client.
struct VantorLogReset {
  VantorLogReset() {
    engine::Statics::Register(this, [] {
      VantorLog::sometimesCounter_ = 0;
      VantorLog::ForgetClient();
      std::lock_guard lock(PhaseLock());
      PhaseDraws().seed(20666);
    });
  }
};
namespace {
VantorLogReset resetAtEveryRun;
}

void VantorLog::PublishClient(bool enableLog, bool enableLogSometimes) {
  enableLog_ = enableLog;
  enableLogSometimes_ = enableLogSometimes;
  clientExists_ = true;
}

void VantorLog::ForgetClient() {
  clientExists_ = false;
}

void VantorLog::Log(std::string_view debugString) {
  if (clientExists_.load() && !enableLog_.load()) return;
  engine::Log::Info(debugString);
}

void VantorLog::LogWarning(std::string_view debugString) {
  if (clientExists_.load() && !enableLog_.load()) return;
  engine::Log::Warning(debugString);
}

void VantorLog::LogError(std::string_view debugString) {
  if (clientExists_.load() && !enableLog_.load()) return;
  engine::Log::Error(debugString);
}

void VantorLog::LogSometimes(std::string_view debugString) {
  if (clientExists_.load() && !enableLogSometimes_.load()) return;
  const int count = ++sometimesCounter_;
  if (count % sometimesMod == 0) engine::Log::Info(debugString);
  if (count > sometimesMod) {
    std::lock_guard lock(PhaseLock());
    sometimesCounter_ = std::uniform_int_distribution<int>(0, sometimesMod / 4 - 1)(PhaseDraws());
  }
}

}  // namespace game::vantor
