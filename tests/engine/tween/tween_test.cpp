/*
 * Follows single tweens through their life: made idle or played at once, begun after a delay,
 * updated, repeated, paused, stopped or completed. Three small components act inside the frame or
 * own a tween: one plays a tween in Update, one is the target of a value tween and one looks in
 * LateUpdate. Tests keep the shared pointer to a tween, so its state can still be read after its
 * target or its run has ended. Callback order is checked through a journal string, and the last
 * test starts and ends its own runs instead of using the shared fixture.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "TweenTest.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// Plays a one-second move to (1, 0, 0) from its first Update.
class PlaysInUpdate final : public Component {
  BM_COMPONENT(PlaysInUpdate, Component)

 public:
  void Update() override {
    // Plays only once: later Updates find the pointer set, even after the tween has completed.
    if (!tween) tween = Tween::To(transform(), 1.0f, TweenConfig().Position({1, 0, 0}));
  }
  std::shared_ptr<Tween> tween;
};

// BM_COMPONENT declares Reflect, so each component has to define it, even with no fields to
// describe.
void PlaysInUpdate::Reflect(TypeBuilder<PlaysInUpdate>& /*t*/) {}

// A component for a value tween to belong to.
class FadeOwner final : public Component {
  BM_COMPONENT(FadeOwner, Component)
};

void FadeOwner::Reflect(TypeBuilder<FadeOwner>& /*t*/) {}

// Notes where its object is in LateUpdate, as a camera following it would look.
class LateWatcher final : public Component {
  BM_COMPONENT(LateWatcher, Component)

 public:
  void LateUpdate() override { seen = transform()->position().x; }
  // No point of a move from 0 to 1 gives -1, so this value would show that LateUpdate had not run.
  float seen = -1.0f;
};

void LateWatcher::Reflect(TypeBuilder<LateWatcher>& /*t*/) {}

namespace {

using test::Near;

// Collects callbacks and frame ends in one string, so a test can compare both their order and the
// frame they fell in with one literal. The callbacks hold this, so a tween must not call them
// after the fixture is gone.
class TweenCallbackTest : public test::TweenTest {
 protected:
  // Notes B, U and C for onBegin, onUpdate and onComplete, and | after every frame.
  void Listen(AbstractTween& tween) {
    tween.onBegin.Add([this](AbstractTween&) { journal += "B"; });
    tween.onUpdate.Add([this](AbstractTween&) { journal += "U"; });
    tween.onComplete.Add([this](AbstractTween&) { journal += "C"; });
  }
  void Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) {
      // One frame at a time, or the marks would not fall between the callbacks of different
      // frames.
      Step(1, dt);
      journal += "|";
    }
  }
  std::string journal;
};

using TweenMoveTest = test::TweenTest;

TEST_F(TweenMoveTest, LateUpdateSeesTheFramesMove) {
  Transform* t = Make("mover");
  auto* watcher = t->gameObject()->AddComponent<LateWatcher>();
  Tween::To(t, 1.0f, TweenConfig().Position({1, 0, 0}));
  Run(0.5);
  // Tweens move before LateUpdate; moving after it would leave the watcher a frame behind, at
  // 0.4375.
  EXPECT_FLOAT_EQ(watcher->seen, 0.5f);
  EXPECT_FLOAT_EQ(t->position().x, 0.5f);
}

TEST_F(TweenMoveTest, APositionTweenGoesToItsEndOrByItsOffset) {
  struct Case {
    Vector3 start;
    Vector3 end;
    bool isRelative;
    Vector3 halfway;
    Vector3 reached;
  };
  // The relative case adds its offset to the start: (1, 1, 0) + (2, 0, 0) = (3, 1, 0), with (2, 1,
  // 0) halfway.
  const Case cases[] = {
      {{1, 0, 0}, {5, 2, 0}, false, {3, 1, 0}, {5, 2, 0}},
      {{1, 1, 0}, {2, 0, 0}, true, {2, 1, 0}, {3, 1, 0}},
  };
  for (const Case& c : cases) {
    Transform* t = Make("mover", c.start);
    const auto tween = Tween::To(t, 1.0f, TweenConfig().Position(c.end, c.isRelative));
    Run(0.5);
    EXPECT_TRUE(Near(t->position(), c.halfway)) << "relative " << c.isRelative;
    Run(0.5);
    EXPECT_EQ(t->position(), c.reached) << "relative " << c.isRelative;
    EXPECT_TRUE(tween->isComplete());
    EXPECT_FLOAT_EQ(tween->totalElapsedTime(), 1.0f);
  }
}

