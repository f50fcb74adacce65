// The fat camera and its drone: whom it follows and when it switches, the texts and the panel,
// the scanner lines, the drone's flight, and how the level controller gets one.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PresentationTest.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scenefile/Content.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "game/effects/RGBAberration.h"
#include "game/presentation/FatCam.h"
#include "game/presentation/RoboDrone.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The tests run FatCam and RoboDrone against a real LiquidManager without graphics. Dudes, panel
// and drone are usually placed before the camera's first Step. Picks are then forced with
// GetTarget() or awaited in stepped time, and results are read from the components' own fields.
class FatCamTest : public test::PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUITypes();
    engine::RegisterRenderAssets();
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    // Scene files and the fat_cam template refer to components by type name, so the game's types
    // have to be added beside the engine's before any test reads them.
    engine::ComponentTypes::Add(engine::ComponentTypeOf<FatCam>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<RoboDrone>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<GameCore>());
    engine::ComponentTypes::Add(engine::ComponentTypeOf<RGBAberration>());
    crowd = GameObject::Create("LiquidManager")->AddComponent<LiquidManager>();
    crowd->randSize = 0.0f;
  }

  // Tag, body, collider and child are complete before the dude joins the crowd. The order of the
  // calls is the order of the list, and the target tests rely on it to know which dude comes last.
  // Without gravity a dude stays where it was put.
  GameObject* Dude(Vector3 at) {
    GameObject* go = GameObject::Create("dude");
    go->set_tag("FatDude");
    go->transform()->set_position(at);
    go->AddComponent<engine::Rigidbody2D>()->set_gravityScale(0.0f);
    go->AddComponent<engine::CircleCollider2D>();
    GameObject::Create("visual")->transform()->SetParent(go->transform());
    crowd->AddFatDude(go);
    return go;
  }

  // The camera starts ten units in front of the dudes' plane. FatCam does its set-up in a later
  // Step, so a test can still change its fields after this call.
  FatCam* Camera(Vector3 at = {0, 0, -10}) {
    GameObject* go = GameObject::Create("Fat camera");
    go->transform()->set_position(at);
    go->AddComponent<engine::Camera>();
    return go->AddComponent<FatCam>();
  }

  // The main UI's panel with its two texts, hidden as the main UI keeps it.
  GameObject* Panel() {
    GameObject* panel = GameObject::Create("FatCamPanel");
    for (const char* name : {"FatManName", "RankNr"}) {
      GameObject* text = GameObject::Create(name);
      text->transform()->SetParent(panel->transform(), false);
      text->AddComponent<engine::Text>();
    }
    panel->SetActive(false);
    return panel;
  }

  // The name has to be one of the two children made by Panel(), since the result of Find is used
  // without a check.
  static std::string TextOf(GameObject* panel, const char* name) {
    return panel->transform()->Find(name)->gameObject()->GetComponent<engine::Text>()->text();
  }

  LiquidManager* crowd = nullptr;
};

TEST_F(FatCamTest, WithOneDudeItPicksItThreeSecondsAfterLoadAndGlidesAfterIt) {
  GameObject* dude = Dude({4, 2, 0});
  FatCam* cam = Camera();
  StepSeconds(2.9);
  EXPECT_FALSE(cam->target) << "the start-up cooldown";
  // 3.1 s have passed now, which puts the end of the cooldown between 2.9 and 3.1 s.
  StepSeconds(0.2);
  ASSERT_EQ(cam->target.get(), dude);
  // The camera has already glided for some frames since the pick, so the step is measured from
  // where it is, not from the origin. From x = 0 towards 4 the first frame would cover 0.2 and the
  // second 0.05 x 3.8 = 0.19.
  const Vector3 before = cam->transform()->position();
  Step();
  const Vector3 after = cam->transform()->position();
  // 5 % of the remaining way each frame, the camera's own z kept.
  EXPECT_NEAR(after.x, before.x + 0.05f * (4.0f - before.x), 1e-4f);
  EXPECT_NEAR(after.y, before.y + 0.05f * (2.0f - before.y), 1e-4f);
  EXPECT_FLOAT_EQ(after.z, -10.0f);
}

