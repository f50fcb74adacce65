/*
 * Plays tweens in groups and checks that the group drives them: when members start, when the group
 * ends, and how pausing, stopping and completing pass down. Members are made idle with
 * Tween::Make, put in with Insert at a start time, and then run by the group's Play. In some tests
 * a journal string collects letters from the callbacks, so one comparison covers both which calls
 * came and in what order.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TweenTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenGroup.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

using TweenGroupTest = test::TweenTest;

// Over 1 s from zero, x equals the member's own elapsed time, so a position tells when the member
// started.
TweenConfig ToOne() {
  return TweenConfig().Position({1, 0, 0});
}

TEST_F(TweenGroupTest, MembersStartAtTheirTimesAndTheGroupCompletesWithTheLast) {
  struct Entry {
    const char* name;
    float at;
    Transform* transform = nullptr;
  };
  // The ends fall at 1.0, 1.3, 1.5 and 2.0 s, which gives the completion order a, d, b, c and the
  // group's duration of 2.
  Entry entries[] = {{"a", 0.0f}, {"d", 0.3f}, {"b", 0.5f}, {"c", 1.0f}};
  const auto group = TweenGroup::Make();
  std::string journal;
  for (Entry& e : entries) {
    e.transform = Make(e.name);
    const auto tween = Tween::Make(e.transform, 1.0f, ToOne());
    tween->onComplete.Add([&journal, name = e.name](AbstractTween&) { journal += name; });
    group->Insert(e.at, tween);
  }
  int groupBegins = 0;
  int groupUpdates = 0;
  group->onBegin.Add([&](AbstractTween&) { ++groupBegins; });
  group->onUpdate.Add([&](AbstractTween&) { ++groupUpdates; });
  group->onComplete.Add([&](AbstractTween&) { journal += "G"; });
  EXPECT_FLOAT_EQ(group->duration(), 2.0f);
  group->Play();

  // 5 frames: d started at 0.3, so it has moved for 0.3125 - 0.3 = 0.0125 s and not for a whole
  // frame of 0.0625.
  Run(0.3125);
  EXPECT_NEAR(entries[1].transform->position().x, 0.0125f, 1e-5f)
      << "a member started between frames has only the rest of the frame";
  Run(0.4375);
  EXPECT_NEAR(entries[0].transform->position().x, 0.75f, 1e-5f);
  EXPECT_NEAR(entries[2].transform->position().x, 0.25f, 1e-5f);
  EXPECT_EQ(entries[3].transform->position().x, 0.0f) << "not started yet";
  // 31 frames in all, one before c and the group end at 2 s.
  Run(1.1875);
  EXPECT_EQ(journal, "adb");
  EXPECT_TRUE(group->isRunning());
  Run(0.0625);
  EXPECT_EQ(journal, "adbcG") << "the group completes right after its last member";
  EXPECT_TRUE(group->isComplete());
  EXPECT_EQ(groupBegins, 1);
  EXPECT_EQ(groupUpdates, 32);
}

TEST_F(TweenGroupTest, AMemberWhoseTargetIsDestroyedDoesNotHoldTheGroupUp) {
  Transform* doomed = Make("doomed");
  const auto group = TweenGroup::Make();
  group->Insert(0.0f, Tween::Make(doomed, 2.0f, ToOne()));
  group->Insert(0.0f, Tween::Make(Make("other"), 1.0f, ToOne()));
  group->Play();
  Run(0.5);
  Destroy(doomed->gameObject());
  // 1 s in all: the doomed member had 2 s to run, so the group can end here only by no longer
  // waiting for it.
  Run(0.5);
  EXPECT_TRUE(group->isComplete());
}

TEST_F(TweenGroupTest, PausingStoppingAndCompletingTheGroupReachTheMembers) {
  std::vector<std::shared_ptr<Tween>> members;
  std::vector<std::shared_ptr<TweenGroup>> groups;
  std::string journal;
  for (int g = 0; g < 3; ++g) {
    groups.push_back(TweenGroup::Make());
    for (int m = 0; m < 2; ++m) {
      // Group g owns members 2g and 2g + 1, which last 1 s and 2 s.
      members.push_back(Tween::Make(Make("member"), 1.0f + m, ToOne()));
      members.back()->onComplete.Add([&journal](AbstractTween&) { journal += "m"; });
      groups.back()->Insert(0.0f, members.back());
    }
    groups.back()->onComplete.Add([&journal](AbstractTween&) { journal += "G"; });
    groups.back()->Play();
  }
  Run(0.5);
  groups[0]->Pause();
  groups[1]->Stop();
  groups[2]->Complete();
  EXPECT_EQ(journal, "mmG") << "Complete completes each member, then the group";
  EXPECT_TRUE(members[4]->isComplete() && members[5]->isComplete());

  Run(1.0);
  EXPECT_EQ(groups[0]->state(), TweenState::Paused);
  EXPECT_FLOAT_EQ(members[0]->totalElapsedTime(), 0.5f) << "a paused group holds its members";
  EXPECT_EQ(members[2]->state(), TweenState::Stopped);
  EXPECT_EQ(members[3]->state(), TweenState::Stopped);
  EXPECT_EQ(journal, "mmG");

  groups[0]->Resume();
  // The pause came after 0.5 s, so the longer member still needs 1.5 s; the paused second did not
  // count.
  Run(1.5);
  EXPECT_TRUE(groups[0]->isComplete());
  EXPECT_EQ(journal, "mmGmmG");
}

TEST_F(TweenGroupTest, OnlyIdleTweensJoinAndAMemberPlaysWithItsGroup) {
  const auto group = TweenGroup::Make();
  // Tween::To plays at once, so this tween is no longer idle and Insert turns it down with an
  // error.
  group->Insert(0.0f, Tween::To(Make("playing"), 1.0f, ToOne()));
  EXPECT_EQ(group->count(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);

  const auto member = Tween::Make(Make("member"), 1.0f, ToOne());
  group->Insert(0.0f, member);
  TweenGroup::Make()->Insert(0.0f, member);
  EXPECT_EQ(group->count(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "a tween is in one group at most";
  // The group has not been played, so a member able to run on its own would leave Idle in this
  // frame.
  member->Play();
  Step(1, kFrame);
  EXPECT_EQ(member->state(), TweenState::Idle) << "the group plays it";

  const auto empty = TweenGroup::Make();
  empty->Play();
  Step(1, kFrame);
  EXPECT_TRUE(empty->isComplete());
}

// One half of a scene curtain, as the game runs it: figures fly to random points in their own
// random times, each leaves the screen when it arrives, and the half ends when the last one has.
TEST_F(TweenGroupTest, ACurtainOfFiguresEndsWhenTheSlowestArrives) {
  const float d = 3.0f;
  const auto group = TweenGroup::Make();
  std::vector<GameObject*> figures;
  float slowest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    GameObject* figure = Make("figure")->gameObject();
    figures.push_back(figure);
    const Vector3 target{static_cast<float>(Random::Range(0, 1280)),
                         static_cast<float>(Random::Range(0, 720)), 0.0f};
    // Durations lie between 1.5 and 3 s, so the slowest is still flying after the first half of
    // the run and has arrived by the end of the second.
    const float duration = Random::Range(d / 2.0f, d);
    slowest = std::max(slowest, duration);
    const auto tween =
        Tween::Make(figure->transform(), duration,
                    TweenConfig().Position(target).SetEaseType(EaseType::QuartInOut));
    // Captured by value, since the loop variable is gone when the callback runs.
    tween->onComplete.Add([figure](AbstractTween&) { figure->SetActive(false); });
    group->Insert(0.0f, tween);
  }
  bool ended = false;
  group->onComplete.Add([&](AbstractTween&) { ended = true; });
  group->Play();
  EXPECT_FLOAT_EQ(group->duration(), slowest);
  Run(d / 2.0);
  EXPECT_FALSE(ended);
  Run(d / 2.0);
  EXPECT_TRUE(ended);
  for (GameObject* figure : figures) EXPECT_FALSE(figure->activeSelf());
  // The finished members and their group have left the system without being removed by hand.
  EXPECT_EQ(TweenSystem::Get().count(), 0u);
}

}  // namespace
}  // namespace engine