TEST_F(TweenMoveTest, TheEaseOrTheCustomCurveShapesTheMove) {
  Transform* eased = Make("eased");
  Tween::To(eased, 1.0f, TweenConfig().Position({8, 0, 0}).SetEaseType(EaseType::QuadIn));
  Transform* curved = Make("curved");
  const AnimationCurve rise{{0.0f, 0.0f}, {0.5f, 1.5f}, {1.0f, 1.0f}};
  Tween::To(curved, 1.0f, TweenConfig().Position({8, 0, 0}).SetEaseCurve(rise));
  // At half time QuadIn gives 0.25 * 8 = 2, and the curve's middle key gives 1.5 * 8 = 12.
  Run(0.5);
  EXPECT_TRUE(Near(eased->position(), {2, 0, 0}));
  EXPECT_TRUE(Near(curved->position(), {12, 0, 0})) << "the curve peaks past the end";
  Run(0.5);
  EXPECT_EQ(eased->position(), Vector3(8, 0, 0));
  EXPECT_TRUE(Near(curved->position(), {8, 0, 0}));
}

TEST_F(TweenMoveTest, IterationsRestartOrPingPong) {
  struct Case {
    int iterations;
    LoopType loop;
    double at;
    float x;
    int iteration;
    bool complete;
  };
  // Iterations count from 0, and odd ones run backwards under PingPong: 11.25 s is 0.25 s into
  // iteration 11, so x = 1 - 0.25 = 0.75. A completed tween stays on its last iteration: two
  // iterations at 2.0 s give iteration 1 with an elapsed time of 1, not iteration 2 with 0. A
  // count of -1 repeats without end.
  const Case cases[] = {
      {2, LoopType::RestartFromBeginning, 1.5, 0.5f, 1, false},
      {2, LoopType::RestartFromBeginning, 2.0, 1.0f, 1, true},
      {2, LoopType::PingPong, 1.25, 0.75f, 1, false},
      {2, LoopType::PingPong, 2.0, 0.0f, 1, true},
      {3, LoopType::PingPong, 3.0, 1.0f, 2, true},
      {-1, LoopType::RestartFromBeginning, 10.5, 0.5f, 10, false},
      {-1, LoopType::PingPong, 11.25, 0.75f, 11, false},
  };
  for (const Case& c : cases) {
    Transform* t = Make("looper");
    const auto tween =
        Tween::To(t, 1.0f, TweenConfig().Position({1, 0, 0}).SetIterations(c.iterations, c.loop));
    Run(c.at);
    const std::string what = std::string(EnumName(c.loop)) + " x" + std::to_string(c.iterations) +
                             " at " + std::to_string(c.at);
    EXPECT_NEAR(t->position().x, c.x, 1e-5f) << what;
    EXPECT_EQ(tween->isComplete(), c.complete) << what;
    EXPECT_EQ(tween->iteration(), c.iteration) << what;
    EXPECT_FLOAT_EQ(tween->totalElapsedTime(), static_cast<float>(c.at)) << what;
    EXPECT_FLOAT_EQ(tween->elapsedTime(), static_cast<float>(c.at) - c.iteration) << what;
    // The endless cases would otherwise run on during the next ones; the extra step lets the
    // deferred Destroy take effect.
    Destroy(t->gameObject());
    Step();
  }
}

TEST_F(TweenMoveTest, TheLocalEulerAnglesTurnByOrToTheirValue) {
  struct Case {
    bool isRelative;
    float halfway;
    float end;
  };
  // From 30 degrees, turning by 90 ends at 120 with 75 halfway, while turning to 90 has 60
  // halfway.
  for (const Case& c : {Case{true, 75.0f, 120.0f}, Case{false, 60.0f, 90.0f}}) {
    Transform* t = Make("turner");
    t->set_localEulerAngles({0, 0, 30});
    Tween::To(t, 1.0f, TweenConfig().LocalEulerAngles({0, 0, 90}, c.isRelative));
    Run(0.5);
    EXPECT_NEAR(t->localEulerAngles().z, c.halfway, 1e-3f) << "relative " << c.isRelative;
    Run(0.5);
    EXPECT_NEAR(t->localEulerAngles().z, c.end, 1e-3f) << "relative " << c.isRelative;
  }
}

