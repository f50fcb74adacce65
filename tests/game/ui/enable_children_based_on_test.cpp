/*
 * Checks that a component shows or hides the direct children of its object when a scene is loaded,
 * going by a black list and a white list of scene names. The fixture hangs two children and one
 * grandchild under an object that outlives scene loads. The tests set the lists, put the children
 * in a known state, load a scene and read the outcome through ChildrenShown.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextOverlayTest.h"
#include "game/ui/EnableChildrenBasedOn.h"

namespace game {
namespace {

using Scenes = std::vector<std::string>;

class EnableChildrenBasedOnTest : public test::TextOverlayTest {
 protected:
  void SetUp() override {
    TextOverlayTest::SetUp();
    for (const char* scene : {"menu", "lvl1", "lvl2"}) RegisterScene(scene);
    engine::GameObject* parent = Kept("Decor");
    switcher = parent->AddComponent<EnableChildrenBasedOn>();
    for (const char* name : {"a", "b"}) children.push_back(Child(parent, name));
    grandchild = Child(children[0], "deep");
    Step();
  }

  // 1 all shown, 0 all hidden, -1 mixed.
  int ChildrenShown() const {
    int shown = 0;
    for (engine::GameObject* child : children) shown += child->activeSelf() ? 1 : 0;
    // With two children, one shown gives -1. No row expects that, so switching just one of them
    // fails the test.
    return shown == 0 ? 0 : shown == static_cast<int>(children.size()) ? 1 : -1;
  }

  engine::Ref<EnableChildrenBasedOn> switcher;
  std::vector<engine::GameObject*> children;
  engine::GameObject* grandchild = nullptr;
};

TEST_F(EnableChildrenBasedOnTest, TheListsChooseAfterEveryLoadAndTheWhiteListDecidesLast) {
  struct Case {
    bool black;
    Scenes disable;
    bool white;
    Scenes enable;
    const char* scene;
    bool startShown;
    int shown;
  };
  // The first seven rows start in the opposite state, so the load must switch the children. With
  // both lists off, in the last two, the state must stay. Where both lists name lvl1, the black
  // list hides and the white list then shows, which gives 1.
  const std::vector<Case> cases = {
      {true, {"menu"}, false, {}, "menu", true, 0},
      {true, {"menu"}, false, {}, "lvl1", false, 1},
      {true, {"menu.yaml"}, false, {}, "menu", true, 0},
      {false, {"menu"}, true, {"lvl1"}, "lvl1", false, 1},
      {false, {}, true, {"lvl1"}, "lvl2", true, 0},
      {true, {"lvl1"}, true, {"lvl1"}, "lvl1", false, 1},
      {true, {}, true, {"menu"}, "lvl1", true, 0},
      {false, {"lvl1"}, false, {}, "lvl1", true, 1},
      {false, {}, false, {"menu"}, "lvl1", false, 0},
  };
  for (const Case& c : cases) {
    switcher->useBlackList = c.black;
    switcher->disableInScenes = c.disable;
    switcher->useWhiteList = c.white;
    switcher->enableInScenes = c.enable;
    if (c.startShown)
      switcher->EnableChildren();
    else
      switcher->DisableChildren();
    Open(c.scene);
    EXPECT_EQ(ChildrenShown(), c.shown) << c.scene << " black " << c.black << " white " << c.white;
  }
}

TEST_F(EnableChildrenBasedOnTest, OnlyTheDirectChildrenSwitch) {
  // Off beforehand, so that an enabling which went down the whole tree would turn it on and be
  // caught.
  grandchild->SetActive(false);
  switcher->EnableChildren();
  EXPECT_EQ(ChildrenShown(), 1);
  EXPECT_FALSE(grandchild->activeSelf());
  switcher->DisableChildren();
  EXPECT_EQ(ChildrenShown(), 0);
  EXPECT_TRUE(switcher->gameObject()->activeSelf()) << "the parent itself stays";
}

}  // namespace
}  // namespace game
