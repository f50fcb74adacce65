/*
 * Checks how a tree of transforms turns local values into world ones and back, how parenting
 * chooses which of the two to keep, and when a pose version must rise. The tests build small trees
 * through the fixture and compare vectors with a tolerance, except the last one, which compares
 * bits. Several depend on the order of reads and writes: a pose is read first so that a later
 * change would expose a stale value, or deliberately left unread between two changes.
 */
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

class TransformTest : public test::EngineTest {
 protected:
  // Passing false to SetParent keeps the new object's local values, so a child made here takes on
  // its parent's position, turn and scale instead of staying where it was in the world.
  Transform* Make(const char* name, Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name)->transform();
    if (parent) t->SetParent(parent, false);
    return t;
  }
};

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  // Returning an AssertionResult instead of a bool lets a failed EXPECT_TRUE print both vectors.
  if (Approximately(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString() << " != " << b.ToString();
}

TEST_F(TransformTest, AChildFollowsARotatedAndScaledParent) {
  Transform* parent = Make("parent");
  parent->set_position({10, 0, 0});
  parent->set_eulerAngles({0, 0, 90});
  parent->set_localScale({2, 2, 2});
  Transform* child = Make("child", parent);
  child->set_localPosition({1, 0, 0});

  // Scale applies first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns 90
  // degrees to (0, 2, 0) and moves by 10 to (10, 2, 0).
  EXPECT_TRUE(Near(child->position(), {10, 2, 0}));
  EXPECT_NEAR(child->eulerAngles().z, 90.0f, 1e-3f);
  EXPECT_TRUE(Near(child->lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(child->right(), {0, 1, 0}));
  EXPECT_TRUE(Near(parent->InverseTransformPoint(parent->TransformPoint({3, -4, 5})), {3, -4, 5}));

  // A world position is converted into the parent's space: the parent's own origin becomes local
  // zero, so the child lands on the parent wherever that moves next.
  child->set_position({10, 0, 0});
  EXPECT_TRUE(Near(child->localPosition(), {0, 0, 0}));
  parent->set_position({0, 0, 0});
  EXPECT_TRUE(Near(child->position(), {0, 0, 0})) << "moving the parent moves the child";
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValuesAsAsked) {
  Transform* parent = Make("parent");
  parent->set_position({5, 5, 0});
  parent->set_eulerAngles({0, 0, 45});
  Transform* a = Make("a");
  a->set_position({1, 2, 3});
  a->SetParent(parent, true);
  EXPECT_TRUE(Near(a->position(), {1, 2, 3}));

  Transform* b = Make("b");
  b->set_position({1, 2, 3});
  b->SetParent(parent, false);
  EXPECT_TRUE(Near(b->localPosition(), {1, 2, 3}));
  EXPECT_FALSE(Near(b->position(), {1, 2, 3}));

  // Without the second argument SetParent keeps the world position, as it does with true.
  a->SetParent(nullptr);
  EXPECT_TRUE(Near(a->position(), {1, 2, 3}));
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, UpAndRightCanBeSetAndTurnTheObject) {
  Transform* t = Make("t");
  // Up is (0, 1, 0) when unturned, and a quarter turn counter-clockwise about z takes it to (-1,
  // 0, 0).
  t->set_up({-1, 0, 0});
  EXPECT_NEAR(t->eulerAngles().z, 90.0f, 1e-3f);
  // Right pointing down is a turn of -90 degrees, read back as 270; up then points along +x.
  t->set_right({0, -1, 0});
  EXPECT_NEAR(t->eulerAngles().z, 270.0f, 1e-3f);
  EXPECT_TRUE(Near(t->up(), {1, 0, 0}));
}

TEST_F(TransformTest, EulerAnglesRoundTripOnAllAxes) {
  Transform* t = Make("t");
  t->set_localEulerAngles({30, 40, 50});
  EXPECT_TRUE(Near(t->localEulerAngles(), {30, 40, 50}, 1e-3f));
  t->set_eulerAngles({0, 0, -30});
  EXPECT_NEAR(t->eulerAngles().z, 330.0f, 1e-3f) << "angles come back in [0, 360)";
}

TEST_F(TransformTest, HierarchyOperations) {
  Transform* root = Make("root");
  Transform* a = Make("a", root);
  Transform* b = Make("b", root);
  Transform* c = Make("c", b);
  EXPECT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->Find("b/c"), c);
  EXPECT_EQ(root->Find("c"), nullptr) << "Find looks at direct children unless given a path";
  EXPECT_EQ(c->root(), root);
  EXPECT_TRUE(c->IsChildOf(root));

  b->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);

  // Parenting the root under its own grandchild would close a loop, so the call must log an error
  // and leave the root without a parent.
  root->SetParent(c);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "own descendant"));
  EXPECT_EQ(root->parent(), nullptr);

  EXPECT_EQ(root->GetChild(5), nullptr);
  // Only the direct children are released; c stays under b.
  root->DetachChildren();
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(c->parent(), b);
}

TEST_F(TransformTest, EveryChangeRaisesThePoseVersionOfTheTreeBelow) {
  Transform* parent = Make("parent");
  Transform* child = Make("child", parent);
  const auto before = child->poseVersion();
  parent->set_position({1, 0, 0});
  const auto once = child->poseVersion();
  // Nothing reads the child's pose between the two moves, so a version that rose only when a clean
  // pose became stale would miss this one.
  parent->set_position({2, 0, 0});
  EXPECT_GT(once, before);
  EXPECT_GT(child->poseVersion(), once) << "a second change before any read still counts";
}

