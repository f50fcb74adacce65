// The level designers' tools, played through the real game: the checker's table says what the
// game itself shows, a failing solution fails the check, and a plan becomes a replay that plays
// what the plan says, where it says.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ProgramRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputReplay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/core/Attractor.h"
#include "game/core/GameCore.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/UIMainScript.h"
#include "levelcheck/LevelCheck.h"
#include "levelcheck/Plan.h"
#include "levelcheck/PlanTool.h"
#include "levelcheck/PlannedInput.h"
#include "levelcheck/ReplayFile.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kSolutions = fs::path(BM_CONTENT_DIR) / "solutions";

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Runs the checker within this process and keeps both streams apart. The tests below tell three
// exit codes apart: 0 for a passed check, 1 for a failing solution and 2 for wrong options.
Outcome Check(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = levelcheck::Run(args, out, err);
  return {code, out.str(), err.str()};
}

// The cells of `scene`'s row of a printed table: columns stand two blanks apart or more, words
// inside a cell one.
std::vector<std::string> Row(const std::string& table, const std::string& scene) {
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    const std::regex gap("  +");
    // The -1 asks for the pieces between the gaps, not the gaps themselves. A line that starts
    // with a gap yields an empty first piece, which is dropped so that the scene's name is still
    // cell 0.
    for (std::sregex_token_iterator it(line.begin(), line.end(), gap, -1), end; it != end; ++it)
      if (it->length() > 0) cells.push_back(*it);
    if (!cells.empty() && cells[0] == scene) return cells;
  }
  // No row gives no cells, so callers assert the size before they index into the result.
  return {};
}

// The results screen's rating texts as stars.
int StarsOf(const std::string& rating) {
  // The texts are compared whole, with their trailing blanks. A text that differs in any way
  // counts as no stars, just as a rating without stars does.
  if (rating == ":D OMG! ") return 3;
  if (rating == ":D ") return 2;
  if (rating == ":) ok ") return 1;
  return 0;
}

// Every frame's input of a recording.
std::vector<engine::InputState> States(const fs::path& file) {
  std::string error;
  auto replay = engine::InputReplay::Load(file, &error);
  // A function that returns a value cannot use ASSERT_TRUE, so a failed load is recorded here and
  // an empty list goes back. Callers compare the number of frames before they index.
  EXPECT_TRUE(replay) << error;
  std::vector<engine::InputState> states;
  if (!replay) return states;
  // One state goes through all the samples in order, starting from the header's. Each frame's copy
  // is taken after its sample, so entry i is the input of frame i.
  engine::InputState state = replay->header().InitialState();
  for (std::size_t i = 0; i < replay->frameCount(); ++i) {
    replay->Sample(state);
    states.push_back(state);
  }
  return states;
}

// What the game's results screen showed of a won level: its icons and its ratings, and the
// level's time at the win.
struct Shown {
  bool won = false;
  float seconds = 0.0f;
  int burgerIcons = 0;
  int appleIcons = 0;
  std::string foodRating;
  std::string timeRating;
};

