// LiquidManager: numbering and naming the crowd, touched marks, dropping destroyed dudes and the
// liquid swing, on small hand-built levels.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scenefile/Content.h"
#include "game/core/LiquidManager.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;

// Builds small crowds around a LiquidManager and checks that the number, name, body, collider,
// visual and touch time kept for a dude stay together while dudes are added, touched, renamed and
// destroyed. Dudes already in the scene are registered in the manager's first frame, later ones
// through AddFatDude. A dude's object name is its number, and Touch and GetNameOf find it through
// that name. Touch sets a layer and an end time at once, while expired marks and destroyed dudes
// are handled in the manager's next frames, so it matters where a test steps. The last tests
// follow the swing angle into the liquid material.
class LiquidManagerTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The liquid's layer names and the tags come from the project file.
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    // Looking up a layer by name works only once the project file has been registered above. The
    // assertions stop a test early, since with an invalid layer the later comparisons would mean
    // nothing.
    metaBalls = engine::LayerMask::NameToLayer("MetaBalls");
    touched = engine::LayerMask::NameToLayer("MetaBallsTouched");
    ASSERT_GE(metaBalls, 0);
    ASSERT_GE(touched, 0);
  }

  // A fat dude as levels build them: body, circle collider, a visual first child.
  GameObject* Dude(const std::string& tag, const std::string& name = "dude") {
    // The given name lasts until registration, which replaces it with the dude's number.
    GameObject* go = GameObject::Create(name);
    go->set_tag(tag);
    go->AddComponent<engine::Rigidbody2D>();
    go->AddComponent<engine::CircleCollider2D>();
    GameObject* visual = GameObject::Create("visual");
    visual->transform()->SetParent(go->transform());
    return go;
  }

  // The registry, started with the dudes already in the scene.
  LiquidManager* Manager(float randSize = 0.0f) {
    // The jitter is set before the step because the first frame registers the scene's dudes and
    // scales them. The default of 0 keeps their scale at exactly 1.
    GameObject* go = GameObject::Create("LiquidManager");
    auto* m = go->AddComponent<LiquidManager>();
    m->randSize = randSize;
    Step();
    return m;
  }

  // Dudes registered under 0 .. count - 1.
  std::vector<GameObject*> Crowd(LiquidManager* m, int count) {
    // Numbers start at 0 only if the registry is empty, so the manager has to be made before any
    // dude exists. Registration happens inside the call, with no frame needed.
    std::vector<GameObject*> dudes;
    for (int i = 0; i < count; ++i) {
      dudes.push_back(Dude("FatDude"));
      m->AddFatDude(dudes.back());
    }
    return dudes;
  }

  int metaBalls = -1;
  int touched = -1;
};

