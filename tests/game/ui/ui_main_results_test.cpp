// The results screen: its ratings, the icon rows and their timed reveal, and the banner.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiMainTest.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::RectTransform;

// An icon as the tests compare it: its object name and its place along the bar as a fraction,
// which keeps the expectations free of bar and icon widths.
struct Icon {
  std::string name;
  float fraction;
};

// Where along its bar an icon stands: 0 with its left side on the bar's left edge, 1 with its
// right side on the right edge.
float FractionOf(const RectTransform& bar, const GameObject& icon) {
  // The icon's position is its centre, so the usable range is half an icon shorter at both ends.
  // On a bar from -50 to 50 with icons 20 wide it runs from -40 to 40, and an icon at -24 gives 16
  // / 80 = 0.2. The bar must be wider than the icon, or the division fails.
  const float w = engine::RectTransform::Of(const_cast<GameObject&>(icon)).rect().width;
  const float start = bar.rect().xMin() + w / 2.0f;
  const float end = bar.rect().xMax() - w / 2.0f;
  return (icon.transform()->localPosition().x - start) / (end - start);
}

std::vector<Icon> IconsOf(const RectTransform& bar) {
  std::vector<Icon> icons;
  for (const auto& child : bar.gameObject()->children())
    icons.push_back({child->name(), FractionOf(bar, *child)});
  return icons;
}

void ExpectIcons(const RectTransform& bar, const std::vector<Icon>& expected) {
  const std::vector<Icon> icons = IconsOf(bar);
  // A wrong count returns here, which keeps the loop below from indexing past the shorter list.
  ASSERT_EQ(icons.size(), expected.size());
  for (std::size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i].name, expected[i].name);
    EXPECT_NEAR(icons[i].fraction, expected[i].fraction, 1e-4f) << expected[i].name;
  }
}

// Fixture with a level already open. Tests write the score straight into GameCore and call
// ShowRatings, which reads it from there. Both pointers refer to objects of the open scene and are
// not owned here.
class ResultsTest : public UiMainTest {
 protected:
  void SetUp() override {
    UiMainTest::SetUp();
    ui = Open("lvl3");
    core = GameCore::it.get().get();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(core, nullptr);
  }
  void Score(int burgers, int apples, float seconds) {
    core->burgerCounter = burgers;
    core->appleCounter = apples;
    core->timeForLevel = seconds;
  }
  // The reveal works by activating icons that already hang on the bars, so active children are the
  // ones revealed so far.
  int ShownIcons() const {
    int shown = 0;
    for (const RectTransform* bar :
         {ui->ratingBurgerQuantityBar.get(), ui->ratingTimeQuantityBar.get()})
      for (const auto& child : bar->gameObject()->children())
        if (child->activeSelf()) ++shown;
    return shown;
  }

  UIMainScript* ui = nullptr;
  GameCore* core = nullptr;
};

TEST_F(ResultsTest, OneIconPerFoodAndPerThreeWholeSecondsSpreadAlongTheirBars) {
  struct Case {
    int burgers, apples;
    float seconds;
    std::vector<Icon> food, clocks;
  };
  // Icon i of n stands at i / n, so five foods are 0.2 apart and the last one stops at 0.8, short
  // of the right edge. Names are numbered through both foods, so the first apple after three
  // burgers is 3. Time is cut to whole threes: 8.9 s gives two clocks, 2.99 s none and 3.0 s one.
  const std::vector<Case> cases = {
      {3,
       2,
       8.9f,
       {{"QuantityBurger 0", 0.0f},
        {"QuantityBurger 1", 0.2f},
        {"QuantityBurger 2", 0.4f},
        {"QuantityApple 3", 0.6f},
        {"QuantityApple 4", 0.8f}},
       {{"QuantityTime 0", 0.0f}, {"QuantityTime 1", 0.5f}}},
      {0, 0, 2.99f, {}, {}},
      {0, 1, 3.0f, {{"QuantityApple 0", 0.0f}}, {{"QuantityTime 0", 0.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.burgers) + " burgers, " + std::to_string(c.apples) + " apples, " +
                 std::to_string(c.seconds) + " s");
    Score(c.burgers, c.apples, c.seconds);
    ui->ShowRatings([] {});
    EXPECT_TRUE(Shown(ui->ratings));
    // Each showing replaces the icons of the one before.
    ExpectIcons(*ui->ratingBurgerQuantityBar, c.food);
    ExpectIcons(*ui->ratingTimeQuantityBar, c.clocks);
    for (const auto& icon : ui->ratingBurgerQuantityBar->gameObject()->children())
      EXPECT_FLOAT_EQ(RectTransform::Of(*icon).rect().height, 0.7f * 50.0f);
    // Lets the roughly two seconds of reveal finish before the next case starts its own.
    StepSeconds(3.0);
  }
}

TEST_F(ResultsTest, RatingsCompareStrictlyAgainstTheThresholds) {
  struct Case {
    int burgers, apples;
    float seconds;
    const char* food;
    const char* time;
  };
  // Food is rated on burgers and apples together: 3 + 1 = 4 is below 5 and earns the best text, 3
  // + 2 = 5 only the second, and 4 + 4 = 8 is no longer below 8 and gets the last.
  core->burger3Star = 5;
  core->burger2Star = 8;
  core->time3Star = 10;
  core->time2Star = 20;
  const Case cases[] = {
      {3, 1, 9.9f, ":D OMG! ", ":D OMG! "},
      {3, 2, 10.0f, ":D ", ":D "},  // equal to the 3-star threshold is not below it
      {7, 0, 19.9f, ":D ", ":D "},
      {4, 4, 20.0f, ":) ok ", ":) ok "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.burgers + c.apples) + " food, " + std::to_string(c.seconds));
    Score(c.burgers, c.apples, c.seconds);
    ui->ShowRatings([] {});
    EXPECT_EQ(ui->ratingBurger->text(), c.food);
    EXPECT_EQ(ui->ratingTime->text(), c.time);
  }
}

