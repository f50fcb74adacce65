// The party modes in a small arena: the sides of the cursors and of their food, the goals of
// Battle Royal with their pop-ups, the winner declared once, the ship's respawn and C+S, the
// falls of Beach Burger Balls, the spawner that keeps a ball in play and the one-pointer player.

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartyTest.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneManager.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scenefile/SceneFile.h"
#include "game/core/Attractor.h"
#include "game/core/LiquidManager.h"
#include "game/core/LoseObject.h"
#include "game/core/Mine.h"
#include "game/input/PartySides.h"
#include "game/party/BurgerBallsScoreKeeper.h"
#include "game/party/BurgerSpawner.h"
#include "game/party/Player.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using ::testing::ElementsAre;

// The channels hold 255, and the trail and material checks compare with these constants by
// equality. The fireworks test reads 1.0 in its channels instead, so it spells out its own pairs.
const Color kRed(255, 0, 0, 1);
const Color kBlue(0, 0, 255, 1);

// A match is judged here from outside: the banner from the calls recorded in ui->calls, the sides
// from the food and trails of the cursors, which are driven directly through ProcessRawDeltaInput.
// Tests that read core or ui call Level() first. Objects and start positions are set up before the
// first Step, because the modes take over the scene as it stands by then.
class PartyModes : public test::PartyWorld {
 protected:
  // The calls that show something on the banner, in order.
  std::vector<std::string> Banners() const {
    // Matching by prefix keeps the whole recorded text, so one ElementsAre checks wording, number
    // and order together. HideWinner has neither prefix and is counted separately with Count.
    std::vector<std::string> shown;
    for (const std::string& call : ui->calls)
      if (call.starts_with("ShowWinner") || call.starts_with("ShowGenericPopUp"))
        shown.push_back(call);
    return shown;
  }
  // Compares the whole recorded string, so "ShowWinner Red" does not count a call for blue.
  long Count(const std::string& call) const {
    return std::count(ui->calls.begin(), ui->calls.end(), call);
  }
  // Four pads, one cursor each, in the order the manager noticed them.
  std::vector<CustomCursor*> FourPadCursors() {
    // The manager exists before the pads are named, and it gets two frames to notice them and make
    // the cursors.
    MakeManager<MgrMultiCursor, CustomCursor>();
    scripted.SetJoystickNames({"Pad 1", "Pad 2", "Pad 3", "Pad 4"});
    Step(2);
    // This is a snapshot of plain pointers that does not follow later changes of allCursors. A
    // test that plugs or unplugs a device has to read the list again.
    std::vector<CustomCursor*> cursors;
    for (const auto& cursor : CustomCursor::allCursors.get()) cursors.push_back(cursor.get());
    // A fatal assertion needs a function returning void, so this one only records the failure. A
    // caller that indexes the result can stop itself with ASSERT_EQ.
    EXPECT_EQ(cursors.size(), 4u);
    return cursors;
  }
  // The food the cursor drops with button 1 (burger) or 2 (apple) where it stands.
  Attractor* DropFrom(CustomCursor* cursor, bool apple) {
    // The two counters are summed so that one check serves burgers and apples: with 2 burgers and
    // 1 apple before, the sum must be 4 afterwards. A drop held back by a cooldown leaves the sum
    // at 3 and fails.
    const int before = core->burgerCounter + core->appleCounter;
    // The zero movement leaves the cursor where it stands, and exactly one of the two buttons is
    // down, so a call asks for one piece of food.
    cursor->ProcessRawDeltaInput(0.0f, 0.0f, !apple, apple);
    EXPECT_EQ(core->burgerCounter + core->appleCounter, before + 1);
    // New food is the last child of the core's transform. The lookup therefore has to follow the
    // drop directly, before anything else is parented there.
    engine::Transform* newest = core->transform()->GetChild(core->transform()->childCount() - 1);
    return newest->GetComponent<Attractor>();
  }
};

// ---- sides ----------------------------------------------------------------------------------