TEST_F(TweenMoveTest, ValueTweensHandEveryValueToTheirSetter) {
  float value = 0.0f;
  Color color;
  // Setters need no Transform, so the target may be null, and one tween can drive several values
  // at once.
  Tween::To(nullptr, 1.0f,
            TweenConfig()
                .FloatValue(2.0f, 4.0f, [&](float v) { value = v; })
                .ColorValue(Color::black, Color::white, [&](const Color& c) { color = c; }));
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_TRUE(Approximately(color, {0.5f, 0.5f, 0.5f, 1.0f}));
  Run(0.5);
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(color, Color::white);

  // A position tween without a target logs an error at once but is still played to its end.
  const auto nowhere = Tween::To(nullptr, 1.0f, TweenConfig().Position({1, 0, 0}));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "cannot change a Transform"));
  Run(1.0);
  EXPECT_TRUE(nowhere->isComplete()) << "its timing and callbacks still run";
}

TEST_F(TweenMoveTest, ADestroyedTargetEndsItsTweenQuietly) {
  for (bool immediately : {false, true}) {
    Transform* t = Make("doomed");
    auto* owner = GameObject::Create("owner")->AddComponent<FadeOwner>();
    // A Ref reads as false once its object is destroyed, so the setter can count calls that come
    // too late.
    const Ref<FadeOwner> ownerRef(owner);
    int callsWithoutOwner = 0;
    const auto move = Tween::To(t, 1.0f, TweenConfig().Position({4, 0, 0}));
    const auto fade = Tween::To(owner, 1.0f, TweenConfig().FloatValue(0.0f, 1.0f, [&](float) {
      if (!ownerRef) ++callsWithoutOwner;
    }));
    bool completed = false;
    move->onComplete.Add([&](AbstractTween&) { completed = true; });
    Run(0.5);
    if (immediately) {
      DestroyImmediate(t->gameObject());
      DestroyImmediate(owner);
    } else {
      Destroy(t->gameObject());
      Destroy(owner);
    }
    // Long enough for both tweens to have completed, had they gone on from 0.5 s.
    Run(1.0);
    EXPECT_EQ(move->state(), TweenState::Stopped) << "immediately " << immediately;
    EXPECT_EQ(fade->state(), TweenState::Stopped) << "immediately " << immediately;
    EXPECT_FALSE(completed);
    EXPECT_EQ(callsWithoutOwner, 0);
    EXPECT_EQ(TweenSystem::Get().count(), 0u);
  }
}

TEST_F(TweenMoveTest, ATweenPlayedDuringAFrameCountsFromThatFrame) {
  Transform* t = Make("starter");
  auto* starter = t->gameObject()->AddComponent<PlaysInUpdate>();
  // Update plays the tween in this frame but the tween takes none of the frame's time; the 16
  // frames that follow make up its second.
  Step(1, kFrame);
  ASSERT_TRUE(starter->tween);
  EXPECT_EQ(t->position(), Vector3::zero) << "no time has passed for it yet";
  Step(15, kFrame);
  EXPECT_FALSE(starter->tween->isComplete());
  Step(1, kFrame);
  EXPECT_TRUE(starter->tween->isComplete()) << "one second after the frame that played it";
}

TEST_F(TweenCallbackTest, BeginComesEveryIterationUpdateEveryTickCompleteOnce) {
  const auto tween =
      Tween::Make(Make("t"), 0.5f, TweenConfig().Position({1, 0, 0}).SetIterations(2));
  Listen(*tween);
  tween->Play();
  // The second frame ends at 0.5 s, just where the next iteration starts, so it gives BU and not U
  // alone. The whole second is over after 4 frames, and the last two add only their marks.
  Frames(6, 0.25);
  EXPECT_EQ(journal, "BU|BU|U|UC|||");
}

TEST_F(TweenCallbackTest, NothingIsCalledDuringTheDelay) {
  const auto tween = Tween::Make(Make("t"), 0.5f, TweenConfig().Position({1, 0, 0}).SetDelay(0.5f));
  Listen(*tween);
  tween->Play();
  // The second frame ends the delay and begins the tween with no time elapsed; two more frames of
  // 0.25 s complete it.
  Frames(4, 0.25);
  EXPECT_EQ(journal, "|BU|U|UC|");
}

