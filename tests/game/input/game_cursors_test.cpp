// What the game's cursors do beyond the platform's: their buttons drop burgers and apples
// through the level controller with their own cooldowns, their food plays on their party side,
// and Vantor mode leaves the spawning to them. The platform's cursors report clicks instead.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CursorTest.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Attractor.h"
#include "game/core/MultiCursor.h"
#include "game/input/PartySides.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using fakelinker::Device;

class GameCursors : public test::CursorWorld {
 protected:
  static engine::Template Food(const char* name, bool distractor) {
    return engine::Template(engine::Templates::BuildInStore([name, distractor] {
      GameObject* go = GameObject::Create(name);
      auto* food = go->AddComponent<Attractor>();
      food->forceDistractor = distractor;
      GameObject* look = GameObject::Create("Look");
      look->transform()->SetParent(go->transform());
      food->childRenderer = look->AddComponent<engine::MeshRenderer>();
      return go;
    }));
  }

  // The Step lets the controller start before a test presses anything. Burgers and apples get
  // different cooldowns, 0.5 s and 0.3 s.
  GameCore* Level() {
    auto* core = GameObject::Create("Level")->AddComponent<GameCore>();
    core->attractorTemplate = Food("Burger", false);
    core->disctractorTemplate = Food("Apple", true);
    core->burgerCooldown = 0.5f;
    core->appleCooldown = 0.3f;
    Step();
    return core;
  }

  // Dropped food hangs under the level controller, so searching there leaves the templates out.
  // The tests count on the order found, with the newest food last.
  static std::vector<Attractor*> Dropped(GameCore* core, bool apples) {
    std::vector<Attractor*> found;
    for (Attractor* food : core->gameObject()->GetComponentsInChildren<Attractor>(true))
      if (food->forceDistractor == apples) found.push_back(food);
    return found;
  }

  // Pads count from 0 here, so PadCursor(1) listens to Joystick2. The cursor has been through its
  // first frame before it becomes a controller's.
  CustomCursor* PadCursor(int pad = 0) {
    CustomCursor* cursor = LoneCursor<CustomCursor>();
    cursor->SetAsController(pad);
    return cursor;
  }
};

TEST_F(GameCursors, AHeldButtonDropsAtOnceAndThenOncePerCooldownWhereTheCursorPoints) {
  GameCore* core = Level();
  CustomCursor* cursor = PadCursor();
  cursor->transform()->set_position({2.0f, 1.0f, 0.0f});
  scripted.PressKey(engine::KeyCode::Joystick1Button0);
  Step();
  std::vector<Attractor*> burgers = Dropped(core, false);
  ASSERT_EQ(burgers.size(), 1u) << "the first press never waits";
  // The food takes x and y from the cursor but its depth from the level controller.
  EXPECT_EQ(burgers[0]->transform()->position(), Vector3(2.0f, 1.0f, core->attractorZ));
  EXPECT_TRUE(cursor->IsBtn1Down);
  EXPECT_EQ(core->burgerCounter, 1);

  // Held for 1.1 s more at 0.02 s a frame: one burger every 0.5 s.
  Step(55);
  EXPECT_EQ(Dropped(core, false).size(), 3u);
  scripted.ReleaseKey(engine::KeyCode::Joystick1Button0);
  Step();
  EXPECT_FALSE(cursor->IsBtn1Down);

  scripted.PressKey(engine::KeyCode::Joystick1Button1);
  Step();
  // The last burger fell less than 0.3 s ago, so the apple's coming at once shows that the two
  // kinds of food do not share a cooldown.
  EXPECT_EQ(Dropped(core, true).size(), 1u);
  EXPECT_TRUE(cursor->IsBtn2Down);
  EXPECT_EQ(core->appleCounter, 1);
}