TEST(LiquidManagerNames, TablesHaveTheirSizeAndCharacter) {
  const auto& sur = LiquidManager::surNamesBase;
  // Putting the names into a set drops duplicates, so the size checks count distinct spellings.
  // "Joe" and "JOE" count as two.
  const std::set<std::string_view> distinctSur(sur.begin(), sur.end());
  EXPECT_EQ(distinctSur.size(), 2000u);
  for (std::string_view s : sur) {
    EXPECT_GE(s.size(), 3u) << s;
    EXPECT_LE(s.size(), 13u) << s;
    for (char c : s) EXPECT_TRUE(c >= 'A' && c <= 'Z') << s;
  }
  EXPECT_THAT(std::vector<std::string_view>(sur.begin(), sur.begin() + 12),
              ::testing::ElementsAre("SMITH", "JOHNSON", "MILLER", "BROWN", "JONES", "WILLIAMS",
                                     "DAVIS", "ANDERSON", "WILSON", "MARTIN", "TAYLOR", "MOORE"));
  EXPECT_THAT(std::vector<std::string_view>(sur.end() - 3, sur.end()),
              ::testing::ElementsAre("SPEAR", "GIRARD", "STOREY"));

  const auto& first = LiquidManager::firstNamesBase;
  const std::set<std::string_view> distinctFirst(first.begin(), first.end());
  EXPECT_EQ(distinctFirst.size(), 308u);
  EXPECT_THAT(std::vector<std::string_view>(first.begin(), first.begin() + 18),
              ::testing::ElementsAre("Joe", " Peter", "Jack", "Jim", "Jimmy", "Joey", "Bernie",
                                     "Donald", "JAMES", "JOHN", "ROBERT", "MICHAEL", "WILLIAM",
                                     "DAVID", "RICHARD", "CHARLES", "JOSEPH", "THOMAS"));
  EXPECT_THAT(std::vector<std::string_view>(first.end() - 3, first.end()),
              ::testing::ElementsAre("ENRIQUE", "FREDDIE", "WADE"));
  // Starts after the eight mixed-case entries, "Joe" to "Donald"; from "JAMES" on a name consists
  // of capitals alone.
  for (auto it = first.begin() + 8; it != first.end(); ++it)
    for (char c : *it) EXPECT_TRUE(c >= 'A' && c <= 'Z') << *it;
  // The favourites drawn twice as often, and the two that are not.
  for (std::string_view again : {"JOE", "PETER", "JACK", "JIM", "JIMMY", "DONALD"})
    EXPECT_EQ(distinctFirst.count(again), 1u) << again;
  // A favourite is drawn twice as often when its capital spelling is in the table as well, as with
  // "Joe" and "JOE". These two have no such second entry.
  for (std::string_view once : {"JOEY", "BERNIE"}) EXPECT_EQ(distinctFirst.count(once), 0u) << once;
}

TEST_F(LiquidManagerTest, NumbersNeutralThenBlueThenRedAndNamesEachDude) {
  // Created out of order: the numbering follows the tags, not the scene order.
  std::vector<GameObject*> red = {Dude("FatDude_R")};
  std::vector<GameObject*> blue = {Dude("FatDude_D")};
  std::vector<GameObject*> neutral = {Dude("FatDude"), Dude("FatDude")};
  red.push_back(Dude("FatDude_R"));
  blue.push_back(Dude("FatDude_D"));
  neutral.push_back(Dude("FatDude"));
  // An inactive dude must not be found: eight exist, seven are counted, and this one keeps its
  // name.
  GameObject* inactive = Dude("FatDude", "resting");
  inactive->SetActive(false);

  LiquidManager* m = Manager();
  EXPECT_EQ(LiquidManager::it.get().get(), m);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Found fat dudes #7"));
  ASSERT_EQ(m->fatDudes.size(), 7u);
  EXPECT_EQ(m->metaballsLayer, metaBalls);
  EXPECT_EQ(m->metaballsTouchedLayer, touched);
  EXPECT_EQ(inactive->name(), "resting");

  const std::vector<std::pair<GameObject*, std::string>> expected = {
      {neutral[0], "0"}, {neutral[1], "1"}, {neutral[2], "2"}, {blue[0], "3"},
      {blue[1], "4"},    {red[0], "5"},     {red[1], "6"}};
  // Walks the expected order and compares the list by position with the maps by number, which have
  // to agree for readers of either kind.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    auto [dude, name] = expected[i];
    const int n = static_cast<int>(i);
    EXPECT_EQ(dude->name(), name);
    EXPECT_EQ(m->fatDudes[i].get(), dude) << name;
    EXPECT_EQ(dude->layer(), metaBalls) << name;
    EXPECT_EQ(m->fatDudesBodies[n].get(), dude->GetComponent<engine::Rigidbody2D>()) << name;
    EXPECT_EQ(m->fatDudesColliders[n].get(), dude->GetComponent<engine::CircleCollider2D>());
    EXPECT_EQ(m->fatDudesVisuals[n].get(), dude->transform()->GetChild(0)->gameObject());
    // A dude that was never touched starts with the manager's default end time.
    EXPECT_EQ(m->fatDudesTouchTimes[n], m->touchHoldsTill);
    EXPECT_EQ(dude->transform()->localScale(), engine::Vector3(1, 1, 1)) << name;

    // First name, one blank, surname; the tables' last entries are never drawn.
    const std::string display = m->GetNameOf(dude);
    EXPECT_EQ(display, m->fatDudesNames[n]);
    bool matched = false;
    // The bound f + 1 < size leaves out the last entry, so a name drawn from it would stay
    // unmatched and fail.
    for (std::size_t f = 0; f + 1 < LiquidManager::firstNamesBase.size() && !matched; ++f) {
      const std::string prefix = std::string(LiquidManager::firstNamesBase[f]) + " ";
      // The prefix ends in a blank, so "Jim" does not match a dude called "Jimmy SMITH". Only when
      // the prefix fits is the rest compared with the surnames.
      if (display.rfind(prefix, 0) != 0) continue;
      const std::string rest = display.substr(prefix.size());
      for (std::size_t s = 0; s + 1 < LiquidManager::surNamesBase.size(); ++s)
        matched = matched || rest == LiquidManager::surNamesBase[s];
    }
    EXPECT_TRUE(matched) << display;
  }
}

