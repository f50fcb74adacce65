#pragma once
// What every tween and tween group share: state, the clock they keep, their callbacks, and the
// calls that start and stop them.
//
// Tweens are held through std::shared_ptr. Play() hands one to the TweenSystem, which keeps it
// alive until it completes or stops; the caller may keep its own pointer (to read it, pause it or
// stop it) or drop it. A tween inside a TweenGroup is driven by the group instead, and Play on it
// does nothing.
//
// Callbacks are Events taking the tween itself, so a handler never needs to capture the pointer
// (capturing it would keep the tween alive for ever). For one iteration they come in the order
// onBegin, onUpdate at every tick, then onComplete once after the last onUpdate. onBegin comes at
// the start of every iteration, not once per tween: a looping path restarts what it does along the
// way. They run inside the TweenSystem's tick (right after Update), where a handler
// may start, stop or pause any tween, this one included. An exception thrown by a handler is
// logged and stops the tween.
//
// Main thread only.

#include <memory>

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"

namespace engine {

enum class TweenState {
  Idle = 0,      // made, not playing yet
  Running = 1,   // in its delay or moving
  Paused = 2,    // keeps its place until Resume
  Complete = 3,  // reached its end; onComplete has run
  Stopped = 4,   // ended early: Stop, its target was destroyed, a handler threw, or the run ended
};
BM_ENUM(TweenState, Idle, Running, Paused, Complete, Stopped)

class AbstractTween : public std::enable_shared_from_this<AbstractTween> {
 public:
  virtual ~AbstractTween();
  AbstractTween(const AbstractTween&) = delete;
  AbstractTween& operator=(const AbstractTween&) = delete;

  Event<AbstractTween&> onBegin;
  Event<AbstractTween&> onUpdate;
  Event<AbstractTween&> onComplete;

  TweenState state() const { return state_; }
  bool isRunning() const { return state_ == TweenState::Running; }
  bool isComplete() const { return state_ == TweenState::Complete; }
  // Complete or stopped: nothing will move it again.
  bool isFinished() const {
    return state_ == TweenState::Complete || state_ == TweenState::Stopped;
  }

  // Seconds of one iteration.
  virtual float duration() const = 0;
  // Seconds of all iterations (infinity for an endless tween); the delay is not included.
  virtual float totalDuration() const = 0;
  // Seconds before the first iteration begins.
  virtual float delay() const { return 0.0f; }
  // Seconds into the current iteration.
  float elapsedTime() const { return static_cast<float>(elapsed_); }
  // Seconds since the first iteration began, over every iteration; the delay is not included.
  float totalElapsedTime() const { return static_cast<float>(totalElapsed_); }
  // Real time instead of the game clock; only for a tween that is not in a group (a group
  // member runs on its group's clock).
  bool useUnscaledTime() const { return useUnscaledTime_; }
  void set_useUnscaledTime(bool useUnscaledTime) { useUnscaledTime_ = useUnscaledTime; }

  // Starts an idle tween; resumes a paused one. Needs a live Runtime. A tween played during a
  // frame, before the tweens have ticked, counts its time from that frame's time: it first moves
  // one frame later, as a routine started then would.
  void Play();
  void Pause();
  void Resume();
  // Ends the tween where it is, without onComplete.
  void Stop();
  // Jumps to the end of the last iteration (of the current one when endless) and runs the
  // callbacks not yet run: onBegin if it never began, onUpdate, then onComplete. Nothing for a
  // tween that has finished.
  void Complete();

 protected:
  AbstractTween() = default;

  // Moves the tween on by `dt` seconds of its driver's clock. Called only while Running.
  virtual void Tick(double dt) = 0;
  // Puts the tween at its end, for Complete(); onUpdate and onComplete follow.
  virtual void JumpToEnd() = 0;
  // Stops what this tween drives, for Stop().
  virtual void OnStop() {}

  // For derived tweens: marks the tween complete and raises onComplete.
  void Finish();

  // Frames whose float durations add up to an end but for rounding still reach it: 250 frames of
  // 0.02 s come to about 1e-7 s short of 5 s.
  static constexpr double kTimeTolerance = 1e-5;

  double elapsed_ = 0.0;
  double totalElapsed_ = 0.0;
  TweenState state_ = TweenState::Idle;

 private:
  friend class TweenSystem;
  friend class TweenGroup;

  enum class Driver { None, System, Group };

  Driver driver_ = Driver::None;
  bool useUnscaledTime_ = false;
  // The frame in which Play was called, to give that frame's tick no time; -1 outside a frame.
  long long playFrame_ = -1;
};

}  // namespace engine
