// Fading, searching and shuffling object trees, circle arithmetic and the music keeper.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/core/DontDestroy.h"
#include "game/core/MyExtensions.h"
#include "game/core/Utils.h"
#include "game/vantor/DontDestroy.h"
#include "game/vantor/Utils.h"
#include "game/vantor/VantorExtensions.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::GameObject;
using engine::LogLevel;
using ::testing::ElementsAre;

// Checks the circle arithmetic, the object-tree helpers and the music keeper, often running a
// helper and its vantor counterpart on the same kind of input. The tree tests build a small
// hierarchy on demand, put renderers on chosen nodes, call a helper on a subtree and read back
// materials, alphas or the order of the results. The music tests register scenes whose builders
// create a keeper, load them one after another and look at which keepers are left. They revolve
// around the static DontDestroy::theMusic, which holds across scene loads.
TEST(Mod, IsNeverNegative) {
  struct Case {
    float x, m, expected;
  };
  // The sign of the modulus does not matter, and a negative remainder is lifted by the modulus:
  // -370 leaves -10 against 360, which becomes 350. Exact multiples such as -6 against 3 must give
  // 0, not 3.
  for (const Case& c : {Case{-1, 3, 2}, Case{7, -3, 1}, Case{7, 3, 1}, Case{-7, -3, 2},
                        Case{6, 3, 0}, Case{-6, 3, 0}, Case{0.5f, 3, 0.5f}, Case{-370, 360, 350}}) {
    EXPECT_FLOAT_EQ(Utils::Mod(c.x, c.m), c.expected) << c.x << " mod " << c.m;
    EXPECT_FLOAT_EQ(vantor::Utils::Mod(c.x, c.m), c.expected) << c.x << " mod " << c.m;
  }
}

TEST(Mod, StaysBelowTheModulusForATinyNegativeRemainder) {
  // In float, -1e-9 + 3 rounds to exactly 3, because floats near 3 lie about 2e-7 apart. A
  // remainder corrected by that addition alone would equal the modulus and leave the half-open
  // range.
  const float r = Utils::Mod(-1e-9f, 3.0f);
  EXPECT_GE(r, 0.0f);
  EXPECT_LT(r, 3.0f);
}

TEST(ModularDistance, GoesTheShorterWayRoundTheCircle) {
  struct Case {
    float a, b, m, expected;
  };
  // The result is the smaller of the two arcs: 350 and 10 are 340 apart one way and 20 the other.
  // It can reach half the circle at most, as 0 and 180 do, and a modulus of -10 counts as 10, so 1
  // and 9 are 2 apart.
  for (const Case& c : {Case{350, 10, 360, 20}, Case{10, 350, 360, 20}, Case{90, 180, 360, 90},
                        Case{0, 180, 360, 180}, Case{5, 5, 360, 0}, Case{1, 9, -10, 2}}) {
    EXPECT_FLOAT_EQ(Utils::ModularDistance(c.a, c.b, c.m), c.expected) << c.a << ", " << c.b;
    EXPECT_FLOAT_EQ(vantor::Utils::ModularDistance(c.a, c.b, c.m), c.expected);
  }
}

// The tree is built on request and not in a SetUp, so a test that needs a lone object starts
// without it.
class SceneHelpers : public engine::test::EngineTest {
 protected:
  // root ( a ( b [inactive] ), b [tag Player] )
  void BuildTree() {
    root = GameObject::Create("root");
    a = GameObject::Create("a");
    // The order of the SetParent calls matters: a joins root before the outer b does, so a
    // depth-first walk meets the inner b first.
    a->transform()->SetParent(root->transform());
    inner = GameObject::Create("b");
    inner->transform()->SetParent(a->transform());
    inner->SetActive(false);
    // The inactive b carries the tag as well, so a search by tag has the same two hits as a search
    // by name.
    inner->set_tag("Player");
    outer = GameObject::Create("b");
    outer->transform()->SetParent(root->transform());
    outer->set_tag("Player");
  }
  engine::SpriteRenderer* Sprite(GameObject* go, float alpha) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    // c is a copy, so the new alpha takes effect only through set_color; the other channels go
    // back unchanged.
    engine::Color c = r->material().color();
    c.a = alpha;
    r->material().set_color(c);
    return r;
  }

  // These stay null until BuildTree runs. inner is the b below a, and outer is the b directly
  // below root.
  GameObject* root = nullptr;
  GameObject* a = nullptr;
  GameObject* inner = nullptr;
  GameObject* outer = nullptr;
};