// Plays the replay through the whole program and looks at the game before each frame. It first
// notes the win and its time, then waits for the results screen, reads it once and asks the
// program to quit. A replay that never wins plays to its end and comes back with won still false.
Shown Watch(const fs::path& replay) {
  app::test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_levelcheck_watch") / "save";
  run.args = {"--headless", "--replay", replay.string()};
  Shown shown;
  run.beforeFrame = [&](std::int64_t) {
    game::GameCore* core = game::GameCore::it.get().get();
    // Taken on the first frame that shows the win, and not again, so whatever the game's clock
    // does while the results come up leaves the time alone.
    if (!shown.won && core && core->hasWon) {
      shown.won = true;
      shown.seconds = core->timeForLevel;
    }
    // An empty foodRating doubles as the sign that the screen has not been read yet. The null
    // checks stand before the uses, since the screen's parts may not be there in the early frames.
    game::UIMainScript* ui = game::UIMainScript::it.get().get();
    if (!shown.won || !shown.foodRating.empty() || !ui || !ui->ratings ||
        !ui->ratings->gameObject()->activeInHierarchy() || !ui->ratingBurgerQuantityBar)
      return;
    shown.foodRating = ui->ratingBurger->text();
    shown.timeRating = ui->ratingTime->text();
    // The icons are told apart by how their names begin, so anything that follows the prefix does
    // not matter and children with other names are not counted.
    for (const auto& icon : ui->ratingBurgerQuantityBar->gameObject()->children()) {
      if (icon->name().starts_with("QuantityBurger")) ++shown.burgerIcons;
      if (icon->name().starts_with("QuantityApple")) ++shown.appleIcons;
    }
    engine::Runtime::current().RequestQuit();
  };
  EXPECT_EQ(run(), 0) << run.error;
  return shown;
}

// The checker's row for lvl1 is held against a separate run of the same solution. Requiring 0
// seeds lets the tries with other seeds lose without failing the check, which is why their cell
// may be anything from 0/2 to 2/2. The 4 runs are the one with the solution's own seed, two with
// other seeds and one by the bot.
TEST(LevelCheckTest, TheFirstLevelsRowIsWhatTheGameShowsOfItsWin) {
  // Two at a time: the rows come back from the runs' own processes.
  const Outcome o = Check({"lvl1", "--seeds", "2", "--require", "0", "--bot", "1", "--bot-seconds",
                           "5", "--jobs", "2"});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  const std::vector<std::string> row = Row(o.out, "lvl1");
  // Cells up to index 9 are read below, so a shorter row has to stop the test here.
  ASSERT_GE(row.size(), 10u) << o.out;
  EXPECT_EQ(row[1], "1");
  EXPECT_EQ(row[2], "Blubbermere");
  EXPECT_EQ(row[3], "yes") << "the solution wins with its own seed";
  EXPECT_THAT(row[4], ::testing::MatchesRegex("[0-2]/2"));
  EXPECT_THAT(row[9], ::testing::MatchesRegex("[01]/1"));
  EXPECT_THAT(o.out, HasSubstr("1 levels, 4 runs"));

  const Shown shown = Watch(kSolutions / "lvl1.replay");
  ASSERT_TRUE(shown.won);
  ASSERT_FALSE(shown.foodRating.empty()) << "the results screen came up";
  // Cells 5 to 8 hold burgers, apples, seconds and stars. The seconds are compared as text with
  // two decimals, and the stars as food/time, so 3 and 2 stars read "3/2".
  EXPECT_EQ(row[5], std::to_string(shown.burgerIcons));
  EXPECT_EQ(row[6], std::to_string(shown.appleIcons));
  EXPECT_EQ(row[7], fmt::format("{:.2f}", shown.seconds));
  EXPECT_EQ(row[8], fmt::format("{}/{}", StarsOf(shown.foodRating), StarsOf(shown.timeRating)));
}