TEST_F(ResultsTest, NothingToRevealCallsBackDuringTheCallItself) {
  // 2.5 s is less than one clock's three seconds, so both bars stay empty.
  Score(0, 0, 2.5f);
  int calls = 0;
  ui->ShowRatings([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Shown(ui->ratings));
  // Time passes to show that no late reveal answers the caller a second time.
  StepSeconds(1.0);
  EXPECT_EQ(calls, 1);
  ui->HideRatings();
  EXPECT_FALSE(Shown(ui->ratings));
}

TEST_F(ResultsTest, TheRevealShowsAGroupPerWaitSizedToKeepItsTwoSeconds) {
  struct Case {
    int icons;
    int perWait;
    const char* line;
  };
  // The raw group size is icons times frame time over two seconds: 20 / 60 / 2 = 0.1666, raised to
  // 1 because a group needs an icon, and 400 / 60 / 2 = 3.333, cut to 3.
  const Case cases[] = {
      {20, 1, "how many per frame: 1 perFrameRaw 0.1666"},
      {400, 3, "how many per frame: 3 perFrameRaw 3.333"},
  };
  const double frame = 1.0 / 60.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icons);
    Score(c.icons, 0, 0.0f);
    // The group size depends on the frame time, so a frame of the wanted length has to pass before
    // ShowRatings reads it.
    Step(1, frame);
    bool done = false;
    ui->ShowRatings([&] { done = true; });
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, c.line));
    const float begun = engine::Time::time();
    int shown = ShownIcons();
    EXPECT_EQ(shown, c.perWait) << "the first group shows at once";
    int largestStep = shown;
    // The five-second limit turns a callback that never comes into a failed assertion instead of
    // an endless loop.
    while (!done && engine::Time::time() - begun < 5.0f) {
      Step(1, frame);
      const int now = ShownIcons();
      largestStep = std::max(largestStep, now - shown);
      shown = now;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(shown, c.icons);
    EXPECT_EQ(largestStep, c.perWait);
    // About two seconds: each wait ends on the first frame at or past its end.
    EXPECT_GT(engine::Time::time() - begun, 1.9f);
    EXPECT_LT(engine::Time::time() - begun, 2.4f);
  }
}

TEST_F(ResultsTest, ASecondShowingLeavesOnlyItsOwnIconsAndBothCallersAreAnswered) {
  int first = 0, second = 0;
  Score(3, 0, 9.0f);
  ui->ShowRatings([&] { ++first; });
  Step();
  Score(1, 0, 3.5f);
  // The first reveal is still running, with one of its frames stepped. Its icons are replaced by
  // one burger and, for 3.5 s, one clock, yet its caller must still be answered exactly once.
  ui->ShowRatings([&] { ++second; });
  Step();
  ExpectIcons(*ui->ratingBurgerQuantityBar, {{"QuantityBurger 0", 0.0f}});
  ExpectIcons(*ui->ratingTimeQuantityBar, {{"QuantityTime 0", 0.0f}});
  StepSeconds(3.0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(ResultsTest, TheBannerNamesTheWinnerAndHides) {
  ui->ShowWinner("Red");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Red Win!"));
  EXPECT_EQ(ui->winnerBBB->text(), "Player Red won!!");
  EXPECT_TRUE(Shown(ui->winnerContainer));
  ui->HideWinner();
  EXPECT_FALSE(Shown(ui->winnerContainer));
  // The pop-up shares its text and container with the winner banner, so showing one overwrites the
  // other's words.
  ui->ShowGenericPopUp("Watch out");
  EXPECT_EQ(ui->winnerBBB->text(), "Watch out");
  EXPECT_TRUE(Shown(ui->winnerContainer));
  ui->HideGenericPopUp();
  EXPECT_FALSE(Shown(ui->winnerContainer));
}

}  // namespace
}  // namespace game::test
