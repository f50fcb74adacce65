// The liquid generators and their particles: the emission rhythm and lifetime, what each state
// does, the switches, the limits, and the templates that levels place by name.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DynamicsTest.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scenefile/SceneFile.h"
#include "game/core/LiquidManager.h"
#include "game/dynamics/LiquidParticle.h"
#include "game/dynamics/LiquidParticleGenerator.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Runs the game's own liquid templates in a scene and checks the particles that come out of them.
// Source() makes a generator from a template by name and places it, a test then adjusts its
// fields, and stepping makes the stream flow. Tests about a single particle switch the generator
// off first and call Emit() themselves, so that no others get in the way. The last test makes no
// stream but loads small level texts and reads the error that comes back.
class LiquidParticlesTest : public test::DynamicsTest {
 protected:
  // A generator of the game's template for `state` at `at`, started.
  LiquidParticleGenerator* Source(const char* templateName, Vector3 at) {
    GameObject* go = engine::Instantiate(engine::Template::Named(templateName));
    if (!go) {
      // The reason for a missing template is in the captured log, so its errors are passed on as
      // test failures.
      for (const std::string& line : log.Lines(engine::LogLevel::Error)) ADD_FAILURE() << line;
      return nullptr;
    }
    go->transform()->set_position(at);
    auto* generator = go->GetComponent<LiquidParticleGenerator>();
    EXPECT_NE(generator, nullptr) << templateName;
    return generator;
  }
  // The particles below the generator's parent.
  static std::vector<LiquidParticle*> Particles() {
    // Takes the particles of the whole scene, so with two sources running it returns those of
    // both.
    return engine::FindObjectsOfType<LiquidParticle>();
  }
  // The box is 1 tall and centred on y, so the surface that things land on is at y + 0.5.
  static GameObject* Floor(float y) {
    GameObject* floor = At("Floor", {0, y, 0});
    floor->AddComponent<engine::BoxCollider2D>()->set_size({40, 1});
    return floor;
  }
};

TEST_F(LiquidParticlesTest, AGeneratorEmitsEveryFortiethOfASecondAndEachParticleLivesThreeSeconds) {
  LiquidParticleGenerator* water = Source("liquid_water", {0, 10, 0});
  // Far above the 120 expected, so that only the rhythm and the lifetime decide the count.
  water->maxParticles = 1000;
  StepSeconds(1.0);
  EXPECT_NEAR(water->liveParticles(), 40, 1) << "40 a second";
  StepSeconds(2.0);
  // 3 s at 40 a second is 120. From here on the first particles reach the end of their life, and
  // the count stops growing.
  EXPECT_NEAR(water->liveParticles(), 120, 1);
  StepSeconds(2.0);
  EXPECT_NEAR(water->liveParticles(), 120, 1) << "as many end as start: 3 s of particles";
  for (LiquidParticle* p : Particles()) {
    EXPECT_LE(p->age, 3.0f);
    EXPECT_FLOAT_EQ(p->lifetime, 3.0f);
  }
  // They live below the generator's own container, not below the generator.
  LiquidParticle* any = Particles().front();
  EXPECT_EQ(any->transform()->parent()->gameObject()->name(),
            water->gameObject()->name() + " particles");
}

TEST_F(LiquidParticlesTest, WaterFallsGasRisesAndLavaIsTheHeaviest) {
  struct Case {
    const char* source;
    LiquidState state;
    bool rises;
  };
  for (const Case c :
       {Case{"liquid_water", LiquidState::Water, false}, Case{"liquid_gas", LiquidState::Gas, true},
        Case{"liquid_lava", LiquidState::Lava, false}}) {
    LiquidParticleGenerator* source = Source(c.source, {0, 0, 0});
    source->transform()->set_eulerAngles(Vector3::zero);  // all three push upwards
    source->spread = 0.0f;
    // Stops the stream only; Emit() below still makes a particle when called directly.
    source->SwitchOff();
    const engine::Ref<LiquidParticle> p = source->Emit();
    ASSERT_TRUE(p) << c.source;
    EXPECT_EQ(p->state, c.state);
    // The push is an impulse: the particle's speed is it over the state's mass.
    const LiquidParticle::Physics physics = LiquidParticle::PhysicsOf(c.state);
    // The same impulse gives a heavier state a lower speed, so the expected value is worked out
    // from the mass of each state.
    EXPECT_NEAR(p->velocity.y, source->pushForce / physics.mass, 1e-4f) << c.source;
    EXPECT_NEAR(p->velocity.x, 0.0f, 1e-5f);
    EXPECT_EQ(p->GetComponent<engine::Rigidbody2D>(), nullptr) << "not a body of the world";
    StepSeconds(1.5);
    const float y = p->transform()->position().y;
    EXPECT_FLOAT_EQ(y, p->position().y) << "its object shows where it is";
    if (c.rises) {
      EXPECT_GT(y, 1.0f) << c.source;
    } else {
      EXPECT_LT(y, -1.0f) << c.source << " falls back after its push";
    }
    // Clears the source away before the next case puts another at the same place.
    engine::DestroyImmediate(source->gameObject());
  }
  EXPECT_GT(LiquidParticle::PhysicsOf(LiquidState::Lava).mass,
            LiquidParticle::PhysicsOf(LiquidState::Water).mass * 3.0f);
  EXPECT_GT(LiquidParticle::PhysicsOf(LiquidState::Lava).gravityScale,
            LiquidParticle::PhysicsOf(LiquidState::Water).gravityScale);
  EXPECT_LT(LiquidParticle::PhysicsOf(LiquidState::Gas).gravityScale, 0.0f);
}