TEST(LevelCheckTest, ALosingMissingOrMisnamedSolutionFailsTheCheck) {
  const fs::path dir = engine::test::FreshTestFolder("bm_levelcheck_failing");
  std::string error;
  // Two seconds of lvl1 with nothing pressed, and the same filed as lvl2's solution.
  const auto idle = levelcheck::HeaderFor("lvl1", 1, 1280, 720);
  // At 60 frames a second the two seconds are 120 frames.
  ASSERT_TRUE(levelcheck::WriteBlankReplay(dir / "lvl1.replay", idle, 120, &error)) << error;
  // The copy's header still names lvl1, so the file's name and its scene disagree. Such a solution
  // is not played for a verdict: its cell shows "-" where the idle lvl1 shows "no". There is no
  // file at all for lvl9.
  fs::copy_file(dir / "lvl1.replay", dir / "lvl2.replay");

  const Outcome o = Check({"--solutions", dir.string(), "lvl1", "lvl2", "lvl9", "--seeds", "1",
                           "--require", "0", "--bot", "0", "--jobs", "1"});
  EXPECT_EQ(o.code, 1) << o.out << o.err;
  const struct {
    const char* scene;
    const char* won;
    const char* line;
  } cases[] = {
      {"lvl1", "no", "lvl1: the solution does not win with its own seed"},
      {"lvl2", "-", "lvl2: lvl2.replay plays the scene 'lvl1'"},
      {"lvl9", "-", "lvl9: no solution"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> row = Row(o.out, c.scene);
    ASSERT_GE(row.size(), 4u) << o.out;
    EXPECT_EQ(row[3], c.won) << c.scene;
    EXPECT_THAT(o.out, HasSubstr(c.line));
  }
  EXPECT_THAT(o.out, HasSubstr("3 failing"));
}

// Four kinds of wrong option: more wins required than there are seeds, no jobs, a negative time
// and an unknown name. All must end with 2, so that a script can tell a mistyped command from a
// level that fails.
TEST(LevelCheckTest, WrongOptionsStopWithTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--seeds", "3", "--require", "4"},
        {"--jobs", "0"},
        {"--bot-seconds", "-1"},
        {"--frobnicate"}}) {
    const Outcome o = Check(args);
    EXPECT_EQ(o.code, 2) << args[0];
    EXPECT_THAT(o.err, HasSubstr("blubbermere-levelcheck: ")) << args[0];
  }
}

TEST(PlanTest, APlanIsReadOrRefusedWithItsLine) {
  std::string error;
  const auto plan = levelcheck::ParsePlan(
      "scene: lvl2\nseed: 7\nscreen: [800, 600]\nlength: 5\nsteps:\n"
      "  - {at: 0.5, hold: burger, pos: [-2, 3.5], for: 1, to: [4, 3.5]}\n"
      "  - {at: 2, tap: apple, pos: [1, 1]}\n"
      "  - {at: 3, keys: [C, R]}\n",
      "good.plan", &error);
  ASSERT_TRUE(plan) << error;
  EXPECT_EQ(plan->scene, "lvl2");
  EXPECT_EQ(plan->seed, 7u);
  EXPECT_EQ(plan->screenWidth, 800);
  // The plan does not ask for screen positions, so its positions are in world units.
  EXPECT_FALSE(plan->screenPositions);
  ASSERT_EQ(plan->steps.size(), 3u);
  EXPECT_EQ(plan->steps[0].line, 6);
  // The plan's 5 seconds at 60 frames each.
  EXPECT_EQ(levelcheck::FrameCount(*plan), 300);

  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"steps:\n  - {at: 1, tap: burger, pos: [0, 0]}\nspeed: 2\n",
       "bad.plan:3: a plan has no key 'speed'"},
      {"steps:\n  - {at: 1, hold: burger, pos: [0, 0]}\n", "bad.plan:2: step 1 needs 'for'"},
      {"steps:\n  - {at: 1, hold: burger, tap: apple, pos: [0, 0], for: 1}\n",
       "both holds and taps"},
      {"steps:\n  - {at: 1, hold: burger, pos: [0, 0], for: 2}\n  - {at: 2, tap: burger}\n",
       "bad.plan:3: the burger is still held by line 2 until 3 s"},
      {"steps:\n  - {at: 2, tap: burger, pos: [0, 0]}\n  - {at: 1, tap: apple}\n",
       "bad.plan:3: at 1 s comes before the step above it"},
      {"steps:\n  - {at: .nan, tap: burger, pos: [0, 0]}\n", "'at' must be a number"},
      {"steps:\n  - {at: 1, tap: burger, pos: [0, 1e9]}\n", "'pos' must be from"},
      {"steps:\n  - {at: 1, keys: [Ctrl]}\n", "'Ctrl' is no key name"},
      {"steps:\n  - {at: 1, to: [1, 1], for: 1}\n", "glides 'to' but has no 'pos'"},
      {"length: 2\nsteps:\n  - {at: 1, hold: apple, pos: [0, 0], for: 2}\n",
       "bad.plan:1: the length of 2 s ends before the step of line 3 is over"},
      {"steps:\n  - {at: 1, tap: burger}\n", "before any step has placed the pointer"},
      {"steps:\n  - {at: 1, pos: [0, 0], to: [2, 2], for: 2}\n  - {at: 2, pos: [1, 1]}\n",
       "moves the pointer while line 2 glides it"},
      {"seed: -1\nsteps:\n  - {at: 1, pos: [0, 0]}\n", "'seed' must be a whole number"},
      {"screen: [10, 10]\nsteps:\n  - {at: 1, pos: [0, 0]}\n", "the screen's width must be"},
      {"steps: [\n", "bad.plan:2: "},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or the message of the one before could stand in for a missing one.
    error.clear();
    EXPECT_FALSE(levelcheck::ParsePlan(c.text, "bad.plan", &error)) << c.text;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.text;
  }
}

