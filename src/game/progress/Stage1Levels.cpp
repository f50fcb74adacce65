/*
 * Turns two constant tables into lists of shared LevelData entries. Stage1 and StageDemo build
 * their list when their static is empty and return a reference to that static, so assigning
 * through it changes what later callers get. The Build functions make new entries on each call and
 * leave the statics alone. A row's position is the index that LvlOrder::CurrentLevel counts in, so
 * moving a row changes which level an index means.
 */
#include "game/progress/Stage1Levels.h"

namespace game {
namespace {

// The title comes before the scene here, the reverse of LevelData's constructor; Build swaps them.
struct Row {
  const char* levelName;
  const char* sceneName;
  bool unlocked;
};

// The scene numbers do not follow the order everywhere: the campaign was re-ordered after the
// scenes were made.
constexpr Row kStage1[] = {
    {"Intro", "Episode1_IntroAnimationSequence", true},
    {"Blubbermere", "lvl1", true},
    {"The Biggly Wall", "lvl2", false},
    {"Shift your Perspective", "lvl3", false},
    {"Mind the Gap", "lvl4", false},
    {"???", "lvl5", false},
    {"Dry Lands", "lvl6", false},
    {"Porto", "lvl7", false},
    {"Uzumaki", "lvl8", false},
    {"Poor Construction", "lvl9", false},
    {"Dangerous Money", "lvl10", false},
    {"The Layer of Fat", "lvl17", false},
    {"The Tube", "lvl12", false},
    {"Prison Break", "lvl16", false},
    {"Risky Jumps", "lvl14", false},
    {"One Man Show", "lvl15", false},
    {"Pizza Cone", "lvl13", false},
    {"The Hammer", "lvl11", false},
    {"Fat Levels rising", "lvl18", false},
    {"The flying Money Man", "lvl19", false},
    {"It's raining Fat", "lvl20", false},
    {"The Spring of Truth", "lvl21", false},
    {"Fattory", "lvl22", false},
    {"The Well of Duluth", "lvl23", false},
    {"Leap of Fat", "lvl24", false},
    {"Oceans 11", "lvl25", false},
    {"Fun Slide", "lvl26", false},
    {"Relay Race", "lvl27", false},
    {"Cataract", "lvl28", false},
    {"Portal Run", "lvl29", false},
    {"Reset", "lvl30", false},
    {"Domino Effect", "lvl31", false},
    {"In the Pipes", "lvl32", false},
    {"Moving Money", "lvl33", false},
    {"Bomb Ride", "lvl34", false},
    {"Shower Power", "lvl35", false},
    {"???", "lvl36", false},
    {"Flushed", "lvl37", false},
    {"Fountain Hopping", "lvl38", false},
    {"Three Chambers", "lvl39", false},
    {"Friend or Foes?", "lvl40", false},
    {"The Robot", "lvl41", false},
    {"Outro", "Episode1_OutroAnimationSequence", false},
};

// "lvl3" is unlocked here as the demo's first entry, though the campaign table locks it. Scenes in
// both tables get separate entries, so unlocking one leaves the other as it was.
constexpr Row kStageDemo[] = {
    {"Shift your Perspective", "lvl3", true}, {"The Tube", "lvl12", false},
    {"Prison Break", "lvl16", false},         {"The Well of Duluth", "lvl23", false},
    {"In the Pipes", "lvl32", false},
};

// N is deduced from the table, so a row added there needs no count changed here.
template <std::size_t N>
std::shared_ptr<LevelList> Build(const Row (&rows)[N]) {
  auto list = std::make_shared<LevelList>();
  list->reserve(N);
  for (const Row& r : rows)
    list->push_back(std::make_shared<LevelData>(r.unlocked, r.sceneName, r.levelName));
  return list;
}

}  // namespace

std::shared_ptr<LevelList> Stage1Levels::BuildStage1() {
  return Build(kStage1);
}
std::shared_ptr<LevelList> Stage1Levels::BuildStageDemo() {
  return Build(kStageDemo);
}

std::shared_ptr<LevelList>& Stage1Levels::Stage1() {
  // The test is for null and not for a first call: after a null is assigned, the next call builds
  // the table anew.
  if (!stage1_.get()) stage1_ = BuildStage1();
  return stage1_.get();
}

std::shared_ptr<LevelList>& Stage1Levels::StageDemo() {
  if (!stageDemo_.get()) stageDemo_ = BuildStageDemo();
  return stageDemo_.get();
}

}  // namespace game
