// What both cursor pairs do alike (the platform layer's Vantor.CustomCursor and
// Vantor.MgrMultiCursor, the game's CustomCursor and MgrMultiCursor): the movement figures of a
// gamepad and of a Vantor device, the mouse, the edges of the view, and the manager's cursors,
// colours, gamepad listing and mode switch.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CursorTest.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Cursor.h"

namespace game {
namespace {

using engine::Color;
using engine::LogLevel;
using engine::Vector3;
using fakelinker::Device;

// Runs the whole suite once per pair. The class each test becomes derives from a base that depends
// on the pair, so the test bodies have to reach the fixture through this-> and TestFixture::, and
// call its templates as this->template.
template <class Pair>
class CursorPairs : public test::CursorWorld {
 protected:
  using Cursor = typename Pair::Cursor;
  using Manager = typename Pair::Manager;

  void SetUp() override {
    // The base comes first: it brings up the runtime and the main camera, which the level object
    // made below needs to exist.
    CursorWorld::SetUp();
    // The game's cursors clamp and drop food only with a level controller.
    if constexpr (Pair::kGame) engine::GameObject::Create("Level")->AddComponent<GameCore>();
  }

  // Hides the base's template of the same name and fills in the pair's two types. The
  // CursorWorld:: prefix is needed, since the bare name would find this function itself.
  Manager* MakeManager() { return CursorWorld::MakeManager<Manager, Cursor>(); }
  // Hands out the registry by reference, so a test asks again after a Step instead of keeping a
  // copy. The tests rely on its order: the cursor made first is at index 0.
  static const std::vector<engine::Ref<Cursor>>& All() { return Cursor::allCursors.get(); }
  // Looks an id up without adding it, and gives nullptr when no cursor holds it, so a test can
  // check for absence too.
  static Cursor* Registered(const std::string& id) {
    const auto& byId = Cursor::allCursorsDict.get();
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second.get();
  }
};

using Pairs = ::testing::Types<test::PlatformPair, test::GamePair>;
// GoogleTest asks this for a name per type, which gives CursorPairs/Platform and CursorPairs/Game
// in place of bare numbers. The index it passes is not needed.
class PairNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return T::kGame ? "Game" : "Platform";
  }
};
TYPED_TEST_SUITE(CursorPairs, Pairs, PairNames);