TEST_F(GameCursors, EachCursorKeepsItsOwnCooldown) {
  GameCore* core = Level();
  CustomCursor* first = PadCursor(0);
  CustomCursor* second = PadCursor(1);
  scripted.PressKey(engine::KeyCode::Joystick1Button0);
  Step();
  // One frame after the first cursor's drop, far inside the 0.5 s that a shared cooldown would
  // impose. The first button is still held but has to wait, so the total is two.
  scripted.PressKey(engine::KeyCode::Joystick2Button0);
  Step();
  EXPECT_EQ(Dropped(core, false).size(), 2u) << "the second is not held back by the first";
  // Despite its name the field holds the moment of the last drop and not the time elapsed: the
  // cursor that dropped later has the larger value.
  EXPECT_GT(second->timeSinceLastBurgerSpawned, first->timeSinceLastBurgerSpawned);
}

// No GameCore is made here. With one, the cursor would be brought back to about x = 6.5 and the
// button would drop a burger.
TEST_F(GameCursors, WithoutALevelControllerACursorOnlyMoves) {
  CustomCursor* cursor = PadCursor();
  cursor->transform()->set_position({50.0f, 0.0f, 0.0f});
  scripted.SetAxis("Joystick1 X", 1.0f);
  scripted.PressKey(engine::KeyCode::Joystick1Button0);
  Step();
  EXPECT_GT(cursor->transform()->position().x, 50.0f) << "not kept within the view";
  EXPECT_FALSE(cursor->IsBtn1Down);
  // Still the starting value, which lies so far in the past that a cursor's first press never has
  // to wait.
  EXPECT_EQ(cursor->timeSinceLastBurgerSpawned, -1000.0f);
}

TEST_F(GameCursors, InBattleRoyalTheCursorOrderDecidesTheSideOfTheFood) {
  GameCore* core = Level();
  auto* manager = MakeManager<MgrMultiCursor, CustomCursor>();
  // Any component stands for the mode here.
  PartySides::battleRoyal =
      GameObject::Create("Battle Royal")->AddComponent<engine::SpriteRenderer>();
  scripted.SetJoystickNames({"Red pad", "Blue pad", "Red again"});
  // Three pads noticed one after another make 1 + 2 + 3 = 6 cursors in the manager's list, of
  // which the last three are alive.
  Step(2);
  ASSERT_EQ(CustomCursor::allCursors.get().size(), 3u);
  EXPECT_EQ(manager->cursors.size(), 6u) << "each pad noticed rebuilds every gamepad cursor";
  // Made during a party mode: the side's trail from the start.
  EXPECT_EQ(CustomCursor::allCursors.get()[1]->cursorTrail->startColor(), Color(0, 0, 255, 1));
  // The sides alternate by index, so the third cursor is red again like the first.
  EXPECT_EQ(CustomCursor::allCursors.get()[2]->cursorTrail->startColor(), Color(255, 0, 0, 1));

  // The first cursor drops a burger and the second an apple, so each side's food can be picked out
  // by its kind.
  scripted.PressKey(engine::KeyCode::Joystick1Button0);
  scripted.PressKey(engine::KeyCode::Joystick2Button1);
  Step();
  const std::vector<Attractor*> burgers = Dropped(core, false);
  const std::vector<Attractor*> apples = Dropped(core, true);
  ASSERT_EQ(burgers.size(), 1u);
  ASSERT_EQ(apples.size(), 1u);
  EXPECT_TRUE(burgers[0]->onlyR) << "index 0 plays red";
  EXPECT_FALSE(burgers[0]->onlyD);
  EXPECT_TRUE(apples[0]->onlyD) << "index 1 plays blue";
  // The food is painted in its side's colour as well, through the renderer set in the template.
  EXPECT_EQ(burgers[0]->childRenderer->material().GetColor("_Color"), Color(255, 0, 0, 1));
  EXPECT_EQ(apples[0]->childRenderer->material().GetColor("_Color"), Color(0, 0, 255, 1));

  // The third cursor would play red while the mode is on, so a burger without a side shows that
  // the mode decides and not the cursor. It has dropped nothing yet, so no cooldown delays it.
  PartySides::battleRoyal = nullptr;
  scripted.ReleaseKey(engine::KeyCode::Joystick1Button0);
  scripted.PressKey(engine::KeyCode::Joystick3Button0);
  Step();
  ASSERT_EQ(Dropped(core, false).size(), 2u);
  EXPECT_FALSE(Dropped(core, false)[1]->onlyR) << "outside Battle Royal food acts on everyone";
}