TEST_F(TransformTest, AMovedAncestorMovesTheWholeTreeBelowWhenItIsRead) {
  // A tree read after every change, against the same tree made anew each time.
  struct Tree {
    Transform* root;
    Transform* middle;
    Transform* leaf;
  };
  const auto make = [this](const char* name) {
    Tree t{Make(name), nullptr, nullptr};
    t.middle = Make("middle", t.root);
    t.leaf = Make("leaf", t.middle);
    t.middle->set_localPosition({1, 0, 0});
    t.leaf->set_localPosition({0, 1, 0});
    return t;
  };
  const Tree read = make("read");
  for (int k = 1; k <= 4; ++k) {
    // Comparing the position with itself is done for the read: it has the leaf's pose worked out
    // before the change, so a stale result would show below.
    EXPECT_TRUE(Near(read.leaf->position(), read.leaf->position()));
    read.root->set_position({static_cast<float>(10 * k), 0, 0});
    (k % 2 ? read.middle : read.root)->set_localEulerAngles({0, 0, 40.0f * k});
    // The fresh tree receives the same local poses but has had no world pose read by the test,
    // which makes it the reference. Odd rounds turn the middle and even ones the root, so k = 2
    // moves the root to x = 20 and turns it by 80 degrees.
    const Tree fresh = make("fresh");
    for (auto [from, to] : {std::pair{read.root, fresh.root}, std::pair{read.middle, fresh.middle}})
      to->SetLocalPositionAndRotation(from->localPosition(), from->localRotation());
    EXPECT_TRUE(Near(read.leaf->position(), fresh.leaf->position())) << k;
    EXPECT_TRUE(Near(read.leaf->up(), fresh.leaf->up())) << k;
    EXPECT_TRUE(Near(read.leaf->InverseTransformPoint({3, -4, 5}),
                     fresh.leaf->InverseTransformPoint({3, -4, 5})))
        << k;
    EXPECT_TRUE(Near(read.middle->InverseTransformPoint(read.middle->TransformPoint({3, -4, 5})),
                     {3, -4, 5}))
        << k;
  }
}

TEST_F(TransformTest, MovingUnderAParentThatChangedLessStillRaisesThePoseVersion) {
  Transform* busy = Make("busy");
  // Fifty moves give this parent a longer history of changes than the quiet one, and leave it at x
  // = 49.
  for (int k = 0; k < 50; ++k) busy->set_position({static_cast<float>(k), 0, 0});
  Transform* quiet = Make("quiet");
  Transform* child = Make("child", busy);
  Transform* grandchild = Make("grandchild", child);
  child->set_localPosition({0, 1, 0});
  grandchild->set_localPosition({0, 1, 0});
  const auto childBefore = child->poseVersion();
  const auto grandchildBefore = grandchild->poseVersion();
  EXPECT_TRUE(Near(grandchild->position(), {49, 2, 0}));

  // A version taken from the new parent's shorter history could fall here, and anyone comparing it
  // with a remembered value could miss the move.
  child->SetParent(quiet, false);
  EXPECT_GT(child->poseVersion(), childBefore);
  EXPECT_GT(grandchild->poseVersion(), grandchildBefore);
  EXPECT_TRUE(Near(grandchild->position(), {0, 2, 0})) << "not the pose cached under busy";
  child->SetParent(nullptr, true);
  EXPECT_TRUE(Near(grandchild->position(), {0, 2, 0}));
}

TEST_F(TransformTest, ShortcutsGiveTheNumbersOfTheWorldMatrixBitForBit) {
  Transform* parent = Make("parent");
  parent->set_position({3.3f, -1.7f, 4.1f});
  parent->set_eulerAngles({0, 0, 33.3f});
  parent->set_localScale({1.7f, 0.6f, 2.3f});
  Transform* a = Make("a", parent);
  Transform* b = Make("b", parent);
  for (Transform* t : {a, b}) {
    t->set_localPosition({0.37f, -2.9f, 0.8f});
    t->set_localEulerAngles({0, 0, 12.0f});
  }
  // Compares bytes, so even a last-digit rounding difference or a zero of the other sign fails.
  const auto same = [](const Vector3& x, const Vector3& y) {
    return std::memcmp(&x, &y, sizeof(Vector3)) == 0;
  };

  // The position alone, before and after the whole matrix was worked out.
  const Vector3 alone = a->position();
  EXPECT_TRUE(same(alone, a->localToWorldMatrix().GetPosition()));
  EXPECT_TRUE(same(alone, a->position()));

  // The 2D pose write keeps the world z as the 3D one does.
  const Quaternion turn = Quaternion::Euler(0, 0, 71.0f);
  // Both objects start with equal local poses under one parent; b is handed its own world z
  // explicitly, which a must keep by itself.
  a->SetPositionXYAndRotation(5.25f, -0.125f, turn);
  b->SetPositionAndRotation({5.25f, -0.125f, b->position().z}, turn);
  EXPECT_TRUE(same(a->localPosition(), b->localPosition()));
  EXPECT_TRUE(std::memcmp(&a->localRotation(), &b->localRotation(), sizeof(Quaternion)) == 0);
  EXPECT_TRUE(same(a->position(), b->position()));
}

}  // namespace
}  // namespace engine
