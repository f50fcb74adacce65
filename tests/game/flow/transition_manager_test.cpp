/*
 * Checks the curtain of figures that covers the screen, lets a scene change behind it and leaves
 * again. The manager makes its figures when it wakes and reuses them; a transition flies them in,
 * raises the middle event, loads the scene if one was asked for, and flies them out. The tests
 * record events with their game time and compare them with the start of the request. Only one
 * curtain runs at a time, through static calls and static events. Later tests cover failed loads,
 * a missing manager and the template in the content folder.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowTest.h"
#include "engine/core/ContentError.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/input/Device.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scenefile/Content.h"
#include "engine/scenefile/SceneFile.h"

namespace game {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;

class TransitionManagerTest : public test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // The number is the x position of the scene's camera, which lets a test watch the camera glide
    // from one scene to the other.
    RegisterScene("from", 0.0f);
    RegisterScene("to", 6.0f);
    Open("from");
  }

  // Records every event with the game time it came at.
  void Listen() {
    // Adds handlers to static events, so calling it twice without clearing them would record each
    // event twice.
    TransitionManager::OnTransitionStart->Add([this] { Note("start"); });
    TransitionManager::OnTransitionMiddle->Add([this] { Note("middle"); });
    TransitionManager::OnTransitionFinish->Add([this] { Note("finish"); });
  }
  void Note(const std::string& what) {
    events.push_back(what);
    times.push_back(engine::Time::time());
  }
  // Gives the time of the first event with that name. A missing one fails the test and yields -1,
  // so the caller can go on.
  float TimeOf(const std::string& what) const {
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i] == what) return times[i];
    ADD_FAILURE() << "no " << what;
    return -1.0f;
  }

  std::vector<std::string> events;
  std::vector<float> times;
};

TEST_F(TransitionManagerTest, MakesItsFiguresOnceWhenItWakesAndParksThemLeftOfTheScreen) {
  TransitionManager* manager = MakeManager(12);
  EXPECT_EQ(TransitionManager::it.get(), manager);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Precreating 12 fatsos for transitions"));
  ASSERT_EQ(manager->FatsoTransitors.size(), 12u);
  // The world position of the screen's left border; a parked figure has its centre to the left of
  // it.
  const float leftEdge = engine::Camera::main()->ScreenToWorldPoint({0, 0, 10}).x;
  for (std::size_t i = 0; i < manager->FatsoTransitors.size(); ++i) {
    engine::GameObject* figure = manager->FatsoTransitors[i];
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->name(), "TRANSITOR FATSO " + std::to_string(i));
    EXPECT_EQ(figure->tag(), "Untagged");
    EXPECT_EQ(figure->transform()->parent(), manager->transform());
    EXPECT_FALSE(figure->activeSelf());
    // A figure is moved by the curtain alone, so it keeps neither a body nor a collider that
    // physics could act on.
    EXPECT_EQ(figure->GetComponent<engine::Rigidbody2D>(), nullptr);
    EXPECT_EQ(figure->GetComponent<engine::CircleCollider2D>(), nullptr);
    // The figures are inactive, so the search has to include inactive children.
    EXPECT_EQ(figure->GetComponentInChildren<engine::MeshRenderer>(true)->sharedMaterial(),
              curtainMaterial);
    const float scale = figure->transform()->localScale().x;
    EXPECT_GE(scale, 3.0f);
    EXPECT_LE(scale, 5.0f);
    // One scale for all three axes keeps a figure's proportions.
    EXPECT_EQ(figure->transform()->localScale(), engine::Vector3(scale, scale, scale));
    EXPECT_LT(figure->transform()->position().x, leftEdge);
  }
}

TEST_F(TransitionManagerTest, HandheldDevicesGetTheMobileNumberOfFigures) {
  struct Case {
    engine::DeviceType device;
    std::size_t figures;
  };
  // The first number given to MakeManager is the general one and the second is for handheld
  // devices. A console counts with the desktop and gets 7.
  for (const Case& c : {Case{engine::DeviceType::Handheld, 3}, Case{engine::DeviceType::Desktop, 7},
                        Case{engine::DeviceType::Console, 7}}) {
    SCOPED_TRACE(engine::EnumName(c.device));
    // The device type has to be set before the manager wakes, since that is when the number of
    // figures is decided.
    scripted.SetDeviceType(c.device);
    Step();
    EXPECT_EQ(MakeManager(7, 3)->FatsoTransitors.size(), c.figures);
  }
}

TEST_F(TransitionManagerTest, ASceneTransitionCoversForThreeSecondsLoadsThenUncovers) {
  TransitionManager* manager = MakeManager();
  Listen();
  engine::Ref<engine::GameObject> oldMarker = engine::GameObject::Find("from");
  float cameraXWhenLoaded = -1.0f;
  bool newSceneUpWhenLoaded = false;
  const float begun = engine::Time::time();

  // The duration passed changes nothing.
  TransitionManager::TransitionToScene("to", 0.2f, [&] {
    Note("loaded");
    cameraXWhenLoaded = engine::Camera::main()->transform()->position().x;
    // True only if the new scene has replaced the old one: its marker is there, the old marker is
    // gone and one scene is loaded.
    newSceneUpWhenLoaded = engine::GameObject::Find("to") != nullptr && !oldMarker &&
                           engine::SceneManager::sceneCount() == 1;
    EXPECT_EQ(ActiveFigures(*manager), 20) << "the screen is still covered";
  });
  // The start event is raised within the call itself, before any time has passed.
  EXPECT_THAT(events, ElementsAre("start"));
  StepSeconds(1.4);
  EXPECT_THAT(events, ElementsAre("start")) << "the flight in takes from 1.5 to 3 seconds";
  StepSeconds(8.0);

  ASSERT_THAT(events, ElementsAre("start", "middle", "loaded", "finish"));
  const float middle = TimeOf("middle") - begun;
  EXPECT_GT(middle, 2.5f) << "the slowest of 20 figures takes close to 3 seconds";
  EXPECT_LE(middle, 3.0f + 0.03f);
  // The callback follows the middle event by half a second, during which the figures stay over the
  // screen.
  EXPECT_NEAR(TimeOf("loaded") - TimeOf("middle"), 0.5f, 0.07f);
  const float out = TimeOf("finish") - TimeOf("loaded");
  EXPECT_GT(out, 2.5f);
  EXPECT_LE(out, 3.0f + 0.03f);

  EXPECT_TRUE(newSceneUpWhenLoaded);
  // The camera starts to glide about when the curtain closes and needs 3 s for the way. After 0.5
  // s it has done a sixth of the 6 units, so it should be near x = 1.
  EXPECT_NEAR(cameraXWhenLoaded, 6.0f * 0.5f / 3.0f, 0.15f) << "the camera glides from 0 to 6";
  EXPECT_FLOAT_EQ(engine::Camera::main()->transform()->position().x, 6.0f);
  EXPECT_EQ(ActiveFigures(*manager), 0);
  EXPECT_EQ(manager->FatsoTransitors.size(), 20u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Loaded new scene: to"));
}

TEST_F(TransitionManagerTest, NoFigureIsCreatedOrDestroyedAfterStartUp) {
  TransitionManager* manager = MakeManager();
  Step();
  // Ids are kept besides the object count, because a figure destroyed and replaced would leave the
  // count unchanged.
  const std::vector<engine::ObjectId> kept = [&] {
    std::vector<engine::ObjectId> ids;
    for (const auto& figure : manager->FatsoTransitors) ids.push_back(figure->instanceId());
    return ids;
  }();
  const std::size_t objects = AllObjects().size();

  for (int i = 0; i < 2; ++i) {
    TransitionManager::Transition(0.5f);
    StepSeconds(0.3);
    EXPECT_EQ(AllObjects().size(), objects) << "mid-flight";
    // Together with the 0.3 s above this makes 1.3 s, enough for both halves of 0.5 s, so the next
    // request is not dropped.
    StepSeconds(1.0);
  }
  TransitionManager::TransitionToScene("to");
  StepSeconds(4.0);
  EXPECT_EQ(AllObjects().size(), objects) << "mid-load, behind the curtain";
  StepSeconds(4.0);

  EXPECT_EQ(AllObjects().size(), objects) << "the new scene holds as many objects as the old";
  ASSERT_EQ(manager->FatsoTransitors.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(manager->FatsoTransitors[i]->instanceId(), kept[i]);
}

TEST_F(TransitionManagerTest, ACurtainWithoutASceneChangeRaisesItsEventsWithinItsDuration) {
  struct Case {
    const char* name;
    std::function<void()> run;
    float half;
  };
  const std::vector<Case> cases = {
      {"given duration", [] { TransitionManager::Transition(1.0f); }, 1.0f},
      {"default duration", [] { TransitionManager::Transition(); }, 0.4f},
  };
  // The third argument sets the default duration that Transition() uses when it is given none.
  TransitionManager* manager = MakeManager(20, 5, 0.4f);
  EXPECT_FLOAT_EQ(TransitionManager::DefaultTransitionTime, 0.4f);
  engine::Ref<engine::GameObject> marker = engine::GameObject::Find("from");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    times.clear();
    Listen();
    const float begun = engine::Time::time();
    c.run();
    // Covers both halves with some time to spare: 2.6 s for a half of 1 s and 1.1 s for one of 0.4
    // s.
    StepSeconds(2.5 * c.half + 0.1);
    ASSERT_THAT(events, ElementsAre("start", "middle", "finish"));
    EXPECT_LE(TimeOf("middle") - begun, c.half + 0.03f);
    // Figures take between half the duration and all of it, as in the 1.5 to 3 s of a scene
    // change, so the middle cannot come before half the duration.
    EXPECT_GE(TimeOf("middle") - begun, c.half / 2.0f);
    EXPECT_LE(TimeOf("finish") - TimeOf("middle"), c.half + 0.03f);
    EXPECT_EQ(ActiveFigures(*manager), 0);
    EXPECT_TRUE(marker) << "the scene stays";
    // Listen subscribes again on each pass; without clearing, the second case would see each event
    // twice.
    TransitionManager::OnTransitionStart->Clear();
    TransitionManager::OnTransitionMiddle->Clear();
    TransitionManager::OnTransitionFinish->Clear();
  }
}

TEST_F(TransitionManagerTest, FiguresGrowWithAViewLargerThanSixteenByNineSoATallWindowIsCovered) {
  TransitionManager* manager = MakeManager(12);
  // The sizes drawn when the manager woke, which each case multiplies by its own factor.
  std::vector<float> drawn;
  for (engine::GameObject* figure : manager->FatsoTransitors)
    drawn.push_back(figure->transform()->localScale().x);
  const struct {
    const char* name;
    int width, height;
    float orthographicSize;
    float factor;
  } cases[] = {
      // 16 units high and 28.4 wide: the view the curtain was made for.
      {"16:9", 1280, 720, 8.0f, 1.0f},
      // A width-keeping camera in a 500x700 window: the same 28.4 units across, 2.5 times the
      // area.
      {"portrait", 500, 700, 19.91f, 1.5775f},
      {"small view", 800, 600, 5.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scripted.SetScreenSize(c.width, c.height);
    engine::Camera::main()->set_orthographicSize(c.orthographicSize);
    // Lets the new screen size take effect before the curtain measures the view.
    Step();
    TransitionManager::Transition(0.2f);
    StepSeconds(0.1);
    for (std::size_t i = 0; i < drawn.size(); ++i)
      EXPECT_NEAR(manager->FatsoTransitors[i]->transform()->localScale().x, drawn[i] * c.factor,
                  0.01f)
          << "figure " << i;
    // Lets this curtain finish, 0.2 s each way, because a request made while it runs would be
    // dropped and the next case would check old sizes.
    StepSeconds(0.5);
    ASSERT_FALSE(TransitionManager::IsTransitionRunning());
  }
}

TEST_F(TransitionManagerTest, AMissingSceneIsLoggedAndTheCurtainLeavesOverTheOldScene) {
  TransitionManager* manager = MakeManager();
  Listen();
  engine::Ref<engine::GameObject> marker = engine::GameObject::Find("from");
  bool called = false;
  TransitionManager::TransitionToScene("nowhere", [&] { called = true; });
  StepSeconds(8.0);

  // The callback stands for a successful load, so a missing scene must not call it, although the
  // curtain still raises its three events.
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "nowhere"));
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "Loaded new scene"));
  EXPECT_THAT(events, ElementsAre("start", "middle", "finish"));
  EXPECT_TRUE(marker) << "the old scene is still there";
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "from");
  EXPECT_FLOAT_EQ(engine::Camera::main()->transform()->position().x, 0.0f);
  EXPECT_EQ(ActiveFigures(*manager), 0);
}

TEST_F(TransitionManagerTest, OneCurtainRunsAtATimeAndRequestsMadeMeanwhileAreDropped) {
  TransitionManager* manager = MakeManager();
  RegisterScene("elsewhere", 3.0f);
  Listen();
  int loads = 0;
  const auto token = engine::SceneManager::sceneLoaded().Add(
      [&](engine::Scene, engine::LoadSceneMode) { ++loads; });
  // Covers each form of request: a scene change without a callback, one with a callback that fails
  // the test if it runs, and a plain curtain.
  const auto askForAnother = [] {
    TransitionManager::TransitionToScene("elsewhere");
    TransitionManager::TransitionToScene("elsewhere", [] { ADD_FAILURE() << "never loaded"; });
    TransitionManager::Transition(0.2f);
  };

  EXPECT_FALSE(TransitionManager::IsTransitionRunning());
  TransitionManager::TransitionToScene("to");
  EXPECT_TRUE(TransitionManager::IsTransitionRunning());
  askForAnother();  // flying in
  // After 3.2 s the new scene is active, but the curtain has not left it yet.
  StepSeconds(3.2);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "to");
  askForAnother();  // flying off the new scene
  EXPECT_TRUE(TransitionManager::IsTransitionRunning());
  StepSeconds(4.0);

  EXPECT_THAT(events, ElementsAre("start", "middle", "finish"));
  // Counts actual loads, so a dropped request that still loaded its scene unseen would show up
  // here.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "to");
  EXPECT_FALSE(TransitionManager::IsTransitionRunning());
  EXPECT_EQ(ActiveFigures(*manager), 0);

  // Once the figures have left, the next request runs.
  TransitionManager::TransitionToScene("elsewhere");
  StepSeconds(7.0);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "elsewhere");
  EXPECT_EQ(loads, 2);
  // The handler refers to the local counter and must not outlive the test.
  engine::SceneManager::sceneLoaded().Remove(token);
}

TEST_F(TransitionManagerTest, ASceneThatCannotBeLoadedBringsUpTheFallbackBehindTheSameCurtain) {
  // Creates an object before it throws, to check that a load broken off halfway leaves nothing of
  // it behind.
  engine::SceneManager::Register("broken", [] {
    engine::GameObject::Create("half built");
    throw engine::ContentError("broken.yaml:3: unknown key 'positon'");
  });
  struct Case {
    const char* scene;
    const char* fallback;
    const char* reached;  // the old scene "from" when the fallback fails too
  };
  TransitionManager* manager = MakeManager();
  Listen();
  // The first two cases reach the fallback from an unregistered scene and from one that throws. In
  // the third both names are unknown, so the old scene stays and neither callback runs.
  for (const Case& c : {Case{"nowhere", "to", "to"}, Case{"broken", "to", "to"},
                        Case{"nowhere", "nowhere either", "from"}}) {
    SCOPED_TRACE(std::string(c.scene) + " then " + c.fallback);
    Open("from");
    // The handlers from the single Listen stay in place for the whole loop; only what they
    // recorded is cleared between cases.
    events.clear();
    times.clear();
    log.Clear();
    TransitionManager::TransitionToScene(
        c.scene, [this] { Note("loaded"); }, c.fallback,
        [this, manager] {
          Note("fallback");
          EXPECT_EQ(ActiveFigures(*manager), 20) << "the screen is still covered";
        });
    StepSeconds(8.0);

    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.reached);
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_EQ(engine::GameObject::Find("half built"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.scene));
    // Compared as strings, because comparing two char pointers would compare addresses. The
    // fallback callback takes the place of the loaded one, so exactly one of them appears in the
    // events.
    if (std::string(c.reached) == "to") {
      EXPECT_THAT(events, ElementsAre("start", "middle", "fallback", "finish"));
      EXPECT_TRUE(log.Contains(LogLevel::Info, "Loaded new scene: to"));
    } else {
      EXPECT_THAT(events, ElementsAre("start", "middle", "finish"));
      EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.fallback));
    }
    EXPECT_FALSE(TransitionManager::IsTransitionRunning());
    EXPECT_EQ(ActiveFigures(*manager), 0);
  }
}

TEST_F(TransitionManagerTest, WithoutAManagerATransitionIsLoggedAndNothingMoves) {
  Listen();
  TransitionManager::TransitionToScene("to");
  TransitionManager::Transition();
  StepSeconds(8.0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "from");
  // One error for each of the two requests.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(TransitionManagerTest, TheContentTemplateMakesThreeHundredSpriteFiguresAboveTheGame) {
  engine::RegisterCoreTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  // The manager is a component of the game and not among the engine's own types, so it is
  // registered by itself, before the content whose template uses it.
  engine::ComponentTypes::Add(engine::ComponentTypeOf<TransitionManager>());
  engine::RegisterRenderAssets();
  engine::scenefile::Content::Register(BM_CONTENT_DIR);

  engine::GameObject* go = engine::Instantiate(engine::Template::Named("transition_manager"));
  ASSERT_NE(go, nullptr);
  auto* manager = go->GetComponent<TransitionManager>();
  ASSERT_NE(manager, nullptr);
  // This is the general number in the template and not the handheld one of 100.
  ASSERT_EQ(manager->FatsoTransitors.size(), 300u);
  for (const auto& figure : manager->FatsoTransitors) {
    EXPECT_EQ(figure->GetComponent<engine::Rigidbody2D>(), nullptr);
    // Searches inactive children too, since the figures wait switched off.
    auto sprites = figure->GetComponentsInChildren<engine::SpriteRenderer>(true);
    ASSERT_EQ(sprites.size(), 2u) << "a body and a face";
    for (auto* sprite : sprites) {
      EXPECT_EQ(sprite->sortingLayerName(), "UI");
      EXPECT_TRUE(sprite->sprite());
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Two billion figures would be made in one frame that no signal ends.
TEST_F(TransitionManagerTest, TheContentTemplateCannotAskForMoreFiguresThanACurtainHolds) {
  engine::RegisterCoreTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::ComponentTypes::Add(engine::ComponentTypeOf<TransitionManager>());
  engine::RegisterRenderAssets();
  engine::scenefile::Content::Register(BM_CONTENT_DIR);
  // Reads the real template as text, so the check runs on the file the game uses with just one
  // value changed.
  std::ifstream in(std::filesystem::path(BM_CONTENT_DIR) / "templates" / "transition_manager.yaml");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The first field's name is also the end of the second's. Its value of 300 keeps the search from
  // matching inside the handheld line, which has 100.
  for (const char* field : {"NumberOfFatsoTransitors: 300", "MobileNumberOfFatsoTransitors: 100"}) {
    // If the template no longer holds this text, the test stops here instead of calling replace
    // with a position that does not exist.
    ASSERT_NE(text.find(field), std::string::npos) << field;
    // Each pass starts from the unchanged text, so only one field is out of range and the error
    // has to name that one.
    std::string changed = text;
    const std::string name = std::string(field).substr(0, std::string(field).find(':'));
    // Swaps the whole "name: value" pair, giving for example "NumberOfFatsoTransitors:
    // 2000000000".
    changed.replace(changed.find(field), std::string(field).size(), name + ": 2000000000");
    try {
      // The range is enforced while the text is read, before any figure could be made. Returning
      // normally counts as a failure.
      engine::scenefile::SceneFile::ReadTemplateText(changed, "transition_manager.yaml");
      ADD_FAILURE() << name << " of two billion was taken";
    } catch (const engine::ContentError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("TransitionManager." + name +
                                                 " is 2000000000, outside its range 0 to 3000"));
    }
  }
}

}  // namespace
}  // namespace game
