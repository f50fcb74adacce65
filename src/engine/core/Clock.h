#pragma once
// The one source of time. The frame loop asks it for "now" once per frame; every clock of
// Time derives from those readings, so replacing the clock replaces time everywhere.

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since some fixed start; never decreases.
  virtual double Now() = 0;
};

// Wall-clock time, for windowed play.
class SteadyClock : public Clock {
 public:
  SteadyClock() : start_(std::chrono::steady_clock::now()) {}
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Time that moves only when told: tests.
class ManualClock : public Clock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

// Every reading is one step later than the one before: headless runs, where a frame lasts
// exactly `step` seconds whatever the machine's speed.
class SteppedClock : public Clock {
 public:
  explicit SteppedClock(double step) : step_(step) {}
  double Now() override {
    const double t = now_;
    now_ += step_;
    return t;
  }

 private:
  double now_ = 0.0;
  double step_;
};

}  // namespace engine
