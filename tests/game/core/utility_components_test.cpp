// DestroyOn, ParticleBehaviour, TemplateLookup and EventHook on small hand-built scenes.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scenefile/Content.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/core/DestroyOn.h"
#include "game/core/EventHook.h"
#include "game/core/ParticleBehaviour.h"
#include "game/core/TemplateLookup.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::DeviceType;
using engine::GameObject;
using engine::Ref;
using engine::RuntimePlatform;

// Runs four components on small hand-built scenes, with a scripted input backend deciding which
// device and platform they see. A test adds a component, sets its public fields and only then
// steps, because the component reads them once frames run. Afterwards it looks at whether the
// object is gone, hidden or changed. Objects that may be destroyed are watched through a Ref,
// which turns empty when its object goes, where a raw pointer would dangle.
class UtilityComponents : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The liquid's layer names come from the project file.
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    scripted.SetDeviceType(DeviceType::Desktop);
    scripted.SetPlatform(RuntimePlatform::LinuxPlayer);
    // The input system gets a pointer, so the backend is a member of the fixture and not a local
    // of SetUp. The step afterwards lets the scripted values come into force before a test creates
    // its objects.
    runtime().GetSystem<engine::InputSystem>().SetBackend(&scripted);
    Step();
  }

  engine::ScriptedInput scripted;
};