// The step is 0.1 times the sine of the squared deflection, with the stick's sign kept. Half a
// stick gives 0.1 * sin(0.25) = 0.0247 and a full one 0.0841, so half the deflection yields under
// a third of the speed.
TYPED_TEST(CursorPairs, AGamepadStickMovesItsCursorAlongAGentleCurve) {
  auto* cursor = this->template LoneCursor<typename TestFixture::Cursor>();
  cursor->SetAsController(0);
  struct Case {
    float x, y;    // the stick, as the engine reports it (y up)
    float dx, dy;  // the cursor's step per frame
  };
  const Case cases[] = {
      {1.0f, 0.0f, 0.1f * std::sin(1.0f), 0.0f},    {0.5f, 0.0f, 0.1f * std::sin(0.25f), 0.0f},
      {-1.0f, 0.0f, -0.1f * std::sin(1.0f), 0.0f},  {0.0f, 1.0f, 0.0f, 0.1f * std::sin(1.0f)},
      {0.0f, -0.5f, 0.0f, -0.1f * std::sin(0.25f)},
  };
  for (const Case& c : cases) {
    // Back to the origin before each case, so that the position after one frame is the step itself
    // and not a sum over the cases.
    cursor->transform()->set_position({0.0f, 0.0f, 0.0f});
    // Controller indices count from 0 and the axis names from 1: the cursor set to controller 0
    // reads Joystick1.
    this->scripted.SetAxis("Joystick1 X", c.x);
    this->scripted.SetAxis("Joystick1 Y", c.y);
    this->Step();
    EXPECT_NEAR(this->At(cursor).x, c.dx, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(this->At(cursor).y, c.dy, 1e-5f) << c.x << "," << c.y;
  }
  // Pins the expected values as plain numbers, apart from the cursor, so a reader can see the size
  // of a step.
  EXPECT_NEAR(0.1f * std::sin(1.0f), 0.0841f, 1e-4f);
  EXPECT_NEAR(0.1f * std::sin(0.25f), 0.0247f, 1e-4f);

  // The fourth pad is the last one a cursor reads.
  cursor->transform()->set_position({0.0f, 0.0f, 0.0f});
  // Controller 4 would read this axis, and a full stick would move the cursor by 0.0841 if it did.
  // Joystick1 Y was left at -0.5 by the last case, so staying put also shows that the cursor has
  // let go of its former pad.
  this->scripted.SetAxis("Joystick5 X", 1.0f);
  cursor->SetAsController(4);
  this->Step();
  EXPECT_EQ(this->At(cursor), Vector3(0, 0, 0));
}

// The step is 0.1 times the distance from 0.5, straight and without the stick's curve. The
// device's y runs downwards, so its sign turns: a y of 1 moves the cursor by -0.05, a y of 0 by
// +0.05.
TYPED_TEST(CursorPairs, AVantorDeviceMovesItsCursorAboutItsRestAtAHalf) {
  // Reported before the cursor is made, because the device's inputs exist only from the next frame
  // on. The Step inside LoneCursor is that frame.
  this->Report({Device{"7", 0.5f, 0.5f}});
  auto* cursor = this->template LoneCursor<typename TestFixture::Cursor>();
  cursor->vantorId = "7";
  struct Case {
    float xRel, yRel, dx, dy;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.0f, 0.0f},
      {1.0f, 0.5f, 0.05f, 0.0f},
      {0.5f, 1.0f, 0.0f, -0.05f},
      {0.0f, 0.0f, -0.05f, 0.05f},
  };
  for (const Case& c : cases) {
    // Starting away from the origin tells a relative step from an absolute placement: at rest the
    // cursor has to stay at (1, 1).
    cursor->transform()->set_position({1.0f, 1.0f, 0.0f});
    this->Report({Device{"7", c.xRel, c.yRel}});
    this->Step();
    EXPECT_NEAR(this->At(cursor).x, 1.0f + c.dx, 1e-5f) << c.xRel << "," << c.yRel;
    EXPECT_NEAR(this->At(cursor).y, 1.0f + c.dy, 1e-5f) << c.xRel << "," << c.yRel;
  }
}

// The allowed area is as large as the view but moved by a hundredth of its width to the left and a
// seventieth of its height up. In numbers, x runs from -6.8 to 6.533 and y from -4.857 to 5.143.
TYPED_TEST(CursorPairs, ACursorStaysWithinTheViewShiftedLeftAndUp) {
  auto* cursor = this->template LoneCursor<typename TestFixture::Cursor>();
  cursor->SetAsController(0);
  // The height is twice the camera's orthographicSize of 5, and the width follows from the 800 by
  // 600 screen: 13.333 units.
  const float h = 10.0f, w = 10.0f * 800.0f / 600.0f;
  struct Case {
    float x, y;  // where the cursor is pushed from, by a full stick
    float stickX, stickY;
    float expectX, expectY;
  };
  const Case cases[] = {
      {50.0f, 0.0f, 1.0f, 0.0f, w / 2 - w / 100, 0.0f},
      {0.0f, 50.0f, 0.0f, 1.0f, 0.0f, h / 2 + h / 70},
      {-50.0f, 0.0f, -1.0f, 0.0f, -w / 2 - w / 100, 0.0f},
      {0.0f, -50.0f, 0.0f, -1.0f, 0.0f, -h / 2 + h / 70},
  };
  for (const Case& c : cases) {
    // Far outside the view with the stick still pushing outwards, so the limit has to hold after
    // the frame's movement. The other axis stays at 0, which shows that the two are limited
    // separately.
    cursor->transform()->set_position({c.x, c.y, 0.0f});
    this->scripted.SetAxis("Joystick1 X", c.stickX);
    this->scripted.SetAxis("Joystick1 Y", c.stickY);
    this->Step();
    EXPECT_NEAR(this->At(cursor).x, c.expectX, 1e-4f);
    EXPECT_NEAR(this->At(cursor).y, c.expectY, 1e-4f);
  }
}