TEST_F(LiquidManagerTest, ScaleJitterIsOneDrawForAllThreeAxes) {
  GameObject* dude = Dude("FatDude");
  // With a jitter of 0.2 the scale lies between 1 - 0.2 = 0.8 and 1 + 0.2 = 1.2. Equal axes show
  // that one number was drawn, not three.
  LiquidManager* m = Manager(0.2f);
  ASSERT_EQ(m->fatDudes.size(), 1u);
  const engine::Vector3 scale = dude->transform()->localScale();
  EXPECT_FLOAT_EQ(scale.x, scale.y);
  EXPECT_FLOAT_EQ(scale.x, scale.z);
  EXPECT_GE(scale.x, 0.8f);
  EXPECT_LE(scale.x, 1.2f);
}

TEST_F(LiquidManagerTest, GetNameOfAnswersNomanForWhatIsNotARegisteredNumber) {
  LiquidManager* m = Manager();
  std::vector<GameObject*> dudes = Crowd(m, 2);
  // Overwrites the random name so that the answer can be compared exactly.
  m->fatDudesNames[1] = "JIM BROWN";
  GameObject* renamed = Dude("FatDude");
  m->AddFatDude(renamed);
  // A spawner with an override name renames its dudes after registering them.
  renamed->set_name("Spawned");

  struct Case {
    const char* objectName;
    const char* expected;
  };
  // The cases cover a registered number, text that is no number, numbers nobody holds and an empty
  // name.
  const std::vector<Case> cases = {
      {"1", "JIM BROWN"}, {"Bob", "Noman"}, {"99", "Noman"},
      {"-1", "Noman"},    {"", "Noman"},    {"Spawned", "Noman"},
  };
  // The probe was never registered, yet under the name "1" it gets dude 1's display name: the
  // lookup goes by the object's name and not by its identity.
  GameObject* probe = GameObject::Create("probe");
  for (const Case& c : cases) {
    probe->set_name(c.objectName);
    EXPECT_EQ(m->GetNameOf(probe), c.expected) << '"' << c.objectName << '"';
  }
  EXPECT_EQ(m->GetNameOf(renamed), "Noman");
  EXPECT_EQ(m->GetNameOf(nullptr), "Noman");
}