// Times become frames at 60 a second: the hold from 0.5 s for 0.5 s covers frames 30 to 59, the
// tap at 2 s is frame 120 and the keys at 2.5 s are frame 150. In the button bits the burger is 1
// and the apple 2.
TEST(PlanTest, HoldsTapsGlidesAndKeysFallOnTheirFrames) {
  std::string error;
  const auto plan = levelcheck::ParsePlan(
      "length: 3\nsteps:\n"
      "  - {at: 0.5, hold: burger, pos: [0, 0], for: 0.5, to: [6, 3]}\n"
      "  - {at: 2, tap: apple}\n"
      "  - {at: 2.5, keys: [C, R]}\n",
      "frames.plan", &error);
  ASSERT_TRUE(plan) << error;
  const std::vector<levelcheck::FrameIntent> frames = levelcheck::PlanFrames(*plan);
  ASSERT_EQ(frames.size(), 180u);
  EXPECT_FALSE(frames[29].pointer) << "nothing placed the pointer yet";
  EXPECT_EQ(frames[29].buttons, 0u);
  EXPECT_EQ(frames[30].buttons, 1u);
  EXPECT_EQ(frames[59].buttons, 1u);
  EXPECT_EQ(frames[60].buttons, 0u) << "half a second is 30 frames";
  EXPECT_EQ(*frames[30].pointer, engine::Vector2(0, 0));
  // Frame 45 is 15 of the glide's 30 frames in, so half of the way from (0, 0) to (6, 3).
  EXPECT_EQ(*frames[45].pointer, engine::Vector2(3, 1.5f));
  EXPECT_EQ(*frames[60].pointer, engine::Vector2(6, 3)) << "the glide ends where it was sent";
  // The tap at 2 s gives no position of its own and so lands on this resting point. That is
  // allowed because an earlier step has placed the pointer.
  EXPECT_EQ(*frames[179].pointer, engine::Vector2(6, 3)) << "and the pointer stays";
  EXPECT_EQ(frames[120].buttons, 2u);
  EXPECT_EQ(frames[121].buttons, 0u) << "a tap lasts one frame";
  EXPECT_EQ(frames[150].keys, (std::set<engine::KeyCode>{engine::KeyCode::C, engine::KeyCode::R}));
  EXPECT_TRUE(frames[151].keys.empty());
}