TEST_F(PartyModes, InBattleRoyalFourCursorsPlayRedBlueRedBlueWithTheirTrailsAndTheirFood) {
  // The cursors are made before the match here, so the Step after Match() has to recolour trails
  // that already exist. The Beach Burger Balls test covers the opposite order.
  Level();
  const std::vector<CustomCursor*> cursors = FourPadCursors();
  ASSERT_EQ(cursors.size(), 4u);
  Spawn(0.0f, -3.0f);
  Match(Ship());
  Step();
  ASSERT_TRUE(PartySides::BattleRoyal());

  for (int i = 0; i < 4; ++i) {
    // The side is the parity of the place in the list: cursors 0 and 2 are red, 1 and 3 blue. On
    // food, onlyD marks blue and onlyR marks red, and exactly one of them must be set.
    const bool blue = i % 2 == 1;
    const Color side = blue ? kBlue : kRed;
    SCOPED_TRACE("cursor " + std::to_string(i));
    EXPECT_EQ(cursors[i]->cursorTrail->startColor(), side);
    // The trail fades out, so its end colour is checked for zero alpha only.
    EXPECT_EQ(cursors[i]->cursorTrail->endColor().a, 0.0f);
    // Burger and apple are dropped with no frame in between. The check inside DropFrom thus also
    // demands that a burger does not hold back the apple that follows it.
    for (const bool apple : {false, true}) {
      Attractor* food = DropFrom(cursors[i], apple);
      ASSERT_NE(food, nullptr);
      EXPECT_EQ(food->onlyD, blue);
      EXPECT_EQ(food->onlyR, !blue);
      ASSERT_TRUE(food->childRenderer) << "tinted in the frame it was dropped";
      EXPECT_EQ(food->childRenderer->material().color(), side);
    }
  }
}

TEST_F(PartyModes, PadsAndLinkerDevicesMixedPlayTheSideOfTheirPlaceWhicheverWayTheListChanges) {
  // Every cursor's trail tells the side its food plays for, by its place in the list of all
  // cursors, whatever kind of device steers it.
  const auto expectTrailsAgreeWithTheFood = [this](const char* when, std::size_t count) {
    SCOPED_TRACE(when);
    // The list is read afresh on each call, because plugging a pad in or out replaces cursors and
    // changes places.
    std::vector<CustomCursor*> cursors;
    for (const auto& cursor : CustomCursor::allCursors.get()) cursors.push_back(cursor.get());
    ASSERT_EQ(cursors.size(), count);
    for (std::size_t i = 0; i < cursors.size(); ++i) {
      SCOPED_TRACE("cursor " + std::to_string(i) + " " + cursors[i]->vantorId);
      const bool blue = i % 2 == 1;
      EXPECT_EQ(cursors[i]->cursorTrail->startColor(), blue ? kBlue : kRed);
      Attractor* food = DropFrom(cursors[i], false);
      ASSERT_NE(food, nullptr);
      EXPECT_EQ(food->onlyD, blue);
      EXPECT_EQ(food->onlyR, !blue);
    }
  };

  Level();
  MakeManager<MgrMultiCursor, CustomCursor>();
  scripted.SetJoystickNames({"Pad 1"});
  // One pad and two linker devices give three cursors in one shared list, and therefore the count
  // of 3 in the first check.
  Report({fakelinker::Device{"A"}, fakelinker::Device{"B"}});
  Step(2);
  Spawn(0.0f, -3.0f);
  Match(Ship());
  Step();
  expectTrailsAgreeWithTheFood("a pad and two exercise controllers when the match starts", 3);

  // A pad plugged in during the match rebuilds the pads' cursors behind the controllers': the
  // controllers move up the list and change sides with it.
  scripted.SetJoystickNames({"Pad 1", "Pad 2"});
  StepSeconds(0.5);  // past every cursor's burger cooldown
  expectTrailsAgreeWithTheFood("a second pad plugged in", 4);
  // Controller A now has place 0, an even one, so the check above has just required a red trail
  // and red food of it.
  EXPECT_EQ(CustomCursor::allCursors.get()[0]->vantorId, "A");

  // The unplugged pad leaves an empty name in its slot. An empty name must not count as a pad, so
  // three cursors remain.
  scripted.SetJoystickNames({"Pad 1", ""});
  StepSeconds(0.5);
  expectTrailsAgreeWithTheFood("the second pad unplugged", 3);
}