TEST_F(LiquidManagerTest, TouchMarksOnlyARegisteredNumber) {
  LiquidManager* m = Manager();
  std::vector<GameObject*> dudes = Crowd(m, 2);
  // Moves the clock away from zero, so that an end time of now + 2 differs from a bare 2. No frame
  // is stepped in the loop, so one reading of the clock serves the whole table.
  StepSeconds(1.0);
  const float now = engine::Time::timeSinceLevelLoad();

  struct Case {
    const char* id;
    const char* logged;  // the whole error line, or null for none
    bool marksDude1;
  };
  // Three outcomes: a number nobody holds is ignored silently, text that does not parse or
  // overflows 32 bits logs one error, and a registered number marks its dude. Blanks around the
  // number are accepted.
  const std::vector<Case> cases = {
      {"-1", nullptr, false},
      {"7", nullptr, false},
      {"-5", nullptr, false},
      {"x", "int parse failed ... 'x'\nInput string was not in a correct format.", false},
      {"1.5", "int parse failed ... '1.5'\nInput string was not in a correct format.", false},
      {"", "int parse failed ... ''\nInput string was not in a correct format.", false},
      {"99999999999",
       "int parse failed ... '99999999999'\nValue was either too large or too small for an Int32.",
       false},
      {" 1 ", nullptr, true},
      {"1", nullptr, true},
  };
  for (const Case& c : cases) {
    log.Clear();
    // Puts dude 1 back to unmarked, since the last two cases both mark it and would otherwise hide
    // each other's failure.
    dudes[1]->set_layer(metaBalls);
    m->fatDudesTouchTimes[1] = 0.0f;
    m->Touch(2.0f, c.id);
    if (c.logged) {
      EXPECT_THAT(log.Lines(LogLevel::Error), ::testing::ElementsAre(c.logged)) << c.id;
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.id;
    }
    EXPECT_EQ(dudes[1]->layer(), c.marksDude1 ? touched : metaBalls) << c.id;
    EXPECT_FLOAT_EQ(m->fatDudesTouchTimes[1], c.marksDude1 ? now + 2.0f : 0.0f) << c.id;
    EXPECT_EQ(dudes[0]->layer(), metaBalls) << c.id;
    // An unknown number must not leave an entry behind, as a careless write to the map by key
    // would.
    EXPECT_EQ(m->fatDudesTouchTimes.count(7), 0u) << c.id;
  }
}

TEST_F(LiquidManagerTest, TheLatestTouchSetsWhenTheMarkExpires) {
  LiquidManager* m = Manager();
  GameObject* dude = Crowd(m, 1)[0];
  GameObject* visual = dude->transform()->GetChild(0)->gameObject();
  // A visual follows the mark only if it is on the liquid's layer to begin with, so it is put
  // there first.
  visual->set_layer(metaBalls);
  m->Touch(3.0f, "0");
  EXPECT_EQ(dude->layer(), touched);
  EXPECT_EQ(visual->layer(), touched);
  StepSeconds(0.5);
  // Shorter than what was left: the mark now ends half a second from here.
  m->Touch(0.5f, "0");
  const float until = m->fatDudesTouchTimes[0];
  EXPECT_FLOAT_EQ(until, engine::Time::timeSinceLevelLoad() + 0.5f);

  // The two steps stop at 0.48 and 0.52 seconds, on either side of the half second.
  StepSeconds(0.48);
  EXPECT_EQ(dude->layer(), touched);
  StepSeconds(0.04);
  EXPECT_EQ(dude->layer(), metaBalls);
  EXPECT_EQ(visual->layer(), metaBalls);

  // A mark that ends this very moment still shows in a frame of this moment (a frame of no
  // time), and is gone in the next.
  m->Touch(0.0f, "0");
  // Exact equality is intended: the clock has not moved since the touch, and the next check relies
  // on a frame whose time equals the end time.
  ASSERT_EQ(m->fatDudesTouchTimes[0], engine::Time::timeSinceLevelLoad());
  // A frame of zero length keeps the clock on the end time, which tells "later than" from "at or
  // later than" in the expiry test.
  Step(1, 0.0);
  EXPECT_EQ(visual->layer(), touched) << "the mark ends at its time, not before";
  Step();
  EXPECT_EQ(visual->layer(), metaBalls);
}

