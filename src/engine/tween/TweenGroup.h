#pragma once
// Tweens that run together on one clock: each is inserted at a time of the group, starts when
// the group reaches it, and the group completes when every member has finished (completed, or
// stopped: a member whose target was destroyed does not hold the group up for ever).
//
//   std::shared_ptr<TweenGroup> group = TweenGroup::Make();
//   for (Transform* figure : figures) group->Insert(0.0f, Tween::Make(figure, d, config));
//   group->onComplete.Add([](AbstractTween&) { ... });
//   group->Play();
//
// A group plays once: it has no delay and no iterations of its own (insert at a later time
// instead). Members keep their own delays, iterations and callbacks; a member with endless
// iterations keeps its group running until it is stopped. Pausing the group pauses all of it;
// stopping it stops its members; Complete completes every member, in insertion order. A group
// may hold groups, never itself.

#include <memory>
#include <vector>

#include "engine/tween/AbstractTween.h"

namespace engine {

class TweenGroup final : public AbstractTween {
 public:
  static std::shared_ptr<TweenGroup> Make();

  // Adds `tween` to start `time` seconds after the group begins (its own delay comes on top).
  // Only an idle tween that no group holds can join; another is refused with an error line. A
  // time the running group has already passed starts the tween at the next tick.
  TweenGroup& Insert(float time, std::shared_ptr<AbstractTween> tween);

  // Seconds from the group's start to the end of its last member: infinity with an endless one,
  // 0 for an empty group (which completes at its first tick).
  float duration() const override;
  float totalDuration() const override { return duration(); }
  std::size_t count() const { return members_.size(); }

 private:
  TweenGroup() = default;

  void Tick(double dt) override;
  void JumpToEnd() override;
  void OnStop() override;
  bool AllFinished() const;

  struct Member {
    double time = 0.0;
    std::shared_ptr<AbstractTween> tween;
    bool started = false;
  };
  std::vector<Member> members_;
  bool begun_ = false;
};

}  // namespace engine