TEST_F(FatCamTest, WithSeveralDudesTheLastOfTheListIsNeverPicked) {
  std::vector<GameObject*> dudes = {Dude({0, 0, 0}), Dude({1, 0, 0})};
  FatCam* cam = Camera();
  Step();
  // With two dudes only index 0 is a candidate, so each repeated pick must give the same one.
  for (int i = 0; i < 20; ++i) {
    cam->GetTarget();
    EXPECT_EQ(cam->target.get(), dudes[0]);
  }
  dudes.push_back(Dude({2, 0, 0}));
  // With three dudes the candidates are indexes 0 and 1. In 200 picks both must turn up and the
  // third never; a single dude, as in the test before, is still picked.
  std::set<GameObject*> picked;
  for (int i = 0; i < 200; ++i) {
    cam->GetTarget();
    picked.insert(cam->target.get());
  }
  EXPECT_EQ(picked, (std::set<GameObject*>{dudes[0], dudes[1]}));
}

TEST_F(FatCamTest, AnEmptyCrowdPostponesThePickToTheNextFrame) {
  FatCam* cam = Camera();
  // Four seconds go beyond the cooldown, so the pick is already due and only lacks a dude. It must
  // follow one frame after the first dude arrives, without another wait.
  StepSeconds(4.0);
  EXPECT_FALSE(cam->target);
  GameObject* late = Dude({0, 0, 0});
  Step();
  EXPECT_EQ(cam->target.get(), late);
}

TEST_F(FatCamTest, SwitchesComeEveryFifteenToTwentyFiveSecondsAndNeverWithinASecond) {
  for (int i = 0; i < 4; ++i) Dude({static_cast<float>(i), 0, 0});
  FatCam* cam = Camera();
  Step();
  struct Case {
    float every, spread, low, high;
  };
  // The wait lies between every - spread and every + spread, but is at least 1 s: 20 and 5 give 15
  // to 25, 0 and 5 would give -5 to 5 and become 1 to 5, and -30 with no spread becomes exactly 1.
  for (const Case c :
       {Case{20, 5, 15, 25}, Case{0, 5, 1, 5}, Case{-30, 0, 1, 1}, Case{2, 3, 1, 5}}) {
    cam->targetEvery = c.every;
    cam->targetEveryRandom = c.spread;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 300; ++i) {
      cam->GetTarget();
      low = std::min(low, cam->durationToNextTargetSwitch);
      high = std::max(high, cam->durationToNextTargetSwitch);
    }
    EXPECT_GE(low, c.low) << c.every << " +- " << c.spread;
    EXPECT_LE(high, c.high) << c.every << " +- " << c.spread;
    // The 300 draws have to cover over 80 % of the range, 8 s of the 10 in the first case. Where
    // low and high are equal the difference is 0, and the bound of -1 lets that pass.
    EXPECT_GT(high - low, c.high > c.low ? (c.high - c.low) * 0.8f : -1.0f) << "spread over it";
  }

  // In play: the next switch comes when its time has passed since the last one.
  cam->targetEvery = 20.0f;
  cam->targetEveryRandom = 5.0f;
  cam->GetTarget();
  // lastTargetTime marks the latest pick. It stays put until 0.1 s before the wait is over and
  // must have moved 0.1 s after it.
  const float last = cam->lastTargetTime;
  const float wait = cam->durationToNextTargetSwitch;
  StepSeconds(wait - 0.1);
  EXPECT_FLOAT_EQ(cam->lastTargetTime, last);
  StepSeconds(0.2);
  EXPECT_GT(cam->lastTargetTime, last);
}