TEST_F(LiquidManagerTest, AVisualOffTheLiquidKeepsItsOwnLayer) {
  LiquidManager* m = Manager();
  GameObject* dude = Crowd(m, 1)[0];
  GameObject* face = dude->transform()->GetChild(0)->gameObject();
  // Layer 0 is not the liquid's layer. Neither the mark nor its expiry may move this child, or a
  // face would be drawn as liquid.
  face->set_layer(0);
  m->Touch(0.1f, "0");
  // Well past the mark's 0.1 seconds, so the dude itself has been restored while its face was left
  // alone.
  StepSeconds(0.5);
  EXPECT_EQ(dude->layer(), metaBalls);
  EXPECT_EQ(face->layer(), 0);
}

TEST_F(LiquidManagerTest, ADroppedDudeTakesNoneOfItsNeighboursData) {
  LiquidManager* m = Manager();
  std::vector<GameObject*> dudes = Crowd(m, 4);
  // Known names make it visible if data slides to the wrong dude after the removal.
  for (int n = 0; n < 4; ++n) m->fatDudesNames[n] = "DUDE " + std::to_string(n);
  auto* body2 = dudes[2]->GetComponent<engine::Rigidbody2D>();
  auto* body3 = dudes[3]->GetComponent<engine::Rigidbody2D>();
  // Dude 2's mark has run out; the dude behind the dropped one must still be seen.
  m->Touch(0.03f, "2");
  m->Touch(30.0f, "3");
  // The raw pointer must not be used once the object is gone; the Ref turns false and can still be
  // asked.
  Ref<GameObject> gone = dudes[1];
  engine::Destroy(dudes[1]);
  Step();  // the destroy lands at the end of this frame
  ASSERT_FALSE(gone);
  // The manager notices the loss in this frame. Dude 2 moves from number 2 to 1 and dude 3 from 3
  // to 2, each taking along its name, body and mark.
  Step();

  ASSERT_EQ(m->fatDudes.size(), 3u);
  EXPECT_EQ(m->fatDudes[1].get(), dudes[2]);
  EXPECT_EQ(m->fatDudes[2].get(), dudes[3]);
  EXPECT_EQ(dudes[2]->name(), "1");
  EXPECT_EQ(dudes[3]->name(), "2");
  // Dude 2 slid into the place just freed. A loop that went on to the next index after a removal
  // would skip it and leave it marked.
  EXPECT_EQ(dudes[2]->layer(), metaBalls);
  EXPECT_EQ(dudes[3]->layer(), touched);
  // Readers by position and by name reach the same dude's data.
  EXPECT_EQ(m->fatDudesBodies[1].get(), body2);
  EXPECT_EQ(m->fatDudesBodies[2].get(), body3);
  EXPECT_EQ(m->GetNameOf(dudes[2]), "DUDE 2");
  EXPECT_EQ(m->GetNameOf(dudes[3]), "DUDE 3");
  // Three dudes use the numbers 0 to 2, so the old last key has to be erased. Left there, it would
  // offer dude 3's data under a number nobody holds.
  EXPECT_EQ(m->fatDudesBodies.count(3), 0u);

  // A touch by the moved dude's name marks that dude and no other.
  dudes[3]->set_layer(metaBalls);
  m->Touch(5.0f, dudes[2]->name());
  EXPECT_EQ(dudes[2]->layer(), touched);
  EXPECT_EQ(dudes[3]->layer(), metaBalls);

  // A moved dude is still known where it is now.
  m->AddFatDude(dudes[3]);
  EXPECT_EQ(m->fatDudes.size(), 3u);
  EXPECT_EQ(dudes[3]->name(), "2");

  // The next dude gets a number nobody holds.
  GameObject* late = Dude("FatDude");
  m->AddFatDude(late);
  // The new number equals the count, 3, which is free because the numbers close up after a
  // removal.
  EXPECT_EQ(late->name(), "3");
  EXPECT_EQ(m->GetNameOf(dudes[3]), "DUDE 3");
  EXPECT_EQ(m->fatDudesBodies[2].get(), body3);
}

