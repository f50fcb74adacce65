// Attractor: the pull of burgers and the push of apples on small crowds, the fade-out, the
// activations, the sounds, and the shared crowd grid against a walk over the whole registry.
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManagerTest.h"
#include "game/core/Attractor.h"
#include "game/core/CrowdGrid.h"
#include "game/core/LiquidManager.h"

namespace game {
namespace {

using engine::AnimationCurve;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;

// Drives Attractor directly against a small crowd and reads the result from each dude's velocity,
// layer and the sound groups. SetUp builds the input backend, the three sound groups and the
// crowd, then steps once so the crowd has started before a test registers anyone. A test makes its
// dudes with Dude, makes its food with Food, and runs forces through Pass or a direct FixedUpdate,
// which leaves positions alone because no physics step follows. Tests that need input, destruction
// or integration use Step, where food that is switched on acts by itself.
class AttractorTest : public test::AudioManagerTest {
 protected:
  void SetUp() override {
    AudioManagerTest::SetUp();
    engine::RegisterRenderAssets();
    runtime().GetSystem<engine::InputSystem>().SetBackend(&scripted);
    Mute(false);
    eating = Group("sndsEating", {0.1});
    positive = Group("sndsPositive", {0.1});
    apple = Group("sndsApple", {0.1});
    Manager({eating, positive, apple});
    crowd = GameObject::Create("LiquidManager")->AddComponent<LiquidManager>();
    crowd->randSize = 0.0f;
    Step();
  }

  // A registered dude of mass 1 that nothing but food moves.
  GameObject* Dude(Vector2 at, const std::string& tag = "FatDude") {
    GameObject* go = GameObject::Create("dude");
    go->set_tag(tag);
    go->transform()->set_position({at.x, at.y, 0.0f});
    auto* body = go->AddComponent<Rigidbody2D>();
    body->set_gravityScale(0.0f);
    // With mass 1 an impulse equals the change of velocity, so the tests can compare a velocity
    // with a strength directly.
    body->set_mass(1.0f);
    go->AddComponent<engine::CircleCollider2D>()->set_radius(0.01f);
    GameObject::Create("visual")->transform()->SetParent(go->transform());
    // Registered last, when the tag, the body, the collider and the child are already in place.
    crowd->AddFatDude(go);
    return go;
  }

  // Food at `at` with a constant strength curve of 1, started and switched off so that only
  // the test's passes act.
  Attractor* Food(Vector2 at, bool distractor = false) {
    GameObject* go = GameObject::Create(distractor ? "Apple" : "Burger");
    go->transform()->set_position({at.x, at.y, 0.0f});
    auto* food = go->AddComponent<Attractor>();
    food->strengthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    food->forceDistractor = distractor;
    // Off during the step that starts the component, so that the dudes keep their places and
    // velocities. Food made earlier is already switched on again and does act in this step.
    food->isActivated = false;
    Step();
    food->isActivated = true;
    return food;
  }

  // One force pass over a standing crowd.
  void Pass(Attractor* food) {
    // Clears what earlier passes or steps left, so the velocities read afterwards come from this
    // pass alone. A dude destroyed in the current frame is still in the registry as null, hence
    // the check.
    for (const auto& [n, body] : crowd->fatDudesBodies)
      if (body) body->set_velocity({0.0f, 0.0f});
    // The grid is shared by all food and kept between passes, so it has to be dropped for this
    // pass to gather the crowd afresh.
    CrowdGrid::Invalidate();
    food->FixedUpdate();
  }

  static Vector2 Velocity(const GameObject* dude) {
    return dude->GetComponent<Rigidbody2D>()->velocity();
  }
  bool Touched(const GameObject* dude) const {
    return dude->layer() == engine::LayerMask::NameToLayer("MetaBallsTouched");
  }
  static bool Playing(const GameObject* group) { return Member(group)->isPlaying(); }