TEST_F(TweenCallbackTest, PauseHoldsStopEndsAndCompleteJumpsToTheEnd) {
  Transform* paused = Make("paused");
  const auto a = Tween::To(paused, 1.0f, TweenConfig().Position({1, 0, 0}));
  Transform* stopped = Make("stopped");
  const auto b = Tween::To(stopped, 1.0f, TweenConfig().Position({1, 0, 0}));
  Transform* completed = Make("completed");
  const auto c = Tween::To(completed, 1.0f, TweenConfig().Position({1, 0, 0}).SetIterations(3));
  Listen(*b);
  Run(0.5);
  a->Pause();
  b->Stop();
  // Drops what b has noted so far. Its listeners stay, so a call after Stop would show. Those of c
  // are added only now, after it has begun, hence no B below.
  journal.clear();
  Listen(*c);
  c->Complete();
  c->Complete();
  EXPECT_EQ(journal, "UC") << "Complete runs update and complete once";
  EXPECT_EQ(completed->position(), Vector3(1, 0, 0));
  // All 3 iterations of 1 s count as elapsed, though only 0.5 s has been run.
  EXPECT_FLOAT_EQ(c->totalElapsedTime(), 3.0f);

  Run(1.0);
  EXPECT_EQ(a->state(), TweenState::Paused);
  EXPECT_NEAR(paused->position().x, 0.5f, 1e-5f);
  EXPECT_EQ(b->state(), TweenState::Stopped);
  EXPECT_NEAR(stopped->position().x, 0.5f, 1e-5f) << "a stopped tween stays where it was";
  EXPECT_EQ(journal, "UC") << "nor does it complete";

  a->Resume();
  // 0.5 + 0.4375 = 0.9375 s, one frame short of the end; the paused second is left out.
  Run(0.4375);
  EXPECT_TRUE(a->isRunning());
  Run(0.0625);
  EXPECT_TRUE(a->isComplete());
}

TEST_F(TweenCallbackTest, CompletingAnIdleTweenBeginsIt) {
  Transform* t = Make("t", {1, 0, 0});
  const auto tween = Tween::Make(t, 1.0f, TweenConfig().Position({2, 0, 0}, true));
  Listen(*tween);
  // No frame is run here: Complete itself begins the tween, which reads the start 1 and adds the
  // offset 2.
  tween->Complete();
  EXPECT_EQ(journal, "BUC");
  EXPECT_TRUE(tween->isComplete());
  EXPECT_EQ(t->position(), Vector3(3, 0, 0)) << "the start is read as it begins";
}

TEST_F(TweenCallbackTest, AnExceptionInACallbackStopsOnlyThatTween) {
  const auto failing = Tween::To(Make("failing"), 1.0f, TweenConfig().Position({1, 0, 0}));
  failing->onUpdate.Add([](AbstractTween&) { throw std::runtime_error("no such renderer"); });
  Transform* other = Make("other");
  const auto fine = Tween::To(other, 1.0f, TweenConfig().Position({1, 0, 0}));
  // 8 frames but a single logged error: the first throw stops the tween, so its callback is not
  // called again.
  Run(0.5);
  EXPECT_EQ(failing->state(), TweenState::Stopped);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "no such renderer"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_NEAR(other->position().x, 0.5f, 1e-5f);
}

// A plain TEST, because it has to end one Runtime and start another within the same test. The
// tween pointer is declared outside the inner block so that it outlives the first run and its
// state can be read afterwards.
TEST(TweenRunTest, EndingTheRunStopsItsTweensAndTheNextRunStartsWithNone) {
  Log::SetConsole(false);
  std::shared_ptr<Tween> kept;
  {
    RuntimeSettings settings;
    settings.clock = std::make_unique<ManualClock>();
    Runtime run(std::move(settings));
    kept = Tween::To(GameObject::Create("t")->transform(), 1.0f, TweenConfig().Position({1, 0, 0}));
    run.Frame();
    EXPECT_EQ(TweenSystem::Get().count(), 1u);
  }
  EXPECT_EQ(kept->state(), TweenState::Stopped);
  Runtime next;
  // Find gives null when there is no system, so it can show that neither the new run nor Play on
  // the stopped tween has brought one about.
  EXPECT_EQ(TweenSystem::Find(), nullptr);
  kept->Play();
  EXPECT_EQ(TweenSystem::Find(), nullptr) << "a tween of an ended run stays stopped";
}

}  // namespace
}  // namespace engine