TEST_F(PartyModes, ARedCursorsBurgerPullsTheRedCrowdAndLeavesTheBlueOneBe) {
  Level();
  const std::vector<CustomCursor*> cursors = FourPadCursors();
  // Spawn point and ship are thirty units below the dudes and the burger, which keeps the ship out
  // of what is measured.
  Spawn(0.0f, -30.0f);
  Match(Ship({0.0f, -30.0f, 0.0f}));
  GameObject* red = engine::Instantiate(Content("fat_dude_red"));
  GameObject* blue = engine::Instantiate(Content("fat_dude_blue"));
  // The dudes mirror each other about y = 0. A burger at (1, 0) is the same distance from both,
  // the square root of 3 x 3 + 1 x 1, about 3.16, so only the side can explain a difference in
  // their movement.
  red->transform()->set_position({-2.0f, 1.0f, 0.0f});
  blue->transform()->set_position({-2.0f, -1.0f, 0.0f});
  // This test does not hand the dudes over with AddFatDude. They are in the scene before the
  // manager's first Step.
  GameObject::Create("Crowd")->AddComponent<LiquidManager>();
  Step();
  ASSERT_EQ(red->tag(), "FatDude_R");
  ASSERT_EQ(blue->tag(), "FatDude_D");

  // Place 2 is even, hence a red cursor. It is moved first because the food drops where the cursor
  // stands.
  cursors[2]->transform()->set_position({1.0f, 0.0f, 0.0f});
  Attractor* burger = DropFrom(cursors[2], false);
  // A kinematic body is not moved by gravity or contacts, so the burger stays the fixed point
  // towards which the red dude is pulled for 25 steps.
  burger->GetComponent<engine::Rigidbody2D>()->set_isKinematic(true);
  Step(25);
  EXPECT_GT(red->transform()->position().x, -1.5f) << "pulled towards its side's burger";
  EXPECT_NEAR(blue->transform()->position().x, -2.0f, 0.01f) << "the other side is left alone";
}

// No cursor manager is made, so the food comes from the mouse path of the level itself. With both
// onlyD and onlyR false it attracts either crowd.
TEST_F(PartyModes, WithTheMouseAloneOnePlayerPullsBothCrowds) {
  Level();
  Spawn(0.0f, -30.0f);
  Match(Ship({0.0f, -30.0f, 0.0f}));
  GameObject* red = engine::Instantiate(Content("fat_dude_red"));
  GameObject* blue = engine::Instantiate(Content("fat_dude_blue"));
  red->transform()->set_position({-2.0f, 1.0f, 0.0f});
  blue->transform()->set_position({-2.0f, -1.0f, 0.0f});
  GameObject::Create("Crowd")->AddComponent<LiquidManager>();
  Step();
  // The middle of the 800x600 screen is the camera's centre; past the first cooldown.
  scripted.SetMousePosition({400.0f, 300.0f});
  scripted.SetMouseButton(0, true);
  StepSeconds(0.3);
  scripted.SetMouseButton(0, false);
  // Holding the button for 0.3 s may drop more than one burger, so only a minimum is asked for and
  // the loop below handles whatever number there is.
  ASSERT_GE(core->burgerCounter, 1);
  for (Attractor* food : core->gameObject()->GetComponentsInChildren<Attractor>(true)) {
    EXPECT_FALSE(food->onlyD);
    EXPECT_FALSE(food->onlyR);
    food->GetComponent<engine::Rigidbody2D>()->set_isKinematic(true);
  }
  Step(25);
  // Each dude has to come at least 0.1 closer from its start at x = -2.
  EXPECT_GT(red->transform()->position().x, -1.9f);
  EXPECT_GT(blue->transform()->position().x, -1.9f);
}