TEST(PlanTest, AimlessPlayIsTheSameForTheSameSeedAndStaysOnTheScreen) {
  const auto a = levelcheck::AimlessPlan("lvl1", 3, 3, 1280, 720, 60);
  const auto b = levelcheck::AimlessPlan("lvl1", 3, 3, 1280, 720, 60);
  // Differs from the first two plans in just the two numbers after the scene, so a difference in
  // play can come from nothing else.
  const auto c = levelcheck::AimlessPlan("lvl1", 4, 4, 1280, 720, 60);
  ASSERT_GE(a.steps.size(), 10u) << "a minute of play drops food many times";
  EXPECT_EQ(levelcheck::PlanFrames(a).size(), 3600u);
  // A different number of steps is already a difference. It has to be noted here because the loop
  // compares only the steps that both plans have.
  bool apples = false, burgers = false, differs = c.steps.size() != a.steps.size();
  for (std::size_t i = 0; i < a.steps.size(); ++i) {
    const auto& s = a.steps[i];
    EXPECT_EQ(*s.pos, *b.steps[i].pos);
    EXPECT_GE(s.pos->x, 0);
    // Positions run from 0 up to, but not including, the screen's size, as pixels do.
    EXPECT_LT(s.pos->x, 1280);
    EXPECT_GE(s.pos->y, 0);
    EXPECT_LT(s.pos->y, 720);
    // A hold must be over when the plan's minute is, the same rule that makes ParsePlan refuse a
    // plan whose length ends too early.
    EXPECT_LE(s.at + s.seconds, 60.0);
    apples |= s.hold == levelcheck::Food::Apple;
    burgers |= s.hold == levelcheck::Food::Burger;
    if (i < c.steps.size()) differs |= *s.pos != *c.steps[i].pos;
  }
  EXPECT_TRUE(apples && burgers);
  EXPECT_TRUE(differs) << "another seed plays otherwise";
}

// The first level's camera shows 28.44 world units across its 1280 pixels, centred on the origin.
engine::Vector2 Lvl1Pixel(engine::Vector2 world) {
  // About 45 pixels to a world unit, for both axes, since y uses the same scale around its own
  // centre of 360.
  const float perUnit = 640.0f / 14.22f;
  // Positions are rounded to quarter pixels, which lets the test compare them exactly. World (-1,
  // -2.5) comes to about (594.99, 247.48) and is rounded to (595, 247.5).
  return {std::round((640.0f + world.x * perUnit) * 4) / 4,
          std::round((360.0f + world.y * perUnit) * 4) / 4};
}