TEST_F(FatCamTest, ThePanelShowsWithTheCameraWithTheDudesNameAndAFreshRankAtEverySwitch) {
  GameObject* panel = Panel();
  GameObject* dude = Dude({0, 0, 0});
  // The second dude is last in the list and so never picked, which leaves the first as the only
  // possible target and makes the expected name certain.
  Dude({1, 0, 0});
  FatCam* cam = Camera();
  Step();
  // The panel is on from the first frame, while the start-up cooldown still runs and there is no
  // target yet.
  EXPECT_TRUE(panel->activeSelf()) << "shown while the camera runs";
  StepSeconds(3.1);
  ASSERT_EQ(cam->target.get(), dude);
  EXPECT_EQ(TextOf(panel, "FatManName"), crowd->GetNameOf(dude));
  // The comparison with GetNameOf would also pass if both sides said Noman, so that name is ruled
  // out separately.
  EXPECT_NE(TextOf(panel, "FatManName"), "Noman");

  std::vector<int> ranks;
  // The target is the same dude in each of the 50 picks, and still the rank has to differ from the
  // one shown before. std::stoi throws if the text does not begin with a number.
  for (int i = 0; i < 50; ++i) {
    cam->GetTarget();
    ranks.push_back(std::stoi(TextOf(panel, "RankNr")));
  }
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    EXPECT_GE(ranks[i], 1);
    EXPECT_LE(ranks[i], 19999);
    if (i > 0) {
      EXPECT_NE(ranks[i], ranks[i - 1]);
    }
  }

  engine::Destroy(cam->gameObject());
  // Destroy takes effect with the frame, unlike DestroyImmediate, so the panel is checked after a
  // Step.
  Step();
  EXPECT_FALSE(panel->activeSelf()) << "hidden again when the camera goes";
}

TEST_F(FatCamTest, ScannerLinesFollowTheirCountOldestFirst) {
  FatCam* cam = Camera();
  Step();
  ASSERT_EQ(cam->lineRenderers.size(), 5u);
  for (const auto& line : cam->lineRenderers) {
    EXPECT_FLOAT_EQ(line->startWidth(), 0.05f);
    EXPECT_EQ(line->transform()->parent(), cam->transform());
  }
  // These are Refs, not plain pointers, so after a line is destroyed its entry turns false and can
  // still be tested.
  const std::vector<engine::Ref<engine::LineRenderer>> first = cam->lineRenderers;

  // Going from 5 to 3 removes from the front: entries 0 and 1 go, and the old entry 2 becomes the
  // first.
  cam->amountOfScannerLines = 3;
  Step();
  ASSERT_EQ(cam->lineRenderers.size(), 3u);
  EXPECT_FALSE(first[0]);
  EXPECT_FALSE(first[1]);
  EXPECT_EQ(cam->lineRenderers[0], first[2]) << "the three youngest stay";

  cam->amountOfScannerLines = 7;
  Step();
  EXPECT_EQ(cam->lineRenderers.size(), 7u);

  // One destroyed from outside leaves the list; the count is made up again.
  engine::DestroyImmediate(cam->lineRenderers[3]->gameObject());
  // A target and a drone give the camera both ends of its lines, so the frames after the loss also
  // draw them.
  GameObject* dude = Dude({0, 0, 0});
  cam->target = dude;
  cam->droneWithCam = GameObject::Create("drone")->AddComponent<RoboDrone>();
  Step();
  Step();
  EXPECT_EQ(cam->lineRenderers.size(), 7u);
  for (const auto& line : cam->lineRenderers) EXPECT_TRUE(line);

  // A count set in code is cut to the limit without an error. The same excess in a level file is
  // refused, as a later test shows.
  cam->amountOfScannerLines = 1000;
  Step();
  EXPECT_EQ(cam->lineRenderers.size(), static_cast<std::size_t>(FatCam::kMaxScannerLines));
}