TEST_F(PartyModes, BeachBurgerBallsColoursTheTrailsButLeavesTheFoodForEveryone) {
  Level();
  auto* ball = GameObject::Create("Ball");
  // Without gravity the ball rests at the origin, above the fall line at y = -2, so the match
  // stays open while the cursors are checked.
  ball->AddComponent<engine::Rigidbody2D>()->set_gravityScale(0.0f);
  ball->AddComponent<BurgerBallsScoreKeeper>();
  Step();
  ASSERT_TRUE(PartySides::AnyPartyMode());
  ASSERT_FALSE(PartySides::BattleRoyal());
  // Made after the mode started: the manager gives them their side's trail at once.
  const std::vector<CustomCursor*> cursors = FourPadCursors();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("cursor " + std::to_string(i));
    EXPECT_EQ(cursors[i]->cursorTrail->startColor(), i % 2 == 1 ? kBlue : kRed);
    Attractor* food = DropFrom(cursors[i], false);
    EXPECT_FALSE(food->onlyD);
    EXPECT_FALSE(food->onlyR);
  }
}

// ---- Battle Royal goals ---------------------------------------------------------------------

TEST_F(PartyModes, GoalsCountForTheirSideRespawnTheShipAndPopUpTheScoreUntilTheWinningOne) {
  Level();
  engine::Text* blueText = ScoreText("Score_D");
  engine::Text* redText = ScoreText("Score_R");
  Spawn(4.0f, -3.0f);
  GameObject* ship = Ship({-6.0f, 2.0f, 0.5f});
  // The crate stands for the resettable objects. It has to be at (1, 1, 0) before the first Step,
  // since that is the place each goal must bring it back to.
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->set_position({1.0f, 1.0f, 0.0f});
  ModBattleRoyal* match = Match(ship, 5);
  match->resetUponWin = {crate};
  // The two hazards score for opposite sides: WinTrigger on the mine adds to scoreR, LoseTrigger
  // on the other adds to scoreD.
  Mine* mine = GameObject::Create("Mine")->AddComponent<Mine>();
  LoseObject* hazard = GameObject::Create("Money")->AddComponent<LoseObject>();
  Step();
  ASSERT_EQ(core->BattleRoyal(), static_cast<BattleRoyalMode*>(match));
  // Starting red at 3 of 5 makes two red goals enough for both cases: 3 to 4 gives a pop-up, 4 to
  // 5 wins.
  match->scoreR = 3;

  // Position and rotation are both disturbed before a goal; otherwise expectPutBack would pass on
  // objects that the goal never touched.
  const auto moveAway = [&] {
    ship->transform()->set_position({-9.0f, 5.0f, 0.5f});
    ship->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    crate->transform()->set_position({7.0f, 7.0f, 0.0f});
  };
  const auto expectPutBack = [&](const char* after) {
    // The ship appears 0.53 above the spawn point and keeps its own z: a spawn at (4, -3) and a
    // ship made at z 0.5 give (4, -2.47, 0.5).
    EXPECT_EQ(ship->transform()->position(), Vector3(4.0f, -3.0f + 0.53f, 0.5f)) << after;
    EXPECT_EQ(ship->transform()->localRotation(), engine::Quaternion::identity) << after;
    EXPECT_EQ(crate->transform()->position(), Vector3(1.0f, 1.0f, 0.0f)) << after;
  };

  moveAway();
  hazard->LoseTrigger();
  EXPECT_EQ(match->scoreD, 1);
  expectPutBack("a goal for blue");
  moveAway();
  mine->WinTrigger();
  EXPECT_EQ(match->scoreR, 4);
  expectPutBack("a goal for red");
  EXPECT_FALSE(mine->destroyTriggered) << "a Battle Royal mine keeps scoring";
  EXPECT_FALSE(hazard->destroyTriggered) << "and so does its hazard";
  EXPECT_FALSE(core->hasWon);
  Step();
  // The two texts are built differently: blue's has a line break before "5 to win!", red's a
  // space. The comparison is character by character, so a change of either text has to be made
  // here too.
  EXPECT_THAT(Banners(), ElementsAre("ShowGenericPopUp Blue scored!\n Now 1;\n5 to win!",
                                     "ShowGenericPopUp Red scored!\n Now 4; 5 to win!"));
  EXPECT_EQ(blueText->text(), "1");
  EXPECT_EQ(redText->text(), "4");

  // The fifth goal: no pop-up, and the next frame declares red the winner.
  moveAway();
  mine->WinTrigger();
  EXPECT_EQ(match->scoreR, 5);
  expectPutBack("the winning goal");
  // Still the two earlier pop-ups: the winning goal itself has put nothing on the banner before
  // the next Step.
  EXPECT_EQ(Banners().size(), 2u);
  Step();
  EXPECT_EQ(Count("ShowWinner Red"), 1);
  EXPECT_EQ(redText->text(), "5");

  // The match is over: a late goal counts nothing and shows nothing.
  hazard->LoseTrigger();
  mine->WinTrigger();
  StepSeconds(3.2);
  EXPECT_EQ(match->scoreD, 1);
  EXPECT_EQ(match->scoreR, 5);
  EXPECT_THAT(Banners(),
              ElementsAre("ShowGenericPopUp Blue scored!\n Now 1;\n5 to win!",
                          "ShowGenericPopUp Red scored!\n Now 4; 5 to win!", "ShowWinner Red"));
  EXPECT_EQ(Count("HideWinner"), 1) << "the banner goes after three seconds";
}