TEST(PlanToolTest, APlanBecomesAReplayThatDropsItsFoodWhereThePlanSays) {
  const fs::path dir = engine::test::FreshTestFolder("bm_levelcheck_plan");
  std::ofstream(dir / "lvl1.plan")
      << "# A few burgers along the ground, an apple up in the air, then off to the menu.\n"
         "seed: 3\nlength: 6.5\nsteps:\n"
         "  - {at: 0.5, hold: burger, pos: [-1, -2.5], for: 0.5, to: [3, -2.5]}\n"
         "  - {at: 1.5, tap: apple, pos: [2, 1]}\n"
         "  - {at: 2, keys: [Escape]}\n";
  std::string error;
  const auto plan = levelcheck::LoadPlan(dir / "lvl1.plan", &error);
  ASSERT_TRUE(plan) << error;
  EXPECT_EQ(plan->scene, "lvl1") << "the file's name";
  // Making the replay plays the level, because world positions become pixels only through the
  // level's camera. The result also tells which scene that run ended in, which is compared with
  // the playback at the end.
  const levelcheck::RunResult made = levelcheck::GenerateReplay(*plan, dir / "lvl1.replay", {});
  ASSERT_TRUE(made.ran) << made.error;

  // The recording: the plan's header, and the world positions on the screen through the camera.
  std::string loadError;
  auto replay = engine::InputReplay::Load(dir / "lvl1.replay", &loadError);
  ASSERT_TRUE(replay) << loadError;
  EXPECT_EQ(replay->header(), levelcheck::HeaderFor("lvl1", 3, 1280, 720));
  const std::vector<engine::InputState> states = States(dir / "lvl1.replay");
  // 6.5 seconds at 60 frames each.
  ASSERT_EQ(states.size(), 390u);
  EXPECT_EQ(states[30].mouseButtons, 1u);
  EXPECT_EQ(states[30].mousePosition, Lvl1Pixel({-1, -2.5f}));
  // Frame 59 is the last with the button down, 29 of 30 steps along the glide, so x is about 2.87.
  // The end at 3 is reached on frame 60, when the burger is already released.
  EXPECT_EQ(states[59].mousePosition, Lvl1Pixel({-1 + 4 * 29 / 30.0f, -2.5f}));
  EXPECT_EQ(states[90].mouseButtons, 2u);
  EXPECT_EQ(states[90].mousePosition, Lvl1Pixel({2, 1}));
  EXPECT_TRUE(states[120].keys.contains(engine::KeyCode::Escape));

  // Played back: the apple lies where it was planned, the burgers along their line, the count
  // is the plan run's, and Escape led to the main menu.
  app::test::ProgramRun run;
  run.persistentDir = dir / "save";
  run.args = {"--headless", "--replay", (dir / "lvl1.replay").string()};
  int burgers = -1, apples = -1;
  std::vector<engine::Vector3> burgerSpots, appleSpots;
  // Holds index and generation together, so a new object that takes over a freed index still
  // counts as a new item. Each item is entered once, and its place is the one from the first frame
  // that shows it.
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  std::string lastScene;
  run.beforeFrame = [&](std::int64_t frame) {
    // Where each food item came into the world, before it falls.
    for (game::Attractor* food : engine::FindObjectsOfType<game::Attractor>()) {
      const engine::ObjectId id = food->gameObject()->instanceId();
      if (!seen.insert({id.index, id.generation}).second) continue;
      // The name decides the kind: DistractorByClick is an apple, and every other attractor found
      // counts as a burger.
      const std::string& name = food->gameObject()->name();
      (name == "DistractorByClick" ? appleSpots : burgerSpots)
          .push_back(food->transform()->position());
    }
    // Frame 100 lies after the apple's tap on frame 90 and before Escape on frame 120, so all the
    // food is out and the level is still there to be asked.
    if (frame != 100) return;
    game::GameCore* core = game::GameCore::it.get().get();
    // A failed assertion leaves only this callback, not the test. The counts then stay at -1 and
    // the checks after the run fail.
    ASSERT_TRUE(core);
    burgers = core->burgerCounter;
    apples = core->appleCounter;
  };
  run.afterLastFrame = [&] { lastScene = engine::SceneManager::GetActiveScene().name(); };
  ASSERT_EQ(run(), 0) << run.error;
  EXPECT_GE(burgers, 2);
  EXPECT_EQ(apples, 1);
  ASSERT_EQ(appleSpots.size(), 1u);
  // The game's own count at frame 100 must equal the items seen over the whole run, so no burger
  // was missed and none came later.
  ASSERT_EQ(burgerSpots.size(), static_cast<std::size_t>(burgers));
  // 0.03 units are about 1.35 pixels, well above the eighth of a pixel that rounding to quarters
  // can move a position.
  EXPECT_NEAR(appleSpots[0].x, 2, 0.03);
  EXPECT_NEAR(appleSpots[0].y, 1, 0.03);
  for (const engine::Vector3& at : burgerSpots) {
    EXPECT_NEAR(at.y, -2.5, 0.03);
    EXPECT_GE(at.x, -1.03);
    EXPECT_LE(at.x, 3.03);
  }
  EXPECT_EQ(lastScene, "00_mainMenu");
  EXPECT_EQ(made.scene, "00_mainMenu") << "the plan's own run went the same way";
}

