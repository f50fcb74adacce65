#pragma once
// Engine-internal: the clock of one AudioSource, read off the game clock (Time) so that what
// the game learns about a sound (isPlaying, time) is the same with or without a sound card,
// and the same in a replay.
//
// Two totals advance from the game time of the last change: the running time (game seconds
// while not frozen), which measures delays, and the played time (running time × pitch), which
// measures how far playback has gone into a clip. Changing the pitch or the freeze first folds
// the stretch since the last change into the totals, so that each stretch keeps its own pitch:
// a pitch change halfway through a clip changes only the time that remains.

#include <algorithm>

namespace engine::detail {

class PlaybackClock {
 public:
  double running(double now) const { return running_ + (frozen_ ? 0.0 : Since(now)); }
  double played(double now) const { return played_ + (frozen_ ? 0.0 : Since(now) * pitch_); }
  // The played time at the moment the running time was (or will be) `running`. Exact for any
  // moment since the last pitch change; callers resolve earlier moments before changing it.
  double PlayedWhenRunning(double running) const { return played_ + (running - running_) * pitch_; }

  double pitch() const { return pitch_; }
  bool frozen() const { return frozen_; }
  void set_pitch(double now, double pitch) {
    Fold(now);
    pitch_ = pitch;
  }
  void set_frozen(double now, bool frozen) {
    Fold(now);
    frozen_ = frozen;
  }

 private:
  // A fixed step may be stamped a hair (the frame loop's rounding tolerance) after the Update
  // that follows it; time must never count backwards.
  double Since(double now) const { return std::max(0.0, now - since_); }
  void Fold(double now) {
    running_ = running(now);
    played_ = played(now);
    since_ = std::max(since_, now);
  }

  double since_ = 0.0;
  double running_ = 0.0;
  double played_ = 0.0;
  double pitch_ = 1.0;
  bool frozen_ = false;
};

}  // namespace engine::detail