TEST_F(LiquidParticlesTest, ParticlesLandOnTheLevelAndPassThroughOneAnother) {
  Floor(-2.0f);
  LiquidParticleGenerator* water = Source("liquid_water", {0, 2, 0});
  water->spread = 0.0f;
  water->width = 0.0f;
  StepSeconds(2.0);
  // All from one point onto one spot: without meeting one another they lie in one thin sheet
  // on the floor (its top at -1.5) instead of piling up.
  int resting = 0;
  for (LiquidParticle* p : Particles()) {
    const float y = p->position().y;
    EXPECT_GT(y, -1.5f) << "nothing sinks into the floor";
    // 0.3 above the floor's top counts as lying on it. Some 80 particles have come out in 2 s, and
    // those still falling are not counted.
    if (y < -1.2f) ++resting;
  }
  EXPECT_GT(resting, 20);
}

TEST_F(LiquidParticlesTest, WaterRunsDownASlopeAndAWallStopsIt) {
  // A ramp falling to the right, and a wall beyond its foot.
  GameObject* ramp = At("Ramp", {0, 0, 0});
  // Half the ramp's length, 3, turned by 30 degrees reaches to 2.6 from the middle, and its upper
  // corner to 2.7. A particle beyond x = 2.7 has therefore left the ramp.
  ramp->transform()->set_eulerAngles({0, 0, -30});
  ramp->AddComponent<engine::BoxCollider2D>()->set_size({6, 0.4f});
  GameObject* wall = At("Wall", {4.5f, -2, 0});
  // The wall's left face is at 4.5 - 0.2 = 4.3. It spans y from -5 to 1 and the floor's top is at
  // -3.5, so there is no gap beneath it to slip through.
  wall->AddComponent<engine::BoxCollider2D>()->set_size({0.4f, 6});
  Floor(-4.0f);
  LiquidParticleGenerator* water = Source("liquid_water", {-1.5f, 2.5f, 0});
  water->spread = 0.0f;
  water->width = 0.0f;
  // Without a push the water just drops onto the upper half of the ramp, so that the slope alone
  // carries it to the right.
  water->pushForce = 0.0f;
  StepSeconds(2.5);
  int pastRamp = 0;
  for (LiquidParticle* p : Particles()) {
    EXPECT_LT(p->position().x, 4.3f) << "the wall holds";
    if (p->position().x > 2.7f) ++pastRamp;
  }
  EXPECT_GT(pastRamp, 10) << "it ran down and along the floor";
}

TEST_F(LiquidParticlesTest, WaterPushesTheBodiesItHits) {
  GameObject* ship = At("Ship", {1, 0, 0});
  auto* body = ship->AddComponent<engine::Rigidbody2D>();
  // Without gravity the ship stays level with the hose, and the speed it picks up comes from the
  // water.
  body->set_gravityScale(0.0f);
  body->set_mass(2.0f);
  ship->AddComponent<engine::BoxCollider2D>()->set_size({1, 1});
  LiquidParticleGenerator* hose = Source("liquid_water", {0, 0, 0});
  hose->transform()->set_eulerAngles({0, 0, -90});  // up points right
  hose->spread = 0.0f;
  hose->width = 0.0f;
  hose->pushForce = 0.5f;
  hose->pushables = {body};
  StepSeconds(1.0);
  EXPECT_GT(body->velocity().x, 0.1f);
  // The far side of the ship, half its width from the centre. It is read after the run because the
  // ship has moved by then.
  const float far = ship->transform()->position().x + 0.5f;
  for (LiquidParticle* p : Particles()) EXPECT_LT(p->position().x, far) << "none goes through";
}