// A round trip: the recording is written out as plan text, read back by the parser and laid out on
// frames again. Buttons and pointer must then equal the recording's on each frame the plan covers.
TEST(PlanToolTest, ARecordingDescribedAsAPlanGivesTheSameInput) {
  std::string error;
  const auto text = levelcheck::DescribeReplay(kSolutions / "lvl1.replay", &error);
  ASSERT_TRUE(text) << error;
  const auto plan = levelcheck::ParsePlan(*text, "described.plan", &error);
  ASSERT_TRUE(plan) << error << "\n" << *text;
  // A recording holds pixels, so its plan must say that its positions are pixels too. Read as
  // world units they would go through the camera a second time.
  EXPECT_TRUE(plan->screenPositions);
  const std::vector<engine::InputState> recorded = States(kSolutions / "lvl1.replay");
  const std::vector<levelcheck::FrameIntent> planned = levelcheck::PlanFrames(*plan);
  ASSERT_EQ(planned.size(), recorded.size());
  for (std::size_t f = 0; f < recorded.size(); ++f) {
    ASSERT_EQ(planned[f].buttons, recorded[f].mouseButtons) << "frame " << f;
    // Frames before the plan first places the pointer have nothing to compare.
    if (planned[f].pointer) {
      ASSERT_EQ(*planned[f].pointer, recorded[f].mousePosition) << "frame " << f;
    }
  }
}

// Where lvl1's menu button shows on the recording's screen.
engine::Vector2 MenuButtonPixel(const fs::path& dir) {
  std::string error;
  const fs::path clock = dir / "look.replay";
  EXPECT_TRUE(
      levelcheck::WriteBlankReplay(clock, levelcheck::HeaderFor("lvl1", 1, 1280, 720), 10, &error))
      << error;
  app::test::ProgramRun run;
  run.persistentDir = dir / "look";
  run.args = {"--headless", "--replay", clock.string()};
  // Stays at -1 when an assertion in the callback fails, which the caller catches by asking for an
  // x of at least 0.
  engine::Vector2 pixel{-1, -1};
  run.afterLastFrame = [&] {
    game::UIMainScript* ui = game::UIMainScript::it.get().get();
    ASSERT_TRUE(ui && ui->backToMenuPanel);
    auto* button = ui->backToMenuPanel->gameObject()->GetComponentInChildren<engine::Button>();
    ASSERT_TRUE(button);
    auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
    auto* canvas = button->gameObject()->GetComponentInParent<engine::Canvas>();
    ASSERT_TRUE(rect && canvas);
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // The middle between corners 0 and 2 is taken as the button's centre and projected with the
    // canvas's own camera, the one its events use.
    pixel = engine::RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(),
                                                             (corners[0] + corners[2]) * 0.5f);
  };
  EXPECT_EQ(run(), 0) << run.error;
  return pixel;
}