  engine::ScriptedInput scripted;
  GameObject* eating = nullptr;
  GameObject* positive = nullptr;
  GameObject* apple = nullptr;
  LiquidManager* crowd = nullptr;
};

// With a curve of 1 the burger's strength is (1 + sin 1) * 100 = 184.147, while the apple has no
// sine term and gives -100. The dudes stand at 1.5, well inside the reach, on two axes, so both
// the sign and the direction of the force are checked.
TEST_F(AttractorTest, BurgerPullsWithTheSineTermAndAppleOnlyPushes) {
  struct Case {
    bool distractor;
    float strength;
    GameObject* sounding;
  };
  for (const Case& c : {Case{false, 184.147f, eating}, Case{true, -100.0f, apple}}) {
    SCOPED_TRACE(c.distractor ? "apple" : "burger");
    GameObject* right = Dude({11.5f, 0.0f});
    GameObject* below = Dude({10.0f, -1.5f});
    Attractor* food = Food({10.0f, 0.0f}, c.distractor);
    Pass(food);

    EXPECT_NEAR(food->debugActualStrength, c.strength, 1e-3f);
    // Towards the food is positive strength: the dude on the right moves left.
    EXPECT_NEAR(Velocity(right).x, -c.strength, 1e-3f);
    EXPECT_NEAR(Velocity(right).y, 0.0f, 1e-4f);
    // This dude is below the food, so a pull is upwards: +184.147 for the burger and -100, further
    // down, for the apple.
    EXPECT_NEAR(Velocity(below).y, c.strength, 1e-3f);
    EXPECT_TRUE(Touched(right) && Touched(below));
    EXPECT_TRUE(Playing(c.sounding));
    // The burger sounds two groups, eating and positive; the apple sounds its own group alone.
    EXPECT_EQ(Playing(positive), !c.distractor);
    EXPECT_EQ(Playing(apple), c.distractor);
    // Food goes first and the dudes with it, before the long wait, so nothing acts during those
    // steps and the next case begins with an empty crowd and silent groups.
    engine::DestroyImmediate(food->gameObject());
    engine::DestroyImmediate(right);
    engine::DestroyImmediate(below);
    Step(50);  // past the sound groups' cooldowns
  }
}

// The food keeps its default reach, which is 3: a dude at exactly 3 is moved, one at 3.0001 is
// not.
TEST_F(AttractorTest, ReachEndsAtMaxDistInclusive) {
  GameObject* edge = Dude({3.0f, 0.0f});
  GameObject* beyond = Dude({0.0f, -3.0001f});
  GameObject* centre = Dude({0.0f, 0.0f});
  Attractor* food = Food({0.0f, 0.0f});
  // A rising curve instead of the constant one, so the result shows where the curve was read. At
  // the edge it gives 0.25, and the force is (0.25 + sin 1) * 100 = 109.147 towards the food.
  food->strengthCurve = AnimationCurve::Linear(0.0f, 0.25f, 1.0f, 1.0f);
  Pass(food);

  // At the edge the curve is read at 0.
  EXPECT_NEAR(Velocity(edge).x, -(0.25f + std::sin(1.0f)) * 100.0f, 1e-3f);
  EXPECT_TRUE(Touched(edge));
  EXPECT_EQ(Velocity(beyond), Vector2(0.0f, 0.0f));
  EXPECT_FALSE(Touched(beyond));
  // A dude on the food itself is touched but has no direction to move in.
  EXPECT_EQ(Velocity(centre), Vector2(0.0f, 0.0f));
  EXPECT_TRUE(Touched(centre));
}

// Each dude stands at distance 1, so the tag alone decides who is moved. With both filters on a
// dude would need two tags at once, so nobody qualifies.
TEST_F(AttractorTest, SideFiltersPickTheirTagAndBothTogetherPickNone) {
  struct Case {
    bool onlyD, onlyR;
    bool neutral, blue, red;
  };
  for (const Case& c :
       {Case{false, false, true, true, true}, Case{true, false, false, true, false},
        Case{false, true, false, false, true}, Case{true, true, false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "onlyD " << c.onlyD << " onlyR " << c.onlyR);
    GameObject* neutral = Dude({1.0f, 0.0f}, "FatDude");
    GameObject* blue = Dude({0.0f, 1.0f}, "FatDude_D");
    GameObject* red = Dude({-1.0f, 0.0f}, "FatDude_R");
    Attractor* food = Food({0.0f, 0.0f});
    food->onlyD = c.onlyD;
    food->onlyR = c.onlyR;
    Pass(food);
    EXPECT_EQ(Velocity(neutral).magnitude() > 0.0f, c.neutral);
    EXPECT_EQ(Velocity(blue).magnitude() > 0.0f, c.blue);
    EXPECT_EQ(Velocity(red).magnitude() > 0.0f, c.red);
    // The sound follows from a dude being affected: food that finds nobody it accepts stays
    // silent.
    EXPECT_EQ(Playing(eating), c.neutral || c.blue || c.red);
    for (GameObject* go : {food->gameObject(), neutral, blue, red}) engine::DestroyImmediate(go);
    Step(50);  // past the sound groups' cooldowns
  }
}

TEST_F(AttractorTest, TimedFadeDimsWithEveryPassAndEndsOnlyWithADudeInReach) {
  GameObject* dude = Dude({1.0f, 0.0f});
  GameObject* other = Dude({0.0f, 2.0f});
  Attractor* food = Food({0.0f, 0.0f});
  food->gameObject()->AddComponent<engine::MeshRenderer>();
  // Food has already started the component, at a time when there was no renderer to find. Running
  // Start again picks up the one just added.
  food->Start();
  ASSERT_NE(food->childRenderer.get(), nullptr);
  food->isTimeBasedDeactivated = true;
  food->deactivationDuration = 2.0f;
  food->deactivationCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);

  // One second into a fade of two puts the curve at 0.5, where it reads 0.5. That factor is both
  // the alpha and a multiplier on the whole force: (0.5 + 0.5 * sin 1) * 100 = 92.07.
  food->activationTime = engine::Time::timeSinceLevelLoad() - 1.0f;
  Pass(food);
  EXPECT_FLOAT_EQ(food->childRenderer->material().GetColor("_Color").a, 0.5f);
  EXPECT_NEAR(Velocity(dude).x, -(0.5f + std::sin(1.0f) * 0.5f) * 100.0f, 1e-3f);

  // Past the end with the crowd out of reach: nothing fades, nothing ends.
  dude->GetComponent<Rigidbody2D>()->set_position({10.0f, 0.0f});
  other->GetComponent<Rigidbody2D>()->set_position({0.0f, 10.0f});
  // 2.5 s is past the duration of 2 s, so time alone would be enough to end the food. It still
  // lives, because the ending is handled for dudes in reach and here both are 10 away.
  food->activationTime = engine::Time::timeSinceLevelLoad() - 2.5f;
  Pass(food);
  EXPECT_TRUE(food->isActivated);
  EXPECT_FALSE(food->gameObject()->destroyRequested());

  // A dude in reach ends it, in a real step; every dude of that last pass gets the fade's last
  // factor, and the food is gone after the frame.
  for (GameObject* d : {dude, other}) d->GetComponent<Rigidbody2D>()->set_velocity({0.0f, 0.0f});
  dude->GetComponent<Rigidbody2D>()->set_position({1.0f, 0.0f});
  other->GetComponent<Rigidbody2D>()->set_position({0.0f, 2.0f});
  // Taken before the step, since the raw pointer dangles once the food is destroyed while the Ref
  // turns false.
  const engine::Ref<GameObject> gone(food->gameObject());
  Step();
  EXPECT_FALSE(gone);
  // The fade curve ends at 0, so the last pass adds no velocity, yet both dudes count as touched.
  // Two dudes are needed to show that ending the food at one does not leave the other with a
  // full-strength pull.
  EXPECT_EQ(Velocity(dude), Vector2(0.0f, 0.0f));
  EXPECT_EQ(Velocity(other), Vector2(0.0f, 0.0f));
  EXPECT_TRUE(Touched(dude) && Touched(other));
}

// Food that is switched off does nothing by itself. With activateByMouse set, the held secondary
// button makes it act like an apple: a push of 100 without the sine term, and the apple sound.
TEST_F(AttractorTest, HeldSecondaryButtonMakesAnInactiveMouseAttractorPush) {
  GameObject* dude = Dude({1.0f, 0.0f});
  Attractor* food = Food({0.0f, 0.0f});
  food->isActivated = false;
  Pass(food);
  EXPECT_EQ(Velocity(dude), Vector2(0.0f, 0.0f));

  food->activateByMouse = true;
  scripted.SetMouseButton(1, true);
  // The scripted button reaches the component through a frame of input. The step may also push the
  // dude, but Pass clears that velocity before the one that is measured.
  Step();
  Pass(food);
  EXPECT_NEAR(Velocity(dude).x, 100.0f, 1e-3f);
  EXPECT_TRUE(Playing(apple));
  EXPECT_FALSE(Playing(eating));
}

// Sphere is parented first, so its renderer is the first one found and becomes both visualSphere
// and childRenderer. The sprite sits on a child that bears the food's own name.
TEST_F(AttractorTest, StartFindsTheVisualsAndSetColorTintsTheFirstRenderer) {
  GameObject* go = GameObject::Create("Burger");
  GameObject* sphere = GameObject::Create("Sphere");
  sphere->transform()->SetParent(go->transform());
  auto* sphereRenderer = sphere->AddComponent<engine::MeshRenderer>();
  GameObject* sprite = GameObject::Create("Burger");
  sprite->transform()->SetParent(go->transform());
  auto* spriteRenderer = sprite->AddComponent<engine::SpriteRenderer>();
  auto* food = go->AddComponent<Attractor>();
  Step();

  EXPECT_EQ(food->visualSphere.get(), sphereRenderer);
  EXPECT_EQ(food->childRenderer.get(), sphereRenderer);
  // Start leaves this one empty. GetBurgerOrApple looks it up on the first call and keeps it in
  // the field, as the next two checks show.
  EXPECT_EQ(food->visualBurgerOrApple.get(), nullptr);
  EXPECT_EQ(food->GetBurgerOrApple(), spriteRenderer);
  EXPECT_EQ(food->visualBurgerOrApple.get(), spriteRenderer);
  EXPECT_TRUE(food->hasOnceBeenActivated);
  EXPECT_GE(food->layerMetaballs, 0);
  EXPECT_GE(food->layerMetaballsTouched, 0);

  const engine::Color tint(0.2f, 0.4f, 0.6f, 0.8f);
  food->SetColor(tint);
  EXPECT_EQ(sphereRenderer->material().GetColor("_Color"), tint);
}

// A collider that is not a dude's changes nothing. The first dude switches the food on and stamps
// the time; once hasOnceBeenActivated is up, a later contact does not switch it on again.
TEST_F(AttractorTest, FirstFatDudeContactActivatesOnce) {
  GameObject* dude = Dude({5.0f, 0.0f});
  Attractor* food = Food({0.0f, 0.0f});
  food->isActivated = false;
  food->activateByCollision = true;
  GameObject* crate = GameObject::Create("crate");
  auto* crateCollider = crate->AddComponent<engine::BoxCollider2D>();
  food->OnTriggerEnter2D(*crateCollider);
  EXPECT_FALSE(food->isActivated);

  food->OnTriggerEnter2D(*dude->GetComponent<engine::CircleCollider2D>());
  EXPECT_TRUE(food->isActivated && food->hasOnceBeenActivated);
  EXPECT_FLOAT_EQ(food->activationTime, engine::Time::timeSinceLevelLoad());

  food->isActivated = false;
  food->OnTriggerEnter2D(*dude->GetComponent<engine::CircleCollider2D>());
  EXPECT_FALSE(food->isActivated);
}

// Kept at namespace scope because CountPress is a plain function with no state of its own. The
// test resets it before each case.
int pressed = 0;
void CountPress(Attractor&, engine::Collider2D&) {
  ++pressed;
}

// Two conditions must hold together: a lifetime below 0.5 and a place on the button. 0.3 presses,
// exactly 0.5 no longer does, and food 3 away does not press even at 0.1.
TEST_F(AttractorTest, OnlyYoungFoodOnAButtonReachesTheButtons) {
  pressed = 0;
  Attractor::uiInteraction = &CountPress;
  GameObject* button = GameObject::Create("Campaign");
  auto* box = button->AddComponent<engine::BoxCollider2D>();
  box->set_isTrigger(true);
  Attractor* onIt = Food({0.2f, 0.2f});
  Attractor* beside = Food({3.0f, 0.0f});
  struct Case {
    Attractor* food;
    float lifetime;
    int presses;
  };
  for (const Case& c :
       {Case{onIt, 0.3f, 1}, Case{onIt, 0.6f, 0}, Case{onIt, 0.5f, 0}, Case{beside, 0.1f, 0}}) {
    pressed = 0;
    c.food->lifetime = c.lifetime;
    c.food->CheckForUIInteraction(*box);
    EXPECT_EQ(pressed, c.presses) << "lifetime " << c.lifetime;
  }
}

// The grid is gathered once and then reused within the step, so its record of who is where can be
// out of date by the second pass. Reach and direction have to come from current positions, and an
// entry for a destroyed dude has to be skipped.
TEST_F(AttractorTest, ASecondPassOfTheStepSeesDudesWhereTheyAreNowAndNotTheDestroyedOne) {
  GameObject* comes = Dude({10.0f, 0.0f});
  GameObject* goes = Dude({1.0f, 0.0f});
  GameObject* dies = Dude({0.5f, 0.5f});
  GameObject* stays = Dude({-1.0f, 0.0f});
  // More than 36 from the nearest dude, so its passes gather the crowd without moving or touching
  // anyone.
  Attractor* elsewhere = Food({30.0f, 30.0f});
  Attractor* food = Food({0.0f, 0.0f});
  food->maxDist = 3.0f;

  // The first pass of the step gathers the crowd; then something moves and destroys dudes by
  // hand before the second pass.
  CrowdGrid::Invalidate();
  elsewhere->FixedUpdate();
  comes->transform()->set_position({1.0f, 0.0f, 0.0f});
  goes->transform()->set_position({10.0f, 0.0f, 0.0f});
  engine::DestroyImmediate(dies);
  food->FixedUpdate();

  EXPECT_TRUE(Touched(comes));
  EXPECT_LT(Velocity(comes).x, 0.0f) << "pulled from where it is now";
  EXPECT_FALSE(Touched(goes));
  EXPECT_EQ(Velocity(goes).x, 0.0f);
  EXPECT_TRUE(Touched(stays));
  EXPECT_GT(Velocity(stays).x, 0.0f);
}

// The plain walk over the registry is the reference and the grid has to reproduce it exactly. The
// fixed seed gives the same crowd on each run, with mixed tags, reaches from 0.5 to 6.5, apples
// among burgers and some food limited to one side.
TEST_F(AttractorTest, GridFindsTheSameForcesAndTouchesAsAWalkOverTheRegistry) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> place(-20.0f, 20.0f);
  const char* tags[] = {"FatDude", "FatDude_D", "FatDude_R"};
  std::vector<GameObject*> dudes;
  for (int i = 0; i < 600; ++i) dudes.push_back(Dude({place(rng), place(rng)}, tags[i % 3]));
  // Exactly at the edge of a reach.
  dudes.push_back(Dude({3.0f, 4.0f}));
  std::vector<Attractor*> foods;
  for (int k = 0; k < 30; ++k) {
    Attractor* food = Food({place(rng), place(rng)}, k % 4 == 0);
    food->maxDist = 0.5f + static_cast<float>(k % 7);
    food->strengthCurve = AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 1.0f);
    food->onlyD = k % 5 == 1;
    foods.push_back(food);
  }
  foods.push_back(Food({0.0f, 0.0f}));
  foods.back()->maxDist = 5.0f;
  // A destroyed dude stays in the registry as null until the next frame.
  engine::DestroyImmediate(dudes[17]);