TEST_F(UtilityComponents, DestroyOnDefaultsRemoveTheObjectOnAnUnspecifiedDevice) {
  // Overrides the Desktop set in SetUp. The component is left with its default fields, so its
  // default device kind must match Unknown.
  scripted.SetDeviceType(DeviceType::Unknown);
  Step();
  GameObject* go = GameObject::Create("touch hint");
  go->AddComponent<DestroyOn>();
  Ref<GameObject> ref = go;
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(UtilityComponents, DestroyOnActsOnlyOnItsDeviceKindOrPlatform) {
  struct Case {
    const char* name;
    bool basedOnDeviceTyp;
    DeviceType deviceTyp;
    bool basedOnPlattform;
    RuntimePlatform platform;
    bool onlyDeactivate;
    bool removed;
  };
  // The row with the device check off matches in both device kind and platform, yet survives: a
  // match counts only while its own flag is on. The last row turns on both checks to see that a
  // double match does no harm.
  const std::vector<Case> cases = {
      {"other device kind", true, DeviceType::Handheld, false, RuntimePlatform::WebGLPlayer, false,
       false},
      {"its device kind", true, DeviceType::Desktop, false, RuntimePlatform::WebGLPlayer, false,
       true},
      {"its device kind, only hidden", true, DeviceType::Desktop, false,
       RuntimePlatform::WebGLPlayer, true, true},
      {"device check off", false, DeviceType::Desktop, false, RuntimePlatform::LinuxPlayer, false,
       false},
      {"other platform", false, DeviceType::Unknown, true, RuntimePlatform::WebGLPlayer, false,
       false},
      {"its platform", false, DeviceType::Unknown, true, RuntimePlatform::LinuxPlayer, false, true},
      {"both match: acts once", true, DeviceType::Desktop, true, RuntimePlatform::LinuxPlayer,
       false, true},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create(c.name);
    auto* d = go->AddComponent<DestroyOn>();
    // The fields have to be in place before the first step, when the component makes its choice.
    d->basedOnDeviceTyp = c.basedOnDeviceTyp;
    d->deviceTyp = c.deviceTyp;
    d->basedOnPlattform = c.basedOnPlattform;
    d->platform = c.platform;
    d->onlyDeactivate = c.onlyDeactivate;
    Ref<GameObject> ref = go;
    Step(2);
    // removed covers two outcomes: destroyed, or still there but inactive when onlyDeactivate is
    // set.
    if (!c.removed) {
      ASSERT_TRUE(ref) << c.name;
      EXPECT_TRUE(ref->activeSelf()) << c.name;
    } else if (c.onlyDeactivate) {
      ASSERT_TRUE(ref) << c.name;
      EXPECT_FALSE(ref->activeSelf()) << c.name;
    } else {
      EXPECT_FALSE(ref) << c.name;
    }
    // Survivors go at once, so that no object of one case is still running in the next.
    if (ref) engine::DestroyImmediate(ref.get());
  }
}

TEST_F(UtilityComponents, DestroyOnTimerFadesTheUiOverTwentyFramesThenDestroys) {
  GameObject* go = GameObject::Create("note");
  GameObject* label = GameObject::Create("label");
  // The renderer sits on a child, so the fade has to reach down the tree from the object that
  // carries DestroyOn.
  label->transform()->SetParent(go->transform());
  auto* ui = label->AddComponent<engine::CanvasRenderer>();
  auto* d = go->AddComponent<DestroyOn>();
  d->basedOnDeviceTyp = false;
  d->basedOnTimer = true;
  d->doFadeout = true;
  Ref<GameObject> ref = go;
  Step();
  const float started = d->startTime;
  EXPECT_FLOAT_EQ(started, engine::Time::time());

  // Frames of 0.25 s, so that the fade starts exactly five seconds after the start.
  Step(19, 0.25);
  EXPECT_FALSE(d->isDoingIt);
  EXPECT_FLOAT_EQ(ui->GetAlpha(), 1.0f);
  Step(1, 0.25);
  ASSERT_TRUE(d->isDoingIt);
  EXPECT_GE(engine::Time::time(), started + 5.0f);

  // The timer keeps firing during the fade; the alpha still falls by one step a frame.
  std::vector<float> alphas = {ui->GetAlpha()};
  // The limit of 30 ends the loop if the object is never destroyed.
  while (ref && alphas.size() < 30) {
    Step();
    // ui belongs to the child and goes with the object, so it may be read only while ref still
    // holds.
    if (ref) alphas.push_back(ui->GetAlpha());
  }
  EXPECT_FALSE(ref);
  ASSERT_EQ(alphas.size(), 20u);
  for (std::size_t i = 0; i < alphas.size(); ++i)
    EXPECT_NEAR(alphas[i], 1.0f - 0.05f * static_cast<float>(i), 1e-4f) << "frame " << i;
}

TEST_F(UtilityComponents, DestroyOnDoItTwiceActsOnce) {
  GameObject* go = GameObject::Create("panel");
  auto* d = go->AddComponent<DestroyOn>();
  d->basedOnDeviceTyp = false;
  d->onlyDeactivate = true;
  Step();
  // The first call goes by method name, the second directly; both must pass through the same
  // guard.
  go->SendMessage("DoIt");
  EXPECT_FALSE(go->activeSelf());
  // Waking the object by hand does not reset the guard, so the second DoIt leaves it active.
  go->SetActive(true);
  d->DoIt();
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(UtilityComponents, DestroyOnEnableOnStartActivatesTheObject) {
  GameObject* go = GameObject::Create("shown");
  auto* d = go->AddComponent<DestroyOn>();
  d->basedOnDeviceTyp = false;
  d->EnableOnStart = true;
  Step();
  EXPECT_TRUE(go->activeSelf());
  // Enabling on start must not count as the removal having begun, or a later DoIt would be
  // ignored.
  EXPECT_FALSE(d->isDoingIt);
}

TEST_F(UtilityComponents, ParticleBehaviourSwingsAndHoldsItsTouchedMark) {
  const int metaBalls = engine::LayerMask::NameToLayer("MetaBalls");
  const int touched = engine::LayerMask::NameToLayer("MetaBallsTouched");
  // An unknown layer name gives a negative number. Stopping here keeps the later comparisons from
  // passing on two equal failures.
  ASSERT_GE(metaBalls, 0);
  ASSERT_GE(touched, 0);
  GameObject* go = GameObject::Create("7");
  auto* p = go->AddComponent<ParticleBehaviour>();
  // A size range of 0 takes the randomness out of the scale, and a fixed seed makes the phase of
  // the swing known.
  p->randSize = 0.0f;
  p->seed = 0.5f;
  Step();
  EXPECT_EQ(go->layer(), metaBalls);
  EXPECT_EQ(p->metaballsLayer, metaBalls);
  EXPECT_EQ(p->metaballsTouchedLayer, touched);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  // The angle swings between -30 and 30 degrees, with the seed added to the time as a phase shift.
  float expected = std::sin(engine::Time::realtimeSinceStartup() * 1.0f + 0.5f) * 30.0f;
  float z = go->transform()->localEulerAngles().z;
  // Euler angles may come back a full turn away from the expected value: 350 against -10 differs
  // by 360, which the remainder brings to 0. The added 720 keeps the sum positive for fmod.
  EXPECT_NEAR(std::fmod(z - expected + 720.0f, 360.0f), 0.0f, 1e-2f);

  go->SendMessage("Touch", 0.5f);
  EXPECT_EQ(go->layer(), touched);
  EXPECT_FLOAT_EQ(p->touchHoldsTill, engine::Time::timeSinceLevelLoad() + 0.5f);
  // These frames stay within the half second of the hold, and the six after them pass its end,
  // when the layer must fall back by itself.
  Step(20);
  EXPECT_EQ(go->layer(), touched);
  Step(6);
  EXPECT_EQ(go->layer(), metaBalls);
}

TEST_F(UtilityComponents, ParticleBehaviourAddsOneRandomSizeToAllAxes) {
  GameObject* go = GameObject::Create("8");
  go->transform()->set_localScale({2.0f, 3.0f, 4.0f});
  auto* p = go->AddComponent<ParticleBehaviour>();
  p->randSize = 0.5f;
  Step();
  const engine::Vector3 s = go->transform()->localScale();
  // The growth is measured on x and then demanded of y and z. With sides of 2, 3 and 4, a random
  // factor or a separate draw for each axis would give different amounts.
  const float grow = s.x - 2.0f;
  EXPECT_LE(std::fabs(grow), 0.5f);
  EXPECT_FLOAT_EQ(s.y - 3.0f, grow);
  EXPECT_FLOAT_EQ(s.z - 4.0f, grow);
}

TEST_F(UtilityComponents, GetTemplateReturnsTheFirstOfEqualNamesAndNoneForOthers) {
  GameObject* first = GameObject::Create("first uiMain");
  GameObject* second = GameObject::Create("second uiMain");
  GameObject* burger = GameObject::Create("burger");
  GameObject* go = GameObject::Create("TemplateLookup");
  auto* lookup = go->AddComponent<TemplateLookup>();
  // The keys differ from the object names, so a lookup by object name would fail. The order of the
  // two uiMain entries decides which one wins.
  lookup->templates = {{"burger", engine::Template(burger)},
                       {"uiMain", engine::Template(first)},
                       {"uiMain", engine::Template(second)}};
  Step();
  // Stops the test before it is used through a null pointer in the next line.
  ASSERT_EQ(TemplateLookup::it.get(), lookup);
  EXPECT_EQ(TemplateLookup::it->GetTemplate("uiMain").root(), first);
  EXPECT_EQ(lookup->GetTemplate("burger").root(), burger);
  // Names are compared with their case, and an unknown or empty name gives an empty template.
  EXPECT_FALSE(lookup->GetTemplate("UIMain"));
  EXPECT_FALSE(lookup->GetTemplate("apple"));
  EXPECT_FALSE(lookup->GetTemplate(""));
}

// Keeps the sender of each call, so a test can check both how often the event came and from which
// hook.
struct HookListener {
  void OnDestroying(EventHook* sender, const EventHookEventArgs&) { senders.push_back(sender); }
  std::vector<EventHook*> senders;
};

TEST_F(UtilityComponents, EventHookTellsItsListenersWhenItsObjectGoes) {
  GameObject* go = GameObject::Create("teleporter");
  auto* hook = go->AddComponent<EventHook>();
  HookListener kept;
  HookListener left;
  hook->DestroyingEvent.Add(&kept, &HookListener::OnDestroying);
  hook->DestroyingEvent.Add(&left, &HookListener::OnDestroying);
  // Both listeners use the same method, so Remove has to match the object as well; matching the
  // method alone could take kept off the list.
  hook->DestroyingEvent.Remove(&left, &HookListener::OnDestroying);
  Step();
  engine::Destroy(go);
  // Destroy takes effect during a step, so the event is checked only after this one.
  Step();
  ASSERT_EQ(kept.senders.size(), 1u);
  // Only the address is compared, as the hook itself is gone by now.
  EXPECT_EQ(kept.senders[0], hook);
  EXPECT_TRUE(left.senders.empty());
}

}  // namespace
}  // namespace game