TYPED_TEST(CursorPairs, AMouseCursorSitsAtThePointerAndHidesTheSystemOne) {
  auto* cursor = this->template LoneCursor<typename TestFixture::Cursor>(false);
  EXPECT_FALSE(engine::Cursor::visible());
  // The distance from the camera. The camera stands at z = -10, so 10 puts the cursor on the plane
  // z = 0.
  cursor->z = 10.0f;
  // The middle of the 800 by 600 screen, which the camera at the origin maps to world (0, 0).
  this->scripted.SetMousePosition({400.0f, 300.0f});
  this->Step();
  EXPECT_NEAR(this->At(cursor).x, 0.0f, 0.02f);
  EXPECT_NEAR(this->At(cursor).y, 0.0f, 0.02f);
  this->scripted.SetMousePosition({800.0f, 600.0f});
  this->Step();
  // The screen corner is at x = 6.667, while the limit for a pad's cursor would be 6.533. The
  // tolerance of 0.05 is narrow enough to tell them apart.
  EXPECT_NEAR(this->At(cursor).x, 10.0f * 800.0f / 600.0f / 2.0f, 0.05f) << "no clamping";
  EXPECT_NEAR(this->At(cursor).y, 5.0f, 0.05f);
  EXPECT_NEAR(this->At(cursor).z, 0.0f, 1e-4f) << "z units in front of the camera";
}

TYPED_TEST(CursorPairs, OneVantorDeviceStartsNothingTwoStartVantorMode) {
  auto* manager = this->MakeManager();
  engine::GameObject* arrow = engine::GameObject::Create("Arrow");
  engine::GameObject* wheel = engine::GameObject::Create("Wheel");
  manager->mainCursorArrow = arrow;
  manager->mainCursorSteeringWheel = wheel;
  this->Report({Device{"A"}});
  // More frames than the mode needs to start, so a late start on a single device would show here.
  this->Step(3);
  EXPECT_TRUE(this->All().empty());
  EXPECT_FALSE(manager->isVantorActiv);
  EXPECT_TRUE(arrow->activeSelf());

  // The pad comes and goes before the second device is reported. Its cursor is gone from the
  // registry by then but remains counted in the manager's own list further down.
  this->scripted.SetJoystickNames({"Pad"});
  this->Step();
  EXPECT_TRUE(engine::Cursor::visible()) << "the mouse still plays beside a pad";
  this->scripted.SetJoystickNames({});
  this->Step();

  this->Report({Device{"A"}, Device{"B"}});
  this->Step();  // the linker client makes B's inputs
  this->Step();  // the manager sees two devices
  // Registry and list differ here: the registry holds the two live cursors, A and B, while the
  // manager's list also has the pad's former one, which puts B at index 2.
  ASSERT_EQ(this->All().size(), 2u);
  EXPECT_TRUE(manager->isVantorActiv);
  EXPECT_FALSE(engine::Cursor::visible()) << "in Vantor mode the mouse does not play";
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_TRUE(wheel->activeSelf()) << "showSteeringWheelCursorAndTrail is on";
  EXPECT_EQ(this->All()[0]->vantorId, "A");
  EXPECT_EQ(this->All()[1]->vantorId, "B");
  EXPECT_EQ(this->All()[0]->gameObject()->name(), "CustomCursor_A");
  EXPECT_EQ(this->All()[0]->transform()->parent(), manager->transform());
  EXPECT_EQ(manager->cursors.size(), 3u) << "the pad's cursor stays in the list of those made";
  EXPECT_EQ(manager->cursors[2].id, "B");

  manager->DeactivateVantorMode();
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_FALSE(wheel->activeSelf());
  manager->mainCursorArrow = nullptr;
  manager->DeactivateVantorMode();
  EXPECT_TRUE(engine::Cursor::visible()) << "without an arrow of its own the mouse needs it";
}

