/*
 * Runs member tweens off one group clock: Insert claims an idle tween, Tick advances the clock and
 * hands each due member its share of the step, and JumpToEnd completes the members in insertion
 * order. Handlers run inside these loops, so Tick checks the group's own state again before it
 * goes on.
 */
#include "engine/tween/TweenGroup.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<TweenGroup> TweenGroup::Make() {
  return std::shared_ptr<TweenGroup>(new TweenGroup());
}

TweenGroup& TweenGroup::Insert(float time, std::shared_ptr<AbstractTween> tween) {
  if (!tween || tween.get() == this || tween->state_ != TweenState::Idle ||
      tween->driver_ != Driver::None) {
    Log::Error("Only a tween that has not been played and is in no group can join a group");
    return *this;
  }
  // Claiming the tween here makes a second Insert of it, into this or another group, fail the
  // check above.
  tween->driver_ = Driver::Group;
  members_.push_back(Member{std::max(0.0, static_cast<double>(time)), std::move(tween)});
  return *this;
}

float TweenGroup::duration() const {
  float end = 0.0f;
  for (const Member& member : members_)
    end = std::max(end, static_cast<float>(member.time) + member.tween->delay() +
                            member.tween->totalDuration());
  return end;
}

bool TweenGroup::AllFinished() const {
  return std::all_of(members_.begin(), members_.end(), [](const Member& member) {
    return member.started && member.tween->isFinished();
  });
}

void TweenGroup::Tick(double dt) {
  const double from = elapsed_;
  elapsed_ += dt;
  totalElapsed_ = elapsed_;
  if (!begun_) {
    begun_ = true;
    onBegin.Invoke(*this);
  }
  // By index: a member's handler may insert more.
  for (std::size_t i = 0; i < members_.size() && isRunning(); ++i) {
    const std::shared_ptr<AbstractTween> tween = members_[i].tween;
    double memberDt = dt;
    if (!members_[i].started) {
      // The tolerance starts a member whose time the clock misses by a rounding error; its first
      // step is then 0. If the clock goes from 0.9 to 1.1, a member at 1.0 gets 0.1, and one
      // inserted late at 0.5 gets the full 0.2.
      if (elapsed_ + kTimeTolerance < members_[i].time) continue;
      members_[i].started = true;
      // Only what is left of the tick after its start time is the member's.
      memberDt = std::max(0.0, elapsed_ - std::max(from, members_[i].time));
      if (tween->state_ == TweenState::Idle) tween->state_ = TweenState::Running;
    }
    if (tween->isRunning()) tween->Tick(memberDt);
  }
  // A handler may have paused or ended the group, in which case neither onUpdate nor Finish may
  // follow.
  if (!isRunning()) return;
  onUpdate.Invoke(*this);
  if (isRunning() && AllFinished()) Finish();
}

void TweenGroup::JumpToEnd() {
  if (!begun_) {
    begun_ = true;
    onBegin.Invoke(*this);
  }
  for (std::size_t i = 0; i < members_.size() && !isFinished(); ++i) {
    members_[i].started = true;
    const std::shared_ptr<AbstractTween> tween = members_[i].tween;
    tween->Complete();
  }
  const float end = duration();
  // With an endless member the clock stays where it is instead of becoming infinite.
  if (end < std::numeric_limits<float>::infinity()) elapsed_ = std::max(elapsed_, double{end});
  totalElapsed_ = elapsed_;
}

void TweenGroup::OnStop() {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const std::shared_ptr<AbstractTween> tween = members_[i].tween;
    tween->Stop();
  }
}

}  // namespace engine