TEST_F(LiquidManagerTest, ARenamedDudeKeepsItsNameWhenItMovesUp) {
  LiquidManager* m = Manager();
  std::vector<GameObject*> dudes = Crowd(m, 2);
  // The name is no longer the dude's number, so moving from 1 to 0 must not overwrite it. The
  // lookup by name cannot find the dude either, hence "Noman".
  dudes[1]->set_name("Spawned");
  // Destroys at once, so a single frame is enough for the manager to drop the entry.
  engine::DestroyImmediate(dudes[0]);
  Step();
  ASSERT_EQ(m->fatDudes.size(), 1u);
  EXPECT_EQ(dudes[1]->name(), "Spawned");
  EXPECT_EQ(m->GetNameOf(dudes[1]), "Noman");
}

TEST_F(LiquidManagerTest, AnEmptiedRegistryNumbersFromZeroAgain) {
  LiquidManager* m = Manager();
  std::vector<GameObject*> old = Crowd(m, 2);
  m->fatDudesNames[0] = "OLD NAME";
  // Empties the list alone; the maps still hold entries for 0 and 1. The next registrations have
  // to replace that leftover data, not read it.
  m->fatDudes = {};
  GameObject* fresh = Dude("FatDude");
  m->AddFatDude(fresh);
  EXPECT_EQ(fresh->name(), "0");
  EXPECT_NE(m->fatDudesNames[0], "OLD NAME");
  EXPECT_EQ(m->fatDudesBodies[0].get(), fresh->GetComponent<engine::Rigidbody2D>());
  // A dude of the emptied list registers again, under the next number, once.
  m->AddFatDude(old[1]);
  // Leftover map entries must not make the dude count as registered, and the second call must not
  // add it twice.
  m->AddFatDude(old[1]);
  EXPECT_EQ(old[1]->name(), "1");
  EXPECT_EQ(m->fatDudes.size(), 2u);
}

TEST_F(LiquidManagerTest, ASpawnedDudeIsRegisteredOnceEvenBeforeTheFirstFrame) {
  GameObject* go = GameObject::Create("LiquidManager");
  auto* m = go->AddComponent<LiquidManager>();
  GameObject* early = Dude("FatDude");
  // The instance can be reached as soon as the component has been added, before its first frame.
  // That frame then finds both dudes in the scene and has to skip the one registered here.
  LiquidManager::it->AddFatDude(early);
  Dude("FatDude");
  Step();
  EXPECT_EQ(m->fatDudes.size(), 2u);
  EXPECT_EQ(early->name(), "0");
}

TEST_F(LiquidManagerTest, DefaultPhysicsMaterialGoesOnlyToBodiesWithout) {
  auto levelDefault = engine::Asset<engine::PhysicsMaterial2D>(
      "LevelDefault", std::make_shared<engine::PhysicsMaterial2D>());
  auto own = engine::Asset<engine::PhysicsMaterial2D>(
      "Own", std::make_shared<engine::PhysicsMaterial2D>());
  // The source is a plain function pointer, so its lambda cannot capture anything; a static is
  // what it can read and what the loop can change.
  static engine::Asset<engine::PhysicsMaterial2D> supplied;
  supplied = levelDefault;
  LiquidManager::defaultPhysicsMaterialSource = +[] { return supplied; };

  LiquidManager* m = Manager();
  struct Case {
    const char* name;
    bool hasOwn;
    bool apply;
    bool supplied;
    bool getsDefault;
  };
  const std::vector<Case> cases = {
      {"bare", false, true, true, true},
      {"has its own", true, true, true, false},
      {"switched off", false, false, true, false},
      {"level has none", false, true, false, false},
  };
  // One manager registers four dudes in turn. The material is given only if the body has none, the
  // switch is on and the source supplies one; three of the cases each remove one of these
  // conditions.
  for (const Case& c : cases) {
    GameObject* dude = Dude("FatDude");
    auto* body = dude->GetComponent<engine::Rigidbody2D>();
    if (c.hasOwn) body->set_sharedMaterial(own);
    m->applyDefaultPhysicsMaterialIfNone = c.apply;
    supplied = c.supplied ? levelDefault : engine::Asset<engine::PhysicsMaterial2D>();
    m->AddFatDude(dude);
    EXPECT_EQ(body->sharedMaterial() == levelDefault, c.getsDefault) << c.name;
    if (c.hasOwn) {
      EXPECT_TRUE(body->sharedMaterial() == own) << c.name;
    }
  }
  // The static outlives the test, so it is emptied to release the material and leave later
  // registrations nothing to pick up.
  supplied = {};
}