TYPED_TEST(CursorPairs, NewCursorsTakeTheColoursInTurnWithTheirTrails) {
  auto* manager = this->MakeManager();
  this->Report({Device{"1"}, Device{"2"}, Device{"3"}});
  // One frame for the linker client to make the inputs, one for the manager to find the devices
  // and make their cursors.
  this->Step(2);
  ASSERT_EQ(this->All().size(), 3u);
  const Color expected[] = {Color(255, 0, 0, 1), Color(0, 0, 255, 1), Color(0, 255, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    auto* cursor = this->All()[static_cast<std::size_t>(i)].get();
    EXPECT_EQ(cursor->color, expected[i]);
    EXPECT_EQ(cursor->cursorSprite->color(), expected[i]);
    EXPECT_EQ(cursor->cursorTrail->startColor(), expected[i]);
    // A trail fades out: its end has the cursor's colour with an alpha of 0.
    Color end = expected[i];
    end.a = 0.0f;
    EXPECT_EQ(cursor->cursorTrail->endColor(), end);
  }
  EXPECT_TRUE(this->log.Contains(LogLevel::Info,
                                 "<color=pink>Set color! to RGBA(255.000, 0.000, 0.000, 1.000)"));
  EXPECT_EQ(manager->cursorColors.size(), 8u);
  EXPECT_EQ(manager->cursorColors[7], Color(0, 0, 0, 1));

  // With party-side trails, index 0 is red and 1 blue, whatever the cursor's own colour.
  this->Report({Device{"1"}, Device{"2"}, Device{"3"}, Device{"4"}});
  // Set before the frame that makes the fourth cursor, since a new cursor's trail is coloured as
  // it is made. Index 3 takes the blue side as index 1 does, while the cursor itself gets the
  // fourth colour, yellow.
  manager->alwaysColorTrailTwoPartyBased = true;
  this->Step(2);
  ASSERT_EQ(this->All().size(), 4u);
  EXPECT_EQ(this->All()[3]->color, Color(255, 255, 0, 1));
  EXPECT_EQ(this->All()[3]->cursorTrail->startColor(), Color(0, 0, 255, 1));
}

TYPED_TEST(CursorPairs, PadsPluggedInAndOutRebuildTheGamepadCursors) {
  auto* manager = this->MakeManager();
  this->scripted.SetJoystickNames({"Pad A"});
  this->Step(2);
  ASSERT_EQ(this->All().size(), 1u);
  auto* first = this->Registered("Gamepad0");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsController);
  EXPECT_EQ(first->gameObject()->name(), "CustomCursor_Gamepad0");
  EXPECT_TRUE(this->log.Contains(LogLevel::Info, "New controller connected: Pad A"));
  EXPECT_FALSE(manager->isVantorActiv) << "pads alone leave the mouse in play";

  // A Ref turns false once its object is destroyed, which makes the rebuild visible. The plain
  // pointer would dangle and must not be used after the next Step.
  engine::Ref<typename TestFixture::Cursor> firstRef = first;
  this->scripted.SetJoystickNames({"Pad A", "Pad B"});
  this->Step();
  EXPECT_TRUE(this->log.Contains(LogLevel::Info, "New controller connected: Pad B"));
  EXPECT_FALSE(firstRef) << "every gamepad cursor is made anew";
  ASSERT_EQ(this->All().size(), 2u);
  EXPECT_EQ(this->Registered("Gamepad0")->ControllerId, 0);
  EXPECT_EQ(this->Registered("Gamepad1")->ControllerId, 1);
  // The first cursor took red, so the two rebuilt ones go on with blue and green. A rebuild does
  // not start the colours over.
  EXPECT_EQ(this->Registered("Gamepad0")->color, Color(0, 0, 255, 1)) << "the running count";
  EXPECT_EQ(this->Registered("Gamepad1")->color, Color(0, 255, 0, 1));

  // Unplugged from the first slot, then from the last one (whose slot then goes).
  this->scripted.SetJoystickNames({"", "Pad B"});
  this->Step();
  EXPECT_TRUE(this->log.Contains(LogLevel::Info, "Controller disconnected: "));
  ASSERT_EQ(this->All().size(), 1u);
  // Pad B keeps its slot and with it the id Gamepad1, instead of moving up to Gamepad0.
  EXPECT_NE(this->Registered("Gamepad1"), nullptr);
  this->scripted.SetJoystickNames({});
  this->Step();
  EXPECT_TRUE(this->All().empty());
  EXPECT_TRUE(manager->GameControllersConnected.empty());

  // Pads beyond the fourth get no cursor: no cursor reads them.
  this->scripted.SetJoystickNames({"1", "2", "3", "4", "5", "6"});
  this->Step();
  EXPECT_EQ(this->All().size(), 4u);
  EXPECT_EQ(manager->GameControllersConnected, (std::vector<int>{0, 1, 2, 3}));
}