  struct Outcome {
    std::vector<Vector2> velocities;
    NumberMap<float> touches;
    std::vector<float> strengths;
  };
  // Both runs start from zero velocities and cleared touch times. FixedUpdate is called directly,
  // so no physics step moves anyone in between and both runs see the same positions.
  const auto run = [&](bool grid) {
    CrowdGrid::enabled = grid;
    for (const auto& [n, body] : crowd->fatDudesBodies)
      if (body) body->set_velocity({0.0f, 0.0f});
    for (auto& [n, until] : crowd->fatDudesTouchTimes) until = 0.0f;
    CrowdGrid::Invalidate();
    Outcome out;
    for (Attractor* food : foods) {
      food->FixedUpdate();
      out.strengths.push_back(food->debugActualStrength);
    }
    for (const auto& [n, body] : crowd->fatDudesBodies)
      if (body) out.velocities.push_back(body->velocity());
    // The times can be compared exactly because the clock does not advance between the two runs.
    out.touches = crowd->fatDudesTouchTimes;
    return out;
  };
  const Outcome walked = run(false);
  // Running the grid second also leaves the shared switch on when the test ends.
  const Outcome gridded = run(true);

  ASSERT_EQ(walked.velocities.size(), gridded.velocities.size());
  int moved = 0;
  for (std::size_t i = 0; i < walked.velocities.size(); ++i) {
    // Bit for bit: the same forces added in the same order.
    EXPECT_EQ(std::memcmp(&walked.velocities[i], &gridded.velocities[i], sizeof(Vector2)), 0)
        << "dude " << i;
    if (walked.velocities[i].magnitude() > 0.0f) ++moved;
  }
  // Guards against a comparison that passes because nothing moved in either run.
  EXPECT_GT(moved, 50);
  EXPECT_EQ(walked.touches, gridded.touches);
  EXPECT_EQ(walked.strengths, gridded.strengths);
}