TEST_F(PartyModes, BothSidesAtTheWinningScoreInOneFrameDeclareBlueOnly) {
  Level();
  Spawn(0.0f, 0.0f);
  ModBattleRoyal* match = Match(Ship(), 2);
  Step();
  // The scores are written straight into the fields after the first Step. No goal is triggered, so
  // no pop-up can mix with the winner's banner.
  match->scoreD = 2;
  match->scoreR = 2;
  // Ten frames, not one, show that the tie is settled for good: red is not declared in a later
  // frame and blue not a second time.
  Step(10);
  EXPECT_THAT(Banners(), ElementsAre("ShowWinner Blue"));
  EXPECT_TRUE(match->WinnerDeclared());
}

TEST_F(PartyModes, CAndSRespawnTheShipAndResetTheResettablesWithoutTouchingTheScores) {
  Level();
  Spawn(-2.0f, 1.0f);
  GameObject* ship = Ship({0.0f, 0.0f, 0.0f});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->set_position({3.0f, 3.0f, 0.0f});
  ModBattleRoyal* match = Match(ship);
  // The same ball is listed twice on purpose of the check below: two entries must still give a
  // single recorded start position.
  match->resetUponWin = {ball, ball};
  Step();
  ASSERT_EQ(match->resetablesStartPos.size(), 1u) << "one start per object";
  match->scoreD = 2;
  match->scoreR = 3;
  ship->transform()->set_position({8.0f, 8.0f, 0.0f});
  ball->transform()->set_position({-7.0f, 0.0f, 0.0f});

  scripted.TapKey(engine::KeyCode::C);
  // Two frames let the single tap pass, so that the C tapped next belongs to a new attempt.
  Step(2);
  EXPECT_EQ(ship->transform()->position().x, 8.0f) << "C alone does nothing";
  ship->GetComponent<engine::Rigidbody2D>()->set_velocity({5.0f, 1.0f});
  scripted.TapKey(engine::KeyCode::C);
  // Both keys are tapped before one Step, so the same frame sees C and S together.
  scripted.TapKey(engine::KeyCode::S);
  Step();
  EXPECT_NEAR(ship->transform()->position().x, -2.0f, 1e-4f);
  // The spawn point's y of 1 plus the 0.53 by which the ship is lifted. The velocity given above
  // must be gone as well, or the ship would drift off its spawn.
  EXPECT_NEAR(ship->transform()->position().y, 1.53f, 1e-4f);
  EXPECT_EQ(ship->GetComponent<engine::Rigidbody2D>()->velocity(), engine::Vector2(0.0f, 0.0f));
  EXPECT_EQ(ball->transform()->position(), Vector3(3.0f, 3.0f, 0.0f));
  EXPECT_EQ(match->scoreD, 2);
  EXPECT_EQ(match->scoreR, 3);
  EXPECT_TRUE(Banners().empty());
}