TEST_F(SceneHelpers, FindingGoesDepthFirstFromTheParentAndSeesInactiveObjects) {
  BuildTree();
  // The parent itself is a candidate, not just what hangs below it.
  EXPECT_EQ(MyExtensions::FindChildObjectByName(root, "root"), root);
  // A breadth-first search would return outer here, which is one level higher than inner.
  EXPECT_EQ(MyExtensions::FindChildObjectByName(root, "b"), inner);
  EXPECT_EQ(MyExtensions::FindChildObjectByTag(root, "Player"), inner);
  EXPECT_THAT(MyExtensions::FindChildObjectsByName(root, "b").value(), ElementsAre(inner, outer));
  EXPECT_THAT(MyExtensions::FindChildObjectsByTag(root, "Player").value(),
              ElementsAre(inner, outer));
  // Starting at a leaves outer out of reach, so a search must not climb to the parent or its other
  // children.
  EXPECT_THAT(vantor::VantorExtensions::FindChildObjectsByTag(a, "Player").value(),
              ElementsAre(inner));
}

TEST_F(SceneHelpers, FindingNothingGivesNoneNotAnEmptyList) {
  BuildTree();
  EXPECT_EQ(MyExtensions::FindChildObjectByName(root, "c"), nullptr);
  EXPECT_EQ(MyExtensions::FindChildObjectByTag(root, "FatDude"), nullptr);
  // The list searches return an empty optional when there is no hit, so a caller has to test
  // has_value before reading the list.
  EXPECT_FALSE(MyExtensions::FindChildObjectsByName(root, "c").has_value());
  EXPECT_FALSE(MyExtensions::FindChildObjectsByTag(root, "FatDude").has_value());
  // A null parent is answered like a search without a hit.
  EXPECT_FALSE(vantor::VantorExtensions::FindChildObjectsByName(nullptr, "b").has_value());
  EXPECT_EQ(vantor::VantorExtensions::FindChildObjectByName(nullptr, "b"), nullptr);
}

TEST_F(SceneHelpers, ChangeTransparencyCapsAtSixTenthsInTheOpaqueSetup) {
  BuildTree();
  // The starting alphas lie on both sides of 0.6, so the call has to raise one and lower two. One
  // sprite sits on the inactive b, which must be reached too.
  std::vector<engine::SpriteRenderer*> sprites = {Sprite(root, 0.2f), Sprite(inner, 0.9f),
                                                  Sprite(outer, 1.0f)};
  MyExtensions::ChangeTransparency(root, 1.0f);
  for (engine::SpriteRenderer* r : sprites) {
    const engine::Material& m = r->material();
    EXPECT_FLOAT_EQ(m.color().a, 0.6f) << r->gameObject()->name();
    // Each value from here to the premultiply keyword is the opposite choice to the fade setup
    // tested below; only the render queue is the same in both.
    EXPECT_EQ(m.GetFloat("_Mode"), 0.0f);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 1);
    EXPECT_EQ(m.GetInt("_DstBlend"), 0);
    EXPECT_EQ(m.GetInt("_ZWrite"), 1);
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_EQ(m.renderQueue(), 3000);
  }
}

TEST_F(SceneHelpers, ChangeTransparencyBelowTheCapUsesTheFadeSetupAndKeepsTheColour) {
  GameObject* go = GameObject::Create("pane");
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  // Three different colour channels make a swapped or overwritten one show up.
  r->material().set_color(engine::Color(0.25f, 0.5f, 0.75f, 1.0f));
  // With a factor of 0 the requested alpha is reached in one call, from 1.0 straight to 0.3.
  vantor::VantorExtensions::ChangeTransparency(go, 0.3f, 0.0f);
  const engine::Material& m = r->material();
  EXPECT_FLOAT_EQ(m.color().a, 0.3f);
  EXPECT_FLOAT_EQ(m.color().r, 0.25f);
  EXPECT_FLOAT_EQ(m.color().g, 0.5f);
  EXPECT_FLOAT_EQ(m.color().b, 0.75f);
  EXPECT_EQ(m.GetFloat("_Mode"), 2.0f);
  EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m.GetInt("_DstBlend"), 10);
  EXPECT_EQ(m.GetInt("_ZWrite"), 0);
  EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_FALSE(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
  EXPECT_EQ(m.renderQueue(), 3000);
  // The typed accessors must agree with the raw integers set above, 5 and 10.
  EXPECT_EQ(m.srcBlend(), engine::BlendMode::SrcAlpha);
  EXPECT_EQ(m.dstBlend(), engine::BlendMode::OneMinusSrcAlpha);
}