TEST_F(AttractorTest, ContinuousForcesSummedOverAStepEqualThoseAddedOneByOne) {
  // In a physics step the grid sums each dude's continuous forces and applies the sum once;
  // the walk adds every force to the body as it goes. The step must not tell them apart.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> place(-8.0f, 8.0f);
  std::vector<GameObject*> dudes;
  // Kept because the physics step moves the bodies; each run puts them back here before it begins.
  std::vector<Vector2> starts;
  for (int i = 0; i < 300; ++i) {
    starts.push_back({place(rng), place(rng)});
    dudes.push_back(Dude(starts.back(), i % 2 ? "FatDude_D" : "FatDude"));
  }
  for (int k = 0; k < 12; ++k) {
    Attractor* food = Food({place(rng), place(rng)}, k % 3 == 0);
    food->forceMode = engine::ForceMode2D::Force;
    food->maxDist = 2.0f + static_cast<float>(k % 4);
    food->strengthCurve = AnimationCurve::Linear(0.0f, 0.2f, 1.0f, 1.0f);
    food->onlyD = k == 5;
  }

  struct Outcome {
    std::vector<Vector2> velocities;
    std::map<int, float> touchedFor;  // by number: seconds the mark lasts from the step's time
  };
  const auto run = [&](bool grid) {
    CrowdGrid::enabled = grid;
    for (std::size_t i = 0; i < dudes.size(); ++i) {
      auto* body = dudes[i]->GetComponent<Rigidbody2D>();
      body->set_position(starts[i]);
      body->set_velocity({0.0f, 0.0f});
    }
    // Zero stands for no mark, so after the step a value above zero is a mark made in this run.
    for (auto& [n, until] : crowd->fatDudesTouchTimes) until = 0.0f;
    Step();  // one fixed step: every food's pass, the crowd's flush, physics
    const float now = engine::Time::timeSinceLevelLoad();
    Outcome out;
    for (GameObject* dude : dudes) out.velocities.push_back(Velocity(dude));
    for (const auto& [n, until] : crowd->fatDudesTouchTimes)
      if (until > 0.0f) out.touchedFor[n] = until - now;
    return out;
  };
  const Outcome walked = run(false);
  const Outcome gridded = run(true);
  CrowdGrid::enabled = true;

  int moved = 0;
  for (std::size_t i = 0; i < dudes.size(); ++i) {
    EXPECT_EQ(std::memcmp(&walked.velocities[i], &gridded.velocities[i], sizeof(Vector2)), 0)
        << "dude " << i;
    if (walked.velocities[i].magnitude() > 0.0f) ++moved;
  }
  EXPECT_GT(moved, 100);
  ASSERT_EQ(walked.touchedFor.size(), gridded.touchedFor.size());
  // Equal sizes together with at, which throws on a missing number, prove that the same dudes were
  // marked. The comparison allows for rounding, since the two differences are taken at different
  // times.
  for (const auto& [n, lasts] : walked.touchedFor) EXPECT_FLOAT_EQ(gridded.touchedFor.at(n), lasts);
}

}  // namespace
}  // namespace game