TYPED_TEST(CursorPairs, AfterASceneLoadMenusShowTheSteeringWheelAndTrailsAreRecoloured) {
  auto* manager = this->MakeManager();
  // Without these two calls the scene load would destroy the manager and the linker client. The
  // cursors are the manager's children and survive with it, which keeps the pointer to the second
  // one valid.
  engine::DontDestroyOnLoad(manager->gameObject());
  engine::DontDestroyOnLoad(this->linkerClient->gameObject());
  this->Report({Device{"1"}, Device{"2"}});
  this->Step(2);
  ASSERT_TRUE(manager->isVantorActiv);
  auto* second = this->All()[1].get();
  // White is neither its own colour nor a side's, so the blue found after the load must come from
  // recolouring.
  second->SetTrailColor(Color(1, 1, 1, 1));

  engine::SceneManager::Register("00_MainMenu", [] {});
  engine::SceneManager::Register("lvl1", [] {});
  // Turned off so that loading the menu has something to change. Loading the level then has to
  // turn it off again.
  manager->showSteeringWheelCursorAndTrail = false;
  engine::SceneManager::LoadScene("00_MainMenu");
  this->Step();
  EXPECT_TRUE(manager->showSteeringWheelCursorAndTrail);
  EXPECT_TRUE(
      this->log.Contains(LogLevel::Info, "Active scene is now <color=green>00_MainMenu</color>"));
  EXPECT_EQ(second->cursorTrail->startColor(), Color(0, 0, 255, 1)) << "its own colour again";

  manager->alwaysColorTrailTwoPartyBased = true;
  engine::SceneManager::LoadScene("lvl1");
  this->Step();
  EXPECT_FALSE(manager->showSteeringWheelCursorAndTrail);
  EXPECT_EQ(this->All()[0]->cursorTrail->startColor(), Color(255, 0, 0, 1));
  EXPECT_EQ(second->cursorTrail->startColor(), Color(0, 0, 255, 1));
}

TYPED_TEST(CursorPairs, ADestroyedCursorLeavesBothRegistries) {
  auto* cursor = this->template LoneCursor<typename TestFixture::Cursor>();
  cursor->RegisterCursor("x");
  ASSERT_EQ(this->All().size(), 1u);
  // Destroys at once, without waiting for the end of a frame, so both registries can be checked
  // without a Step.
  engine::DestroyImmediate(cursor->gameObject());
  EXPECT_TRUE(this->All().empty());
  EXPECT_EQ(this->Registered("x"), nullptr);

  // This one was never registered, and unregistering it logs an error.
  auto* nameless = this->template LoneCursor<typename TestFixture::Cursor>();
  nameless->vantorId = "";
  nameless->UnregisterCursor();
  EXPECT_TRUE(
      this->log.Contains(LogLevel::Error, "Must register cursor first before unregistering"));
}

}  // namespace
}  // namespace game