TEST_F(LiquidParticlesTest, LavaScaresTheFatDudesItTouchesAndWaterOnlyPushesThem) {
  Floor(-1.0f);
  auto* crowd = GameObject::Create("LiquidManager")->AddComponent<LiquidManager>();
  crowd->randSize = 0.0f;
  auto dude = [&](float x) {
    GameObject* go = engine::Instantiate(engine::Template::Named("fat_dude"));
    go->transform()->set_position({x, -0.3f, 0});
    crowd->AddFatDude(go);
    return go;
  };
  // Each beside a stream's landing spot, within reach of its particles.
  GameObject* nearLava = dude(0.25f);
  // Both dudes stand a little to the right of their stream, so being pushed or jumping away shows
  // as a growing x. The streams are 10 apart, which keeps lava from reaching the dude by the
  // water.
  GameObject* nearWater = dude(10.2f);
  Step();
  const int touchedLayer = engine::LayerMask::NameToLayer("MetaBallsTouched");
  // If the dude already had this layer, the check after the lava would pass without any touch.
  ASSERT_NE(nearLava->layer(), touchedLayer);

  for (auto [name, x] : {std::pair{"liquid_lava", 0.0f}, std::pair{"liquid_water", 10.0f}}) {
    LiquidParticleGenerator* source = Source(name, {x, 0.5f, 0});
    // With no push, spread or width the stream falls straight down at x, which makes the distances
    // to the dudes count.
    source->pushForce = 0.0f;
    source->spread = 0.0f;
    source->width = 0.0f;
  }
  // No time has passed since the sources were made, so these are the places before any liquid
  // arrives.
  const float lavaStart = nearLava->transform()->position().x;
  const float waterStart = nearWater->transform()->position().x;
  StepSeconds(0.5);
  EXPECT_EQ(nearLava->layer(), touchedLayer) << "a scared dude shows as touched";
  EXPECT_GT(nearLava->transform()->position().x, lavaStart + 0.05f) << "and jumps away";
  EXPECT_NE(nearWater->layer(), touchedLayer);
  EXPECT_GT(nearWater->transform()->position().x, waterStart + 0.01f) << "pushed aside";
  EXPECT_EQ(crowd->fatDudes.size(), 2u) << "scared, not burnt";
}

TEST_F(LiquidParticlesTest, TheSwitchesStopAndStartTheStreamAndParticlesUnderWayFlowOn) {
  LiquidParticleGenerator* water = Source("liquid_water", {0, 10, 0});
  StepSeconds(0.5);
  ASSERT_GT(water->liveParticles(), 10);
  auto youngest = [] {
    // A start value above any real age. With no particles it is what comes back, which passes as
    // "nothing new" but fails the check for a fresh one.
    float age = 1000.0f;
    for (LiquidParticle* p : Particles()) age = std::min(age, p->age);
    return age;
  };

  // Each way of switching is run through the same off and on sequence; the two functions hold all
  // that differs. Toggle is the same message both times and depends on the state it finds.
  struct Switch {
    const char* how;
    std::function<void()> off, on;
  };
  GameObject* go = water->gameObject();
  const std::vector<Switch> switches = {
      {"the operations", [&] { water->SwitchOff(); }, [&] { water->SwitchOn(); }},
      {"a message by name", [&] { go->SendMessage("Toggle"); }, [&] { go->SendMessage("Toggle"); }},
      {"the object's active state", [&] { go->SetActive(false); }, [&] { go->SetActive(true); }},
  };
  for (const Switch& s : switches) {
    s.off();
    const int atStop = water->liveParticles();
    StepSeconds(0.5);
    EXPECT_GE(youngest(), 0.48f) << s.how << ": nothing new";
    // The count can only hold while no particle ends of age. Each round takes about 0.8 s, so the
    // last pause is over some 2.6 s after the start, still within the 3 s of the oldest particle.
    // A longer pause or another case would break this check.
    EXPECT_EQ(water->liveParticles(), atStop) << s.how << ": the stream flows on";
    s.on();
    Step();
    // Just over one step of 0.02 s, so the particle must have come out in the step after switching
    // on.
    EXPECT_LE(youngest(), 0.021f) << s.how << ": on again at once";
    StepSeconds(0.3);
  }
  water->SetEmitting(false);
  // Slightly longer than a lifetime, so that even a particle emitted just before the stop has
  // ended.
  StepSeconds(3.1);
  EXPECT_EQ(water->liveParticles(), 0) << "the last ones have ended";
}