TEST_F(SceneHelpers, RepeatedChangeTransparencyWithAFactorFades) {
  GameObject* go = GameObject::Create("pane");
  auto* r = Sprite(go, 0.6f);
  std::vector<float> alphas;
  for (int i = 0; i < 3; ++i) {
    // With a factor of 0.5 each call halves what is left above the target 0, so the fade is
    // geometric: 0.6, 0.3, 0.15, 0.075. The caller has to repeat the call to go on fading.
    MyExtensions::ChangeTransparency(go, 0.0f, 0.5f);
    alphas.push_back(r->material().color().a);
  }
  ASSERT_EQ(alphas.size(), 3u);
  EXPECT_FLOAT_EQ(alphas[0], 0.3f);
  EXPECT_FLOAT_EQ(alphas[1], 0.15f);
  EXPECT_FLOAT_EQ(alphas[2], 0.075f);
}

TEST_F(SceneHelpers, ChangeTransparencyChangesOnlyTheTreesOwnMaterials) {
  // root [sprite] ( a ( b [inactive, sprite] ), b [sprite on the shared material] )
  BuildTree();
  engine::SpriteRenderer* above = Sprite(root, 0.9f);
  auto* beside = outer->AddComponent<engine::SpriteRenderer>();
  // Read through sharedMaterial, because asking for material() could give this renderer its own
  // copy and spoil the hasOwnMaterial check below.
  const float sharedAlpha = beside->sharedMaterial()->color().a;
  // This renderer also starts on the shared material, so a helper that wrote to it in place would
  // change what beside shows.
  auto* within = inner->AddComponent<engine::SpriteRenderer>();

  MyExtensions::ChangeTransparency(a, 0.1f);
  EXPECT_FLOAT_EQ(within->material().color().a, 0.1f);
  EXPECT_FLOAT_EQ(above->material().color().a, 0.9f) << "the tree's parent";
  EXPECT_FALSE(beside->hasOwnMaterial()) << "a sibling of the tree";
  EXPECT_FLOAT_EQ(beside->sharedMaterial()->color().a, sharedAlpha)
      << "the material the tree's renderer shared with others";

  // No tree at all: nothing to do, and no crash.
  MyExtensions::ChangeTransparency(nullptr, 0.0f);
  vantor::VantorExtensions::ChangeTransparency(nullptr, 0.0f);
}

TEST_F(SceneHelpers, SetUIAlphaLerpsTheActiveElements) {
  BuildTree();
  auto* top = root->AddComponent<engine::CanvasRenderer>();
  auto* hidden = inner->AddComponent<engine::CanvasRenderer>();
  auto* side = outer->AddComponent<engine::CanvasRenderer>();
  side->SetAlpha(0.5f);
  // The new alpha is old + (target - old) * factor: 1.0 goes to 0.75 and 0.5 to 0.375. The element
  // below the inactive b keeps 1.0.
  MyExtensions::SetUIAlpha(root, 0.0f, 0.25f);
  EXPECT_FLOAT_EQ(top->GetAlpha(), 0.75f);
  EXPECT_FLOAT_EQ(side->GetAlpha(), 0.375f);
  EXPECT_FLOAT_EQ(hidden->GetAlpha(), 1.0f);
  // A factor of 1 lands on the target at once. That is the reverse of ChangeTransparency, where 0
  // does so, so the two factors cannot be swapped.
  vantor::VantorExtensions::SetUIAlpha(root, 0.2f, 1.0f);
  EXPECT_FLOAT_EQ(top->GetAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(side->GetAlpha(), 0.2f);
}

TEST_F(SceneHelpers, ShuffleDrawsEveryOrderAndALoneElementDrawsNothing) {
  // Both copies shuffle alike. 600 shuffles of four elements meet all 24 orders: a shuffle that
  // leaves the list as it is, or never leaves an element in its place (drawing from the places
  // below the last only), meets one or six.
  const std::vector<std::pair<const char*, void (*)(std::vector<int>&)>> shuffles = {
      {"MyExtensions", [](std::vector<int>& l) { MyExtensions::Shuffle(l); }},
      {"VantorExtensions", [](std::vector<int>& l) { vantor::VantorExtensions::Shuffle(l); }},
  };
  for (const auto& [name, shuffle] : shuffles) {
    SCOPED_TRACE(name);
    // The fixed seed makes the 600 shuffles repeatable, so the count of 24 cannot fail by chance
    // on some runs.
    engine::Random::InitState(7);
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 600; ++i) {
      // A fresh list each round makes each recorded order the work of a single shuffle.
      std::vector<int> list = {1, 2, 3, 4};
      shuffle(list);
      // Sorting a copy proves that no element was lost or doubled, while the shuffled order is
      // kept for the set.
      std::vector<int> sorted = list;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_THAT(sorted, ElementsAre(1, 2, 3, 4));
      orders.insert(list);
    }
    EXPECT_EQ(orders.size(), 24u);
  }

  // Nothing to reorder draws no number, so the scene's random sequence stays as it was.
  engine::Random::InitState(99);
  // The first number after seeding with 99 serves as a marker: a single draw inside either shuffle
  // would move the sequence on, and the last check would see a later number.
  const std::uint32_t first = engine::Random::NextUInt();
  engine::Random::InitState(99);
  std::vector<std::string> one = {"only"};
  vantor::VantorExtensions::Shuffle(one);
  std::vector<std::string> none;
  MyExtensions::Shuffle(none);
  EXPECT_THAT(one, ElementsAre("only"));
  EXPECT_EQ(engine::Random::NextUInt(), first);
}