TEST_F(LiquidManagerTest, SwingIsWrittenToTheSharedLiquidMaterial) {
  // The material is loaded by name, which works only after the render assets have been registered.
  engine::RegisterRenderAssets();
  std::string error;
  auto liquid = engine::Asset<engine::Material>::Load("Liquid", error);
  ASSERT_TRUE(liquid) << error;
  GameObject* blob = GameObject::Create("blob");
  auto* renderer = blob->AddComponent<engine::MeshRenderer>();
  // The renderer and the manager share one material, so what the manager writes can be read back
  // through the renderer.
  renderer->set_sharedMaterial(liquid);

  GameObject* go = GameObject::Create("LiquidManager");
  auto* m = go->AddComponent<LiquidManager>();
  // Every input differs from the plain value the formula would hide, so swapping or dropping one
  // of them changes the result.
  m->rotMul = 20.0f;
  m->rotTimeMul = 2.0f;
  m->seed = 0.3f;
  m->offset = {0.25f, 0.75f, 0.0f};
  m->tiling = {2.0f, 3.0f, 1.0f};
  m->liquidMaterials = {liquid};
  for (int frame = 0; frame < 3; ++frame) {
    Step(1, 0.1);
    // The angle in degrees is sin(time * rotTimeMul + seed) * rotMul. At a clock of 0.1 seconds
    // that is sin(0.5) * 20, about 9.6, and it never leaves the range from -20 to 20.
    const float expected = std::sin(engine::Time::realtimeSinceStartup() * 2.0f + 0.3f) * 20.0f;
    EXPECT_NEAR(m->rotation, expected, 1e-4f);
    // The order is scale, then turn, then shift, which is why the offset is neither rotated nor
    // tiled.
    const engine::Matrix4x4 want = engine::Matrix4x4::TRS(
        m->offset, engine::Quaternion::Euler(0.0f, 0.0f, m->rotation), m->tiling);
    const engine::Matrix4x4 got = renderer->sharedMaterial()->GetMatrix("_Rotation");
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(got(r, c), want(r, c), 1e-5f) << r << "," << c;
    // Texture (0, 0) lands on the offset; (1, 0) on the offset plus a turned, tiled unit.
    const float rad = m->rotation * 3.14159265f / 180.0f;
    // Checks the matrix by its effect: (1, 0) is tiled to (2, 0), turned by the angle and moved by
    // (0.25, 0.75). The tiling of 3 in y plays no part for this point.
    const engine::Vector3 p = got.MultiplyPoint({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.25f + 2.0f * std::cos(rad), 1e-4f);
    EXPECT_NEAR(p.y, 0.75f + 2.0f * std::sin(rad), 1e-4f);
  }
}

TEST_F(LiquidManagerTest, SwingAngleIsKeptWithoutLiquidMaterials) {
  GameObject* go = GameObject::Create("LiquidManager");
  auto* m = go->AddComponent<LiquidManager>();
  StepSeconds(1.3);
  // The default settings are a swing of 30 degrees, a time factor of 1 and no phase. The angle is
  // worked out even with no material to write it to, so other readers can still use it.
  EXPECT_NEAR(m->rotation, std::sin(engine::Time::realtimeSinceStartup()) * 30.0f, 1e-4f);
  EXPECT_NE(m->rotation, 0.0f);
}

}  // namespace
}  // namespace game