TEST_F(LiquidParticlesTest, OutOfRangeSettingsAreBroughtWithinTheLimits) {
  LiquidParticleGenerator* water = Source("liquid_water", {0, 10, 0});
  water->emitEvery = 0.0f;
  water->lifetime = -1.0f;
  water->maxParticles = 1000000;
  // The fields are set directly on a running generator, and by the end of the next step they have
  // been corrected.
  Step();
  EXPECT_FLOAT_EQ(water->emitEvery, static_cast<float>(LiquidParticleGenerator::kMinEmitEvery));
  // A negative lifetime goes back to the usual 3 s and not to the lowest one allowed, unlike
  // emitEvery, which goes to its minimum.
  EXPECT_FLOAT_EQ(water->lifetime, 3.0f);
  EXPECT_EQ(water->maxParticles, LiquidParticleGenerator::kMaxParticles);
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "emitEvery 0.0"));

  // emitEvery is still at its minimum of 0.005, so 10 particles are out within 0.05 s. None of
  // them ends within the second that follows, so the count stays at the cap.
  water->maxParticles = 10;
  StepSeconds(1.0);
  EXPECT_EQ(water->liveParticles(), 10) << "at the cap it waits for the oldest to end";
}

TEST_F(LiquidParticlesTest, AParticleShrinksAwayAtTheEndOfItsLife) {
  LiquidParticleGenerator* gas = Source("liquid_gas", {0, 0, 0});
  gas->SwitchOff();
  const engine::Ref<LiquidParticle> p = gas->Emit();
  // The shrinking is applied to the particle's first child, so the scale is read there.
  engine::Transform* visual = p->transform()->GetChild(0);
  // Taken before any step, as the size to compare with.
  const float full = visual->localScale().x;
  StepSeconds(2.8);
  // At 2.8 s of 3 the particle must be visibly smaller but not yet gone.
  EXPECT_LT(visual->localScale().x, full * 0.75f);
  EXPECT_GT(visual->localScale().x, 0.0f);
  StepSeconds(0.3);
  // The Ref turns false once the particle it points to has been destroyed, so it can still be
  // tested here.
  EXPECT_FALSE(p);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A level file cannot ask for more of what costs a frame than the components allow.
TEST_F(LiquidParticlesTest, ALevelFileCannotAskForUnboundedCounts) {
  // A component as written in a level file, and the text that the error must contain: the field,
  // the refused value and the range.
  struct Case {
    const char* component;
    const char* message;
  };
  const Case cases[] = {
      {"{type: ChainCreator, NumberOfChainLinks: 100000}",
       "ChainCreator.NumberOfChainLinks is 100000, outside its range 0 to 500"},
      {"{type: LiquidParticleGenerator, emitEvery: 0}",
       "LiquidParticleGenerator.emitEvery is 0, outside its range 0.005 to 3600"},
      {"{type: LiquidParticleGenerator, maxParticles: 1000000}",
       "LiquidParticleGenerator.maxParticles is 1000000, outside its range 0 to 5000"},
      {"{type: LiquidParticleGenerator, lifetime: 600}",
       "LiquidParticleGenerator.lifetime is 600, outside its range 0.01 to 60"},
  };
  for (const Case& c : cases) {
    // Wraps the component in the smallest level that can hold it, one object with one component.
    const std::string yaml =
        std::string("objects:\n  - components:\n      - ") + c.component + "\n";
    // The lambda keeps its own copy of the text, because the registration outlives this turn of
    // the loop. The next case registers its level under the same name.
    engine::SceneManager::Register(
        "limits", [yaml] { engine::scenefile::SceneFile::ReadSceneText(yaml, "limits.yaml"); });
    // A value from a file is refused with an error, whereas the same field set from code is
    // corrected with a warning.
    EXPECT_THAT(engine::SceneManager::LoadSceneAsync("limits")->error(),
                ::testing::HasSubstr(c.message))
        << c.component;
  }
}

}  // namespace
}  // namespace game
