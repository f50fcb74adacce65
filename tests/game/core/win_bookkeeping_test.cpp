// A campaign win is booked to the end whatever the value store holds: a store id of another
// kind costs that value, never the unlock, the save or the way on.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameCore.h"
#include "game/flow/FlowTest.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/ValueStore.h"

namespace game {
namespace {

using engine::GameObject;
using engine::LogLevel;

class WinBookkeepingTest : public test::FlowTest {
 protected:
  void Configure(engine::RuntimeSettings& settings) override {
    folder = engine::test::FreshTestFolder("bm_win_bookkeeping");
    settings.persistentDataPath = folder;
  }
  void SetUp() override {
    FlowTest::SetUp();
    auto stage = std::make_shared<LevelList>();
    for (int i = 1; i <= 5; ++i) {
      const std::string scene = "s" + std::to_string(i);
      stage->push_back(std::make_shared<LevelData>(i <= 3, scene, "Level " + std::to_string(i)));
      RegisterScene(scene);
    }
    LvlOrder::CurrentStage() = stage;
    RegisterScene(LevelLoader::kMainMenuScene);
    Open("s1");
    MakeManager(4);
    GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    Step();
  }
  void TearDown() override {
    FlowTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
};

TEST_F(WinBookkeepingTest, AStoreIdOfAnotherKindCostsItsValueButNotTheSaveOrTheWayOn) {
  // As a scene's own store ids, set to names the game uses, would leave them.
  ValueStore::It().StoreValue("LevelsCleared", 1.5f);
  ValueStore::It().StoreValue("CurrentLevelTimeCompleted", true);
  for (bool quickWin : {false, true}) {
    SCOPED_TRACE(quickWin);
    std::filesystem::remove(folder / "playerdata.fat");
    Open("s3");
    (*LvlOrder::CurrentStage())[3]->IsUnlocked = false;
    LvlOrder::CurrentLevel = 2;
    GameCore* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
    Step();

    core->TriggerWinCondition(quickWin);
    EXPECT_TRUE(core->hasWon);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error,
                                     "GameCore: the win is not counted in \"LevelsCleared\""));
    EXPECT_TRUE(log.ContainsFragment(
        LogLevel::Error, "GameCore: the win is not counted in \"CurrentLevelTimeCompleted\""));
    ASSERT_TRUE(std::filesystem::exists(folder / "playerdata.fat")) << "the win is saved";
    std::ifstream in(folder / "playerdata.fat", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE((*PlayerDataFile::Decode(bytes).Stage1Levels)[3]->IsUnlocked);

    StepSeconds(3.0);
    EXPECT_EQ(LvlOrder::CurrentLevel.get(), 3) << "the game goes on to the next level";
    EXPECT_FLOAT_EQ(ValueStore::It().GetValue<float>("LevelsCleared"), 1.5f);
    // The curtain leaves before the next case: a win under a running curtain waits for it.
    for (int i = 0; i < 60 && TransitionManager::IsTransitionRunning(); ++i) StepSeconds(0.5);
    ASSERT_FALSE(TransitionManager::IsTransitionRunning());
  }
}

}  // namespace
}  // namespace game
