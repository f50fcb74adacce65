/*
 * Drives the pointer with a single coroutine that visits the targets in list order, once per pass.
 * Each step places the pointer between where the move began and the target's present position plus
 * Offset, turns it, and waits for the end of the frame. Play stops the previous routine before it
 * starts another, so one run at a time owns the transform.
 */
#include "game/ui/HoverOverObjects.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void HoverOverObjects::Reflect(engine::TypeBuilder<HoverOverObjects>& t) {
  t.Field("Speed", &HoverOverObjects::Speed)
      .Field("EndlessRepetitions", &HoverOverObjects::EndlessRepetitions)
      .Field("NumberRepetitions", &HoverOverObjects::NumberRepetitions)
      .Field("PointingDirection", &HoverOverObjects::PointingDirection)
      .Field("LookAtCurrentObject", &HoverOverObjects::LookAtCurrentObject)
      .Field("PlayOnStart", &HoverOverObjects::PlayOnStart)
      .Field("DisableOnFinish", &HoverOverObjects::DisableOnFinish)
      .Field("Offset", &HoverOverObjects::Offset)
      .Field("ObjectsToHoverOver", &HoverOverObjects::ObjectsToHoverOver)
      .Operation("Play", &HoverOverObjects::Play);
}

void HoverOverObjects::Start() {
  if (PlayOnStart) Play();
}

void HoverOverObjects::Play() {
  // Two runs would drag the pointer between two targets at once.
  StopRoutine(run_);
  run_ = StartRoutine(Hover());
}

engine::Routine HoverOverObjects::Hover() {
  engine::Transform* pointer = transform();
  // With EndlessRepetitions off and NumberRepetitions at 0 no pass runs, and the routine goes
  // straight to the DisableOnFinish step.
  for (int pass = 0; EndlessRepetitions || pass < NumberRepetitions; ++pass) {
    bool waited = false;
    for (std::size_t i = 0; i < ObjectsToHoverOver.size(); ++i) {
      float progress = 0.0f;
      const engine::Vector3 start = pointer->position();
      // A target destroyed meanwhile is passed over.
      while (engine::GameObject* target = ObjectsToHoverOver[i].get()) {
        // Read anew each frame so that a moving target is followed, while `start` stays fixed for
        // the whole move.
        const engine::Vector3 goal = target->transform()->position();
        // Height plays no part: with the pointer at x 2.0, a target at x 2.05 counts as reached at
        // once, however far above it lies.
        if (std::abs(pointer->position().x - goal.x) <= 0.1f) break;
        pointer->set_position(
            engine::Vector3::Lerp(start, goal + Offset, engine::Mathf::Clamp01(progress)));
        // At Speed 1 and 60 frames per second this adds 0.001 a frame, about 17 seconds for a full
        // move; at 30 frames per second it adds 0.002, so the duration stays the same.
        progress += Speed * 0.001f * (engine::Time::deltaTime() * 60.0f);
        TurnTowards(goal);
        waited = true;
        co_await engine::EndOfFrame();
      }
    }
    // An endless run over targets that need no move would otherwise never yield.
    if (!waited) co_await engine::EndOfFrame();
  }
  if (DisableOnFinish) gameObject()->SetActive(false);
}

void HoverOverObjects::TurnTowards(const engine::Vector3& target) {
  const engine::Vector3 toTarget = target - transform()->position();
  // On the target there is no direction to face; the last one is kept.
  if (toTarget.sqrMagnitude() < 1e-12f) return;
  // The transform can only be given its right and up axes, so the left and down sides are aimed by
  // pointing the opposite axis away from the target.
  switch (PointingDirection) {
    case Direction::Right:
      transform()->set_right(toTarget);
      break;
    case Direction::Left:
      transform()->set_right(-toTarget);
      break;
    case Direction::Up:
      transform()->set_up(toTarget);
      break;
    case Direction::Down:
      transform()->set_up(-toTarget);
      break;
  }
}

}  // namespace game