TEST_F(PartyModes, EverySpawnPointIsDrawnAndTheShipSometimesHangsThereWithFireworksInASideColour) {
  Level();
  core->templateFireworks = Content("fireworks");
  for (const float x : {-5.0f, 0.0f, 5.0f}) Spawn(x, 0.0f);
  GameObject* ship = Ship();
  ModBattleRoyal* match = Match(ship);
  Step();
  ASSERT_EQ(match->allSpawns.size(), 3u) << "the tagged spawn points";

  std::set<float> places;
  std::set<bool> hanging;
  std::set<std::pair<float, float>> colours;
  // If the three points are equally likely, 60 draws miss one of them with a chance of about 3 x
  // (2/3)^60, less than one in a billion, so the exact sets below can be demanded without fixing
  // the random seed.
  for (int i = 0; i < 60; ++i) {
    // The spin is set anew in each round, so the zero read afterwards is the work of that very
    // respawn.
    ship->GetComponent<engine::Rigidbody2D>()->set_angularVelocity(30.0f);
    match->SpawnShipRandom();
    places.insert(ship->transform()->position().x);
    hanging.insert(ship->GetComponent<engine::Rigidbody2D>()->isKinematic());
    EXPECT_EQ(ship->GetComponent<engine::Rigidbody2D>()->angularVelocity(), 0.0f);
  }
  EXPECT_EQ(places, (std::set<float>{-5.0f, 0.0f, 5.0f}));
  EXPECT_EQ(hanging, (std::set<bool>{false, true}));
  for (engine::ParticleSystem* fireworks : engine::FindObjectsOfType<engine::ParticleSystem>()) {
    EXPECT_FALSE(fireworks->loop());
    colours.insert({fireworks->startColor().r, fireworks->startColor().b});
  }
  // Equality of the sets asks for both colours and rejects a third: (1, 0) is red and (0, 1) is
  // blue, as pairs of the red and blue channels.
  EXPECT_EQ(colours, (std::set<std::pair<float, float>>{{1.0f, 0.0f}, {0.0f, 1.0f}}));
}

TEST_F(PartyModes, AWinScoreOutsideItsRangeIsLoggedAndBounded) {
  Level();
  Spawn(0.0f, 0.0f);
  struct Case {
    int given;
    int played;
  };
  // The played score is kept from 1 to 99: 0 and -4 become 1, 1000 becomes 99, and 7 passes
  // unchanged.
  for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{1000, 99}, Case{7, 7}}) {
    // A new capture for each case keeps the warning of an earlier one from satisfying the check.
    engine::LogCapture log;
    ModBattleRoyal* match = Match(Ship(), c.given);
    GameObject* ball = GameObject::Create("Ball");
    auto* keeper = ball->AddComponent<BurgerBallsScoreKeeper>();
    keeper->winScore = c.given;
    Step();
    EXPECT_EQ(match->winScore, c.played) << c.given;
    EXPECT_EQ(keeper->winScore, c.played) << c.given;
    // The warning is compared with whether the value had to change, so the 7 also proves that a
    // score within the range logs nothing.
    EXPECT_EQ(log.ContainsFragment(engine::LogLevel::Warning,
                                   "winScore " + std::to_string(c.given) + " is outside"),
              c.given != c.played)
        << c.given;
    // Both modes are removed at once, so the next case does not run beside the match of this one.
    engine::DestroyImmediate(match->gameObject());
    engine::DestroyImmediate(ball);
  }
}