TEST(PlanToolTest, AimlessPlayLeavesTheGamesButtonsAlone) {
  const fs::path dir = engine::test::FreshTestFolder("bm_levelcheck_buttons");
  const engine::Vector2 menu = MenuButtonPixel(dir);
  ASSERT_GE(menu.x, 0);
  // A press on the menu button, and food in the level after it.
  levelcheck::Plan plan;
  plan.scene = "lvl1";
  plan.screenPositions = true;
  plan.length = 5;
  levelcheck::PlanStep press;
  press.at = 0.5;
  press.pos = menu;
  press.hold = levelcheck::Food::Burger;
  press.seconds = 0.3;
  // A copy, so the food keeps the burger and the 0.3 s. The first hold is over at 0.8 s, before
  // this one starts at 1 s, and the two never overlap.
  levelcheck::PlanStep food = press;
  food.at = 1;
  food.pos = engine::Vector2(640, 400);
  plan.steps = {press, food};
  const auto header = levelcheck::HeaderFor("lvl1", 1, 1280, 720);
  std::string error;
  // This replay only gives the run its header and its length of 300 frames. The buttons and the
  // pointer come from the PlannedInput handed over with the request.
  ASSERT_TRUE(levelcheck::WriteBlankReplay(dir / "clock.replay", header,
                                           levelcheck::FrameCount(plan), &error))
      << error;

  // The pass without protection shows that the press really hits the button. Without it, the
  // silence of the second pass could just mean that the press missed.
  for (const bool keepOff : {false, true}) {
    levelcheck::PlannedInput input(plan, header.InitialState());
    if (keepOff) input.KeepOffControls();
    levelcheck::RunRequest request;
    request.replay = dir / "clock.replay";
    request.workDir = dir / (keepOff ? "kept" : "pressed");
    request.input = &input;
    // The run must go on to its last frame, since 300 states are expected below.
    request.stopAtWin = false;
    bool asked = false;
    request.afterLastFrame = [&] {
      const game::UIMainScript* ui = game::UIMainScript::it.get().get();
      asked = ui && ui->genericMenu && ui->genericMenu->gameObject()->activeInHierarchy();
    };
    const levelcheck::RunResult result = levelcheck::Play(request);
    ASSERT_TRUE(result.ran) << result.error;
    // Pressed, the button asks whether to leave the level; left alone, it asks nothing.
    EXPECT_EQ(asked, !keepOff);
    // Only the press on the menu button is left out. The hold over the level still goes through,
    // as frame 60 shows.
    EXPECT_EQ(input.holdsLeftOut(), keepOff ? 1 : 0);
    ASSERT_EQ(input.states().size(), 300u);
    // The states hold what the game was given, not what the plan asked for: at 0.5 s, frame 30,
    // the button is up when the press was left out.
    EXPECT_EQ(input.states()[30].mouseButtons, keepOff ? 0u : 1u);
    EXPECT_EQ(input.states()[60].mouseButtons, 1u) << "food on the level is dropped all the same";
  }
}

// A plan kept beside a solution says what its replay does: a plan edited but not made again
// shows here. Without running the level only the input that needs no camera can be compared:
// buttons and keys, and the pointer of plans in screen positions.
TEST(PlanToolTest, EverySolutionsPlanMatchesItsReplay) {
  int plans = 0;
  for (const auto& entry : fs::directory_iterator(kSolutions)) {
    if (entry.path().extension() != ".plan") continue;
    ++plans;
    const std::string name = entry.path().filename().string();
    std::string error;
    const auto plan = levelcheck::LoadPlan(entry.path(), &error);
    ASSERT_TRUE(plan) << error;
    // Works on a copy, because replace_extension changes the path it is called on and the
    // directory entry's is constant.
    const fs::path replayFile = fs::path(entry.path()).replace_extension(".replay");
    std::string loadError;
    auto replay = engine::InputReplay::Load(replayFile, &loadError);
    ASSERT_TRUE(replay) << name << ": " << loadError;
    // Scene, seed and screen size are compared first. A plan with a changed seed has the same
    // buttons and keys, so the frames alone would not show it.
    EXPECT_EQ(replay->header(),
              levelcheck::HeaderFor(plan->scene, plan->seed, plan->screenWidth, plan->screenHeight))
        << name;
    const std::vector<engine::InputState> recorded = States(replayFile);
    const std::vector<levelcheck::FrameIntent> planned = levelcheck::PlanFrames(*plan);
    // The loop indexes both lists by the same frame, so their lengths must agree before it starts.
    ASSERT_EQ(planned.size(), recorded.size()) << name;
    for (std::size_t f = 0; f < recorded.size(); ++f) {
      ASSERT_EQ(planned[f].buttons, recorded[f].mouseButtons) << name << " frame " << f;
      ASSERT_EQ(planned[f].keys, recorded[f].keys) << name << " frame " << f;
      if (plan->screenPositions && planned[f].pointer) {
        ASSERT_EQ(*planned[f].pointer, recorded[f].mousePosition) << name << " frame " << f;
      }
    }
  }
  // Guards against a folder with no plans, or a wrong path to one, where the loop would compare
  // nothing and the test would pass.
  EXPECT_GE(plans, 3);
}

}  // namespace