TEST_F(FatCamTest, FiveLinesEndSeventyTwoDegreesApartOnACircleThatTurnsTenRadiansASecond) {
  GameObject* dude = Dude({3, -1, 0});
  FatCam* cam = Camera();
  // At 1 the end points reach their goal within the frame. A smaller value would make them lag and
  // blur the exact angles checked below.
  cam->lrLerpEndPoint = 1.0f;
  GameObject* drone = GameObject::Create("robo_drone_with_cam");
  drone->transform()->set_position({3, 4, 0});
  drone->AddComponent<RoboDrone>();
  // The camera gets one frame to find the drone by itself; only the target is set by hand.
  Step();
  cam->target = dude;
  // Subtracting the dude's position leaves the point on the circle of radius 1. Since x is the
  // sine and y the cosine, atan2 is given x first, contrary to its usual order.
  auto phases = [&] {
    std::vector<float> out;
    for (const auto& line : cam->lineRenderers) {
      const Vector3 end = line->GetPosition(1) - Vector3(3, -1, 0);
      EXPECT_NEAR(end.magnitude(), 1.0f, 1e-4f);
      EXPECT_EQ(line->GetPosition(0), Vector3(3, 4, 0)) << "from the drone without an eye";
      out.push_back(std::atan2(end.x, end.y));  // (sin, cos) of the phase
    }
    return out;
  };
  Step();
  const std::vector<float> a = phases();
  ASSERT_EQ(a.size(), 5u);
  // Five lines share 360 degrees, 72 each. DeltaAngle is needed because atan2 jumps from 180 to
  // -180: from 150 to -138 is a plain difference of -288, but a turn of 72.
  for (std::size_t i = 1; i < a.size(); ++i)
    EXPECT_NEAR(
        engine::Mathf::DeltaAngle(a[i - 1] * engine::Mathf::Rad2Deg, a[i] * engine::Mathf::Rad2Deg),
        72.0f, 1e-2f);
  const float t0 = engine::Time::realtimeSinceStartup();
  Step(1, 0.01);
  // The turn is computed from the clock the circle runs on. If the clock moves by the 0.01 s
  // stepped, that is 0.1 radians or about 5.7 degrees, well below the 180 from which DeltaAngle
  // could no longer tell the direction.
  const float turned = (engine::Time::realtimeSinceStartup() - t0) * 10.0f;
  const std::vector<float> b = phases();
  EXPECT_NEAR(
      engine::Mathf::DeltaAngle(a[0] * engine::Mathf::Rad2Deg, b[0] * engine::Mathf::Rad2Deg),
      turned * engine::Mathf::Rad2Deg, 1e-2f);
  EXPECT_EQ(drone->GetComponent<RoboDrone>()->targetPos, Vector3(3, 0, 0)) << "1 above the dude";
}

// Flies the drone without a FatCam: targetPos is set by hand, and simple factors make the expected
// forces easy to work out.
class RoboDroneTest : public FatCamTest {
 protected:
  RoboDrone* Drone(Vector3 at, Vector3 target) {
    GameObject* go = GameObject::Create("robo_drone_with_cam");
    go->transform()->set_position(at);
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    body->set_mass(2.0f);
    auto* drone = go->AddComponent<RoboDrone>();
    drone->targetPos = target;
    drone->forceMultiplier = 3.0f;
    drone->forceDistanceMultiplier = 0.5f;
    drone->downwardsForceModifier = 0.25f;
    // Random deviation is off and the chance of emission is 1, so force and particle count are
    // exact. A test that wants chance in play changes these fields before or between its steps.
    drone->useUnexactness = false;
    drone->chanceOfEmittion = 1.0f;
    GameObject* picture = GameObject::Create("Visual");
    picture->transform()->SetParent(go->transform(), false);
    drone->visual = picture;
    GameObject* exhaust = GameObject::Create("Exhaust");
    exhaust->transform()->SetParent(go->transform(), false);
    auto* ps = exhaust->AddComponent<engine::ParticleSystem>();
    // The system must not start by itself, since the particle count is meant to hold only what the
    // drone emits.
    ps->set_playOnAwake(false);
    drone->ps = ps;
    return drone;
  }
};