// The same limits are handled differently by origin: a value set in code is bounded with a
// warning, while a value in a scene file makes the load fail with an error.
TEST_F(PartyModes, AScenesWinScoreOutsideItsRangeIsRefusedWithTheFieldNamed) {
  struct Case {
    const char* component;
    const char* field;
  };
  for (const Case c : {Case{"ModBattleRoyal", "winScore: 0"}, Case{"ModBattleRoyal", "scoreR: -3"},
                       Case{"BurgerBallsScoreKeeper", "winScore: 100"}}) {
    const std::string yaml = std::string("objects:\n  - components:\n      - {type: ") +
                             c.component + ", " + c.field + "}\n";
    // Component and field make the scene name unique, so each case registers its own scene.
    const std::string scene = std::string("party_limits_") + c.component + c.field;
    // The text is captured by value because the registered function outlives this round of the
    // loop.
    engine::SceneManager::Register(
        scene, [yaml] { engine::scenefile::SceneFile::ReadSceneText(yaml, "limits.yaml"); });
    // Takes the characters before the colon: in "winScore: 0" it stands at index 8, which leaves
    // "winScore", and the error must contain "ModBattleRoyal.winScore is".
    const std::string name(c.field, std::string_view(c.field).find(':'));
    EXPECT_THAT(engine::SceneManager::LoadSceneAsync(scene)->error(),
                ::testing::HasSubstr(std::string(c.component) + "." + name + " is"))
        << c.field;
  }
}

// ---- Beach Burger Balls -----------------------------------------------------------------------

TEST_F(PartyModes, TheSideOppositeToTheBallsFallScoresAndTheBallIsServedAgain) {
  struct Case {
    float x, y;
    int left, right;
  };
  // A fall right of the middle counts for scoreLeft, which is blue, and any other fall for
  // scoreRight, which is red. The pairs at x 0 and 0.01 pin the border between the sides.
  const Case cases[] = {
      {0.0f, -2.5f, 0, 1},   // at the middle: red
      {0.01f, -2.5f, 1, 0},  // just right of it: blue
      {-6.0f, -9.0f, 0, 1}, {6.0f, -2.1f, 1, 0},
      {3.0f, -2.0f, 0, 0},  // not below -2: still on the stage
  };
  Level();
  for (const Case& c : cases) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->set_position({c.x, c.y, 0.4f});
    auto* body = ball->AddComponent<engine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    // Upwards, so that the step before the check moves it no closer to a fall or a side.
    body->set_velocity({0.0f, 3.0f});
    auto* keeper = ball->AddComponent<BurgerBallsScoreKeeper>();
    // With five goals needed, a single fall cannot end the match, so the banner list must still be
    // empty after all the cases.
    keeper->winScore = 5;
    Step();
    SCOPED_TRACE("x " + std::to_string(c.x) + " y " + std::to_string(c.y));
    EXPECT_EQ(keeper->scoreLeft, c.left);
    EXPECT_EQ(keeper->scoreRight, c.right);
    // Only a scored ball is served again, to the middle at height 1.6 with its own z of 0.4 and no
    // speed. The ball of the last case stays in play and is not checked.
    if (c.left + c.right > 0) {
      EXPECT_EQ(ball->transform()->position(), Vector3(0.0f, 1.6f, 0.4f));
      EXPECT_EQ(body->velocity(), engine::Vector2(0.0f, 0.0f));
    }
    engine::DestroyImmediate(ball);
  }
  EXPECT_TRUE(Banners().empty());
}

