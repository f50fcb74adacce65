// Delayed plays and delayed callbacks: they run on the engine clock, on the component that
// started them.
#include <vector>

#include <gtest/gtest.h>

#include "AudioManagerTest.h"
#include "engine/core/Objects.h"

namespace game::test {
namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;

class AudioManagerDelaysTest : public AudioManagerTest {
 protected:
  void SetUp() override {
    AudioManagerTest::SetUp();
    explosions = Group("sndsExplosions", {0.1});
    // Frames of 1/8 s keep every time exact, so that a wait ends in a known frame.
    manager = Manager({explosions}, kDt);
    // Eight frames make one second.
    Step(8, kDt);  // past the manager's own greeting plays
    log.Clear();
    // The routines run on an object of their own, so that a test can destroy the runner or the
    // manager and leave the other alive.
    runner = GameObject::Create("Runner")->transform();
  }

  static constexpr double kDt = 0.125;

  AudioSource* member() const { return Member(explosions); }

  GameObject* explosions = nullptr;
  AudioManager* manager = nullptr;
  engine::Component* runner = nullptr;
};

TEST_F(AudioManagerDelaysTest, ADelayedPlaySoundsOnceItsDelayHasPassedOnTheGameClock) {
  struct Case {
    float delay;
    // A delay of 0.5 s is four frames of 0.125 s: three pass in silence and the fourth plays. Zero
    // and negative delays both play on the first frame.
    int framesSilent;  // frames before the one that plays
  };
  for (const Case c : {Case{0.0f, 0}, Case{0.5f, 3}, Case{-1.0f, 0}}) {
    SCOPED_TRACE(c.delay);
    member()->Stop();
    log.Clear();
    runner->StartRoutine(manager->PlayRndDelayed("sndsExplosions", 0.1f, 0.0f, c.delay, true));
    for (int i = 0; i < c.framesSilent; ++i) {
      EXPECT_FALSE(member()->isPlaying());
      Step(1, kDt);
    }
    EXPECT_FALSE(member()->isPlaying()) << "even no delay waits for the next frame";
    Step(1, kDt);
    EXPECT_TRUE(member()->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "now play the delayed sound"));
    // Waits 0.375 s, longer than the 0.1 s clip, before the next case reuses the same member.
    Step(3, kDt);
  }
}

TEST_F(AudioManagerDelaysTest, TheShortFormAllowsDuplicates) {
  // Makes the only member busy. The delayed play comes within the 0.06 s stepped below, while the
  // 0.1 s clip is still sounding, so it has to make a copy.
  manager->PlayRnd("sndsExplosions");
  runner->StartRoutine(manager->PlayRndDelayed("sndsExplosions", 0.04f));
  Step(3, 0.02);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "duplicate the sound! sndsExplosions_0"));
  EXPECT_NE(GameObject::Find("sndsExplosions_0(Clone)"), nullptr);
}

TEST_F(AudioManagerDelaysTest, ADelayedPlayIsLostWithTheComponentThatRunsIt) {
  runner->StartRoutine(manager->PlayRndDelayed("sndsExplosions", 0.0f, 0.0f, 0.2f, false));
  // The routine belongs to its runner and ends with it, so even the log line that precedes a play
  // must not appear.
  engine::Destroy(runner->gameObject());
  StepSeconds(0.4);
  EXPECT_FALSE(member()->isPlaying());
  EXPECT_FALSE(log.Contains(LogLevel::Info, "now play the delayed sound"));
}

TEST_F(AudioManagerDelaysTest, ADelayedPlayOutlivingItsManagerPlaysNothing) {
  runner->StartRoutine(manager->PlayRndDelayed("sndsExplosions", 0.0f, 0.0f, 0.2f, false));
  // Here the runner survives and the routine does resume, so it has to notice that its manager is
  // gone and finish without an error.
  engine::Destroy(manager->gameObject());
  StepSeconds(0.4);
  EXPECT_FALSE(member()->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AudioManagerDelaysTest, ADelayedPlayScheduledBeforeMutingStaysSilent) {
  runner->StartRoutine(manager->PlayRndDelayed("sndsExplosions", 0.0f, 0.0f, 0.2f, true));
  // Muting is checked when the sound is due, not when it is scheduled. The routine still runs and
  // logs, but nothing sounds.
  Mute(true);
  StepSeconds(0.4);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "now play the delayed sound"));
  EXPECT_FALSE(member()->isPlaying());
}

TEST_F(AudioManagerDelaysTest, ADelayedCallbackGetsItsSoundAfterItsTime) {
  std::vector<AudioSource*> calls;
  const AudioCallback record = [&calls](AudioSource* sound) { calls.push_back(sound); };
  runner->StartRoutine(AudioManager::DelayedCallback(0.25f, record, Ref(member())));
  Step(1, kDt);
  EXPECT_TRUE(calls.empty());
  Step(1, kDt);
  EXPECT_EQ(calls, std::vector<AudioSource*>{member()});

  // A sound whose object went first arrives as null.
  auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
  runner->StartRoutine(AudioManager::DelayedCallback(0.1f, record, Ref(other)));
  // The reference held by the waiting routine turns null with the object. The callback is still
  // made, so callbacks have to accept null.
  engine::Destroy(other->gameObject());
  StepSeconds(0.2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], nullptr);
}

TEST_F(AudioManagerDelaysTest, DestroySoundRemovesTheSoundsObjectAtTheEndOfTheFrame) {
  auto* sound = GameObject::Create("Sound")->AddComponent<AudioSource>();
  // A Ref can be asked whether its object still exists, which a raw pointer could not tell after
  // the destruction.
  const Ref<GameObject> object(sound->gameObject());
  manager->StartRoutine(
      AudioManager::DelayedCallback(0.25f, &AudioManager::DestroySound, Ref(sound)));
  Step(1, kDt);
  EXPECT_TRUE(object);
  // The second frame reaches 0.25 s, and the object is gone by the time that frame has ended.
  Step(1, kDt);
  EXPECT_FALSE(object);
  // Null must be accepted, because that is what a delayed callback passes when the sound was
  // destroyed first.
  AudioManager::DestroySound(nullptr);
}

}  // namespace
}  // namespace game::test