class MusicKeeper : public engine::test::EngineTest {
 protected:
  static void MusicScene(const std::string& scene, const std::string& music) {
    // music is captured by value because the builder runs at each load, long after the caller's
    // string may be gone.
    engine::SceneManager::Register(scene, [music] {
      GameObject* go = GameObject::Create(music);
      // The flag is set after AddComponent has returned, so the keeper can act on it only in a
      // later step.
      go->AddComponent<DontDestroy>()->killSelfWhenThereIsOtherOwn = true;
    });
  }
  void Load(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    // The extra frames let the load, the keeper's start and the removal of a losing keeper take
    // effect before a test looks.
    Step(3);
  }
};

TEST_F(MusicKeeper, OnlyTheFirstMusicEverStartedSurvives) {
  MusicScene("menu", "Music");
  MusicScene("lvl1", "Music lvl1");
  Load("menu");
  GameObject* music = GameObject::Find("Music");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(DontDestroy::theMusic.get(), music);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "this is now the music"));

  Load("lvl1");
  EXPECT_EQ(GameObject::Find("Music lvl1"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "kill myself: Music lvl1"));
  EXPECT_EQ(GameObject::Find("Music"), music);
  EXPECT_EQ(DontDestroy::theMusic.get(), music);

  Load("menu");
  // The second load of menu builds another object called Music. The count comes first, since Find
  // by name alone could not tell that a duplicate is still there.
  EXPECT_EQ(engine::FindObjectsOfType<DontDestroy>().size(), 1u);
  EXPECT_EQ(GameObject::Find("Music"), music);
}

TEST_F(MusicKeeper, TheMusicObjectStartingAgainIsAwesome) {
  GameObject* go = GameObject::Create("Music");
  // The object is made the music before its keeper starts, so the keeper finds itself in theMusic
  // and must not take itself for a rival.
  DontDestroy::theMusic = engine::Ref<GameObject>(go);
  go->AddComponent<DontDestroy>()->killSelfWhenThereIsOtherOwn = true;
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "everything is awesome"));
  EXPECT_EQ(DontDestroy::theMusic.get(), go);
}

TEST_F(MusicKeeper, WithoutTheFlagEveryCopyIsKept) {
  engine::SceneManager::Register("a",
                                 [] { GameObject::Create("Keeper")->AddComponent<DontDestroy>(); });
  engine::SceneManager::Register(
      "b", [] { GameObject::Create("Platform keeper")->AddComponent<vantor::DontDestroy>(); });
  Load("a");
  Load("b");
  Load("a");
  // Loading a twice leaves two keepers, as neither removes the other. The vantor keeper is a
  // separate type and does not count here.
  EXPECT_EQ(engine::FindObjectsOfType<DontDestroy>().size(), 2u);
  EXPECT_NE(GameObject::Find("Platform keeper"), nullptr);
  // Without the flag a keeper does not claim the music slot either.
  EXPECT_FALSE(DontDestroy::theMusic.get());
}

}  // namespace
}  // namespace game