TEST_F(PartyModes, WithOneGoalToWinTheFirstFallEndsTheMatchWithTheScorersBannerOnce) {
  for (const bool right : {false, true}) {
    SCOPED_TRACE(right ? "fell on the right" : "fell on the left");
    Level();
    engine::Text* blueText = ScoreText("Score_D");
    engine::Text* redText = ScoreText("Score_R");
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<engine::Rigidbody2D>()->set_gravityScale(0.0f);
    // winScore is left at its default here, and a single fall has to be enough to win with it.
    auto* keeper = ball->AddComponent<BurgerBallsScoreKeeper>();
    Step();
    EXPECT_EQ(blueText->text(), "0");
    EXPECT_EQ(redText->text(), "0");
    ball->transform()->set_position({right ? 4.0f : -4.0f, -3.0f, 0.0f});
    Step(2);
    // It falls again under the banner: no second declaration, no change of score.
    ball->transform()->set_position({right ? -4.0f : 4.0f, -3.0f, 0.0f});
    StepSeconds(3.2);
    EXPECT_THAT(Banners(), ElementsAre(right ? "ShowWinner Blue" : "ShowWinner Red"));
    EXPECT_EQ(Count("HideWinner"), 1);
    // The second fall is on the other side, so if it counted, the sum would be 2 and the other
    // text would change.
    EXPECT_EQ(keeper->scoreLeft + keeper->scoreRight, 1);
    EXPECT_EQ(blueText->text(), right ? "1" : "0");
    EXPECT_EQ(redText->text(), right ? "0" : "1");
    // The second round calls Level() and ScoreText() again. Removing the objects of the first
    // round keeps its banner calls and score texts out of the second.
    for (GameObject* go : {ball, blueText->gameObject(), redText->gameObject(), core->gameObject(),
                           ui->gameObject()})
      engine::DestroyImmediate(go);
  }
}

TEST_F(PartyModes, TheSpawnerKeepsOneBallInPlay) {
  auto* spawner = GameObject::Create("Spawner")->AddComponent<BurgerSpawner>();
  spawner->transform()->set_position({1.0f, 2.0f, 3.0f});
  spawner->BurgerTemplate =
      engine::Template(engine::Templates::BuildInStore([] { return GameObject::Create("Ball"); }));
  spawner->zValue = -4.0f;
  engine::LogCapture log;
  Step();
  ASSERT_TRUE(spawner->burger);
  GameObject* first = spawner->burger.get();
  // x and y come from the spawner, while z is replaced by zValue: (1, 2, 3) gives (1, 2, -4).
  EXPECT_EQ(first->transform()->position(), Vector3(1.0f, 2.0f, -4.0f));
  EXPECT_EQ(spawner->counter, 1);
  Step(3);
  // The counter is 1 in the frame of the spawn and grows by one each frame the ball lives, so
  // three more frames give 4.
  EXPECT_EQ(spawner->counter, 4);
  EXPECT_EQ(spawner->burger.get(), first);

  engine::DestroyImmediate(first);
  Step();
  ASSERT_TRUE(spawner->burger) << "replaced in the next frame";
  EXPECT_EQ(spawner->counter, 1);
  // The loss is noticed in the next frame: the 4 reached by the old ball is logged, and the new
  // ball starts again at 1.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Spawned 4"));
  EXPECT_EQ(engine::FindObjectsOfType<BurgerSpawner>().size(), 1u);
}

TEST_F(PartyModes, APlayerDropsABurgerUnderThePointerOncePerSpawnRate) {
  auto* player = GameObject::Create("Player")->AddComponent<Player>();
  player->attractorTemplate = Content("burger");
  Step();
  scripted.SetMousePosition({400.0f, 300.0f});
  scripted.SetMouseButton(0, true);
  // 2.5 s held: at once, then after 1 s and 2 s.
  StepSeconds(2.5);
  scripted.SetMouseButton(0, false);
  // This player works without a GameCore in the test, and its burgers become children of the
  // player itself.
  std::vector<Attractor*> burgers = player->GetComponentsInChildren<Attractor>(true);
  ASSERT_EQ(burgers.size(), 3u);
  for (Attractor* burger : burgers) {
    EXPECT_EQ(burger->gameObject()->name(), "AttractorByClick");
    EXPECT_EQ(burger->transform()->parent(), player->transform());
  }
  // With an empty template there is nothing to copy, and the call returns null instead of an
  // object.
  player->attractorTemplate = engine::Template();
  EXPECT_EQ(player->CreateAttractorByPos({0.0f, 0.0f, 0.0f}), nullptr);
}

}  // namespace
}  // namespace game