TEST_F(GameCursors, InVantorModeTheMouseDropsNothingAndTheCursorsDo) {
  GameCore* core = Level();
  auto* manager = MakeManager<MgrMultiCursor, CustomCursor>();
  Step();
  // The manager enters itself here when it starts, and destroying it at the end of the test has to
  // empty the entry again.
  EXPECT_EQ(MultiCursor::current.get(), static_cast<MultiCursor*>(manager));
  scripted.SetMousePosition({400.0f, 300.0f});
  scripted.SetMouseButton(0, true);
  Step(30);
  EXPECT_EQ(Dropped(core, false).size(), 1u) << "the mouse plays while no controllers do";

  Report({Device{"1"}, Device{"2"}});
  Step(2);
  ASSERT_TRUE(manager->isVantorActiv);
  // Counted after the mode has started, because the mouse could still drop food in the frames
  // before.
  const std::size_t byMouse = Dropped(core, false).size();
  // 1.2 s with the mouse button still held is more than two burger cooldowns, time enough for the
  // mouse to drop again if it were still in play.
  Step(60);
  EXPECT_EQ(Dropped(core, false).size(), byMouse) << "no more from the mouse";

  // The last figure is the device's press, which makes its cursor drop a burger. Both axes rest at
  // a half, so the cursor does not move in that frame and its position can be compared with the
  // food's.
  Report({Device{"1", 0.5f, 0.5f, 1.0f}, Device{"2"}});
  Step();
  ASSERT_EQ(Dropped(core, false).size(), byMouse + 1);
  EXPECT_EQ(Dropped(core, false).back()->transform()->position().x,
            CustomCursor::allCursors.get()[0]->transform()->position().x);

  engine::DestroyImmediate(manager->gameObject());
  EXPECT_EQ(MultiCursor::current.get(), nullptr);
}

// No level controller is needed: the cursor only calls its listeners with its world position.
// There is no cooldown either, so three frames of holding give three clicks.
TEST_F(GameCursors, ThePlatformsCursorReportsHeldButtonsAsClicks) {
  auto* cursor = LoneCursor<vantor::CustomCursor>();
  cursor->SetAsController(0);
  cursor->transform()->set_position({1.0f, 2.0f, 0.0f});
  std::vector<Vector3> clicks1, clicks2;
  cursor->OnClickBtn1.Add([&](Vector3 at) { clicks1.push_back(at); });
  cursor->OnClickBtn2.Add([&](Vector3 at) { clicks2.push_back(at); });
  scripted.PressKey(engine::KeyCode::Joystick1Button0);
  Step(3);
  EXPECT_EQ(clicks1.size(), 3u) << "every frame the button is held";
  EXPECT_TRUE(clicks2.empty());
  EXPECT_EQ(clicks1.front(), Vector3(1.0f, 2.0f, 0.0f));
  EXPECT_TRUE(cursor->IsBtn1Down);
  EXPECT_TRUE(cursor->IsAnyDown());
  scripted.ReleaseKey(engine::KeyCode::Joystick1Button0);
  scripted.PressKey(engine::KeyCode::Joystick1Button1);
  Step();
  EXPECT_EQ(clicks2.size(), 1u);
  EXPECT_FALSE(cursor->IsBtn1Down);
  // The stick was never moved, so the cursor is still at (1, 2). With 600 pixels to 10 units, x =
  // 1 lies 60 pixels right of the middle, at 460.
  EXPECT_NEAR(cursor->ScreenPosition().x, camera->WorldToScreenPoint({1.0f, 2.0f, 0.0f}).x, 1e-3f);
}

}  // namespace
}  // namespace game