TEST_F(RoboDroneTest, ADroneBelowItsTargetIsPushedUpWithItsExhaustDownAndNoTilt) {
  RoboDrone* drone = Drone({0, 0, 0}, {0, 4, 0});
  Step();
  // direction (0, 1) x 3, times distance 4 x 0.5, times mass 2.
  EXPECT_NEAR(drone->lastForce.x, 0.0f, 1e-5f);
  EXPECT_NEAR(drone->lastForce.y, 12.0f, 1e-4f);
  // The exhaust points against the push: 180 degrees is straight down for a drone driven up. The
  // flight angle of 90 less 90 is 0, so the picture stays level.
  EXPECT_NEAR(drone->ps->transform()->eulerAngles().z, 180.0f, 1e-3f);
  EXPECT_EQ(drone->ps->particleCount(), 1);
  EXPECT_NEAR(drone->visual->transform()->localEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_GT(drone->body->velocity().y, 0.0f);
}

TEST_F(RoboDroneTest, ItFliesSoftlyDownwardsAndTiltsIntoItsDirectionOfFlight) {
  RoboDrone* down = Drone({0, 4, 0}, {0, 0, 0});
  RoboDrone* right = Drone({10, 0, 0}, {14, 0, 0});
  right->useForceRelToMass = false;
  right->chanceOfEmittion = 0.0f;
  Step();
  // The full force would be 3 x (4 x 0.5) x 2 = 12 downwards; the modifier of 0.25 leaves 3. The
  // drone flying sideways is not softened and, without the mass, gets 3 x 2 = 6.
  EXPECT_NEAR(down->lastForce.y, -12.0f * 0.25f, 1e-4f) << "a sinking force is softened";
  EXPECT_NEAR(right->lastForce.x, 6.0f, 1e-4f) << "without the mass";
  EXPECT_EQ(right->ps->particleCount(), 0);
  // Flight angle 0 - 90 = -90 degrees; the picture turns towards -90 x -0.4 = 36 degrees by a
  // tenth each step.
  const float first = right->visual->transform()->localEulerAngles().z;
  EXPECT_NEAR(first, 3.6f, 0.1f);
  // After n steps the tilt is 36 x (1 - 0.9^n). With 61 steps the rest is about 0.06 degrees, well
  // within the tolerance of 0.5.
  Step(60);
  EXPECT_NEAR(right->visual->transform()->localEulerAngles().z, 36.0f, 0.5f);

  right->useUnexactness = true;
  right->unexactness = {1.0f, 2.0f};
  for (int i = 0; i < 50; ++i) {
    Step();
    const Vector2 f = right->lastForce;
    // Unit direction times distance is simply the remaining way, so the exact force is 1.5 times
    // that way along x. The deviation may add up to 1 on x and 2 on y; the extra 0.1 allows for
    // the body moving between the force and this reading.
    const float expectedX = 3.0f * 0.5f * (14.0f - right->body->position().x);
    EXPECT_LE(std::abs(f.x - expectedX), 1.0f + 0.1f);
    EXPECT_LE(std::abs(f.y), 2.0f + 0.1f);
  }
}

TEST_F(FatCamTest, TheLevelControllerTakesTheScenesFatCameraOrMakesOneFromItsTemplate) {
  Dude({0, 0, 0});
  GameObject* prototype = GameObject::Create("Rig");
  // The inactive prototype keeps its own FatCam from running and out of the search, so the one
  // found below can only be the copy.
  prototype->SetActive(false);
  GameObject* camera = GameObject::Create("Fat camera");
  camera->transform()->SetParent(prototype->transform(), false);
  camera->AddComponent<engine::Camera>();
  camera->AddComponent<FatCam>();

  auto* core = GameObject::Create("Level")->AddComponent<GameCore>();
  core->camOnFattyTemplate = engine::Template(prototype);
  Step();
  ASSERT_TRUE(core->fatCam);
  EXPECT_EQ(core->fatCam->type().name, "FatCam");
  EXPECT_NE(core->fatCam->gameObject(), camera) << "a copy of the template";
  EXPECT_EQ(engine::FindObjectsOfType<FatCam>().size(), 1u);
  // The level and the prototype go, but the copied camera stays behind as the scene's own for the
  // second half.
  engine::DestroyImmediate(core->gameObject());
  engine::DestroyImmediate(prototype);

  auto* second = GameObject::Create("Level")->AddComponent<GameCore>();
  // This template holds no FatCam, so the second controller can only have got its camera from the
  // scene.
  second->camOnFattyTemplate = engine::Template(GameObject::Create("unused"));
  Step();
  EXPECT_EQ(second->fatCam.get(), engine::FindObjectOfType<FatCam>()) << "the one there is";
  EXPECT_EQ(engine::FindObjectsOfType<FatCam>().size(), 1u);
}

TEST_F(FatCamTest, TheTemplateFindsItsDroneAndStartsTheLinesAtItsLeftEye) {
  GameObject* dude = Dude({2, -3, 0});
  GameObject* rig = engine::Instantiate(engine::Template::Named("fat_cam"));
  ASSERT_NE(rig, nullptr);
  FatCam* cam = rig->GetComponentInChildren<FatCam>();
  ASSERT_NE(cam, nullptr);
  Step();
  ASSERT_TRUE(cam->droneWithCam);
  EXPECT_EQ(cam->droneWithCam->gameObject()->name(), "robo_drone_with_cam");
  ASSERT_TRUE(cam->lrStartObject);
  EXPECT_EQ(cam->lrStartObject.get(), cam->droneWithCam->leftEye.get());
  // Eight seconds cover the three of the cooldown and leave about five for the flight.
  StepSeconds(8.0);
  EXPECT_EQ(cam->target.get(), dude);
  // The drone has flown to its place above the dude.
  const Vector3 drone = cam->droneWithCam->transform()->position();
  // The drone is steered by forces and hovers around its place, so closeness is asked for, not
  // equality.
  EXPECT_LT(Vector3::Distance(drone, cam->droneWithCam->targetPos), 1.5f);
  EXPECT_FALSE(cam->droneWithCam->GetComponent<engine::Collider2D>()) << "it touches nothing";
}

TEST_F(FatCamTest, ALevelFileCannotAskForMoreScannerLinesThanTheLimit) {
  const std::string yaml =
      "objects:\n  - components:\n      - {type: FatCam, amountOfScannerLines: 100000}\n";
  // The text is captured by value, because the registered loader outlives this test's local
  // string.
  engine::SceneManager::Register(
      "limits", [yaml] { engine::scenefile::SceneFile::ReadSceneText(yaml, "limits.yaml"); });
  EXPECT_THAT(engine::SceneManager::LoadSceneAsync("limits")->error(),
              ::testing::HasSubstr("FatCam.amountOfScannerLines is 100000, outside its range 0 "
                                   "to 64"));
}

TEST_F(FatCamTest, ItsViewGlitchesAndSwitchesOffWithTheScreen) {
  FatCam* cam = Camera();
  auto* own = cam->gameObject()->AddComponent<RGBAberration>();
  Step();
  // The camera has its own effect component, but it is switched off while no main camera offers
  // values to copy.
  EXPECT_FALSE(own->enabled()) << "no effect on the main camera: none on the view";

  engine::Camera* main = MakeMainCamera();
  auto* screen = main->gameObject()->AddComponent<RGBAberration>();
  // The five values all differ, so a copy into the wrong field would be noticed.
  screen->Aberration = 20.0f;
  screen->Distortion = 0.5f;
  screen->DistortionOffset = 1.2f;
  screen->BrightnessMultiplier = 0.3f;
  screen->Vignette = 40.0f;
  Step();
  EXPECT_TRUE(own->enabled());
  EXPECT_EQ(own->Aberration, 20.0f);
  EXPECT_EQ(own->Distortion, 0.5f);
  EXPECT_EQ(own->DistortionOffset, 1.2f);
  EXPECT_EQ(own->BrightnessMultiplier, 0.3f);
  EXPECT_EQ(own->Vignette, 40.0f);
  // Only the switch is turned off here; the camera's own effect has to follow in the next frame.
  screen->set_enabled(false);
  Step();
  EXPECT_FALSE(own->enabled());
}

// Needs no world, as it reads only the type description. Adding, renaming or moving a reflected
// field of FatCam means changing this list in the same way.
TEST(FatCamTypes, FieldsInDeclarationOrder) {
  std::vector<std::string> names;
  for (const engine::FieldInfo* f : engine::ComponentTypeOf<FatCam>().AllFields())
    names.push_back(f->name);
  const std::vector<std::string> expected = {"target",
                                             "lerp",
                                             "camUI",
                                             "startupCooldown",
                                             "targetEvery",
                                             "targetEveryRandom",
                                             "lastTargetTime",
                                             "durationToNextTargetSwitch",
                                             "offsetOfRoboToFatty",
                                             "droneWithCam",
                                             "tvNoise",
                                             "lineRenderers",
                                             "lrWidth",
                                             "lrMaterial",
                                             "lrColor",
                                             "lrStartObject",
                                             "lrStartOffset",
                                             "lrLerpEndPoint",
                                             "lrOffsetMulTime",
                                             "lrOffsetDistance",
                                             "amountOfScannerLines",
                                             "fatManName",
                                             "fatManRank"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace game
