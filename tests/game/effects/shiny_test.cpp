/*
 * Checks the colour cycle behind the shimmer components, first through the free functions in shiny
 * and then on live objects. A table pairs each component with the renderer it colours, so that one
 * test body can run over sprites, trails, lines and titles alike. The component tests step frames
 * of a fixed length and compare the colour a renderer shows with one worked out from the time
 * since the level was loaded. Titles get tests of their own for transparency and for the image
 * override, and the last test pins the reflected field names and the default settings.
 */
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/effects/LineShiny.h"
#include "game/effects/ShinyCycle.h"
#include "game/effects/SpriteShiny.h"
#include "game/effects/TitleShiny.h"
#include "game/effects/TrailShiny.h"
#include "game/effects/VantorSpriteShiny.h"
#include "game/effects/VantorTrailShiny.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;

::testing::AssertionResult Near(const Color& a, const Color& b, float eps = 1e-5f) {
  // Each channel is held against eps on its own, alpha included. A NaN in a channel makes its
  // comparison false, so it ends in the failure below.
  if (std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
      std::abs(a.a - b.a) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString() << " != " << b.ToString();
}

// 160/255, the first entry of the default cycle.
const Color kGrey(0.627451f, 0.627451f, 0.627451f, 1.0f);

TEST(ShinyCycleTest, TheCycleBlendsEachColourIntoTheNextAndWraps) {
  const std::vector<Color> colors = shiny::DefaultColors();
  // Halfway from black to the first grey: 0.627451 / 2.
  const Color halfBlackGrey(0.3137255f, 0.3137255f, 0.3137255f, 1.0f);
  struct Case {
    float t;
    Color expected;
  };
  // The whole part of t picks an entry and the fraction blends it into the next. At 2.5 the red
  // channel is halfway from 1 to 105/255 = 0.4117647, which is 0.7058824. At 7.25 a full round of
  // five comes off, leaving 2.25, so red is 1 - 0.25 * 0.5882353 = 0.8529412. At -0.5 the wrap
  // gives 4.5, the same place as the case above it.
  const std::vector<Case> cases = {
      {0.0f, kGrey},
      {1.0f, Color(1.0f, 0.5647059f, 0.4117647f, 1.0f)},
      {2.5f, Color(0.7058824f, 0.0f, 0.0f, 1.0f)},
      {4.5f, halfBlackGrey},                   // from the last entry back to the first
      {7.25f, Color(0.8529412f, 0, 0, 1.0f)},  // the third entry of the second round
      {-0.5f, halfBlackGrey},                  // a backwards cycle stays inside it
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Near(shiny::CycleColor(colors, c.t, Color::white), c.expected)) << "t " << c.t;

  // With no entries to blend, the third argument comes back unchanged.
  EXPECT_EQ(shiny::CycleColor({}, 2.5f, Color::blue), Color::blue) << "an empty cycle";
}

TEST(ShinyCycleTest, TheDefaultCycleIsTheFiveColoursInEightBit) {
  const std::vector<std::vector<int>> bytes = {
      {160, 160, 160}, {255, 144, 105}, {255, 0, 0}, {105, 0, 0}, {0, 0, 0}};
  const std::vector<Color> colors = shiny::DefaultColors();
  // Fatal, because the loop indexes both lists by the same i.
  ASSERT_EQ(colors.size(), bytes.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Rounded rather than cut: a channel such as 105/255 is not exact in a float, and truncating
    // the product could land one too low.
    EXPECT_EQ(std::lround(colors[i].r * 255), bytes[i][0]) << i;
    EXPECT_EQ(std::lround(colors[i].g * 255), bytes[i][1]) << i;
    EXPECT_EQ(std::lround(colors[i].b * 255), bytes[i][2]) << i;
    EXPECT_EQ(colors[i].a, 1.0f) << i;
  }
}

// Frames of 1/16 s from the level's start, so that t lands exactly on the cycle's steps.
class ShinyTest : public engine::test::EngineTest {
 protected:
  // A power of two, so adding up frames loses nothing to rounding, as a step of 0.1 would.
  static constexpr double kFrame = 1.0 / 16.0;

  // Runs frames until the seconds since the level was loaded read `seconds` in Update.
  void RunUntil(float seconds) {
    while (engine::Time::timeSinceLevelLoad() + kFrame <= seconds + 1e-6) Step(1, kFrame);
    // The loop stops before a frame that would overshoot, so a target that is not a whole number
    // of frames fails here. A fatal assertion leaves just this helper; the calling test carries
    // on.
    ASSERT_FLOAT_EQ(engine::Time::timeSinceLevelLoad(), seconds);
  }
};

// One shimmer member on a fresh object: what it reads as "current" and writes.
struct Member {
  std::string name;
  // Adds the renderer and the shimmer with the given settings; returns a reader of the colours
  // the renderer shows (start, end).
  std::function<std::function<std::pair<Color, Color>()>(GameObject*, float lerp, float timeMul)>
      make;
};

// A template, so it asks nothing of the component but the two public fields.
template <class Shiny>
void Configure(Shiny* shiny, float lerp, float timeMul) {
  shiny->lerp = lerp;
  shiny->timeMul = timeMul;
}

std::vector<Member> Members() {
  // The argument is a type tag: a null pointer from which decltype recovers the component class.
  // It is not dereferenced, so adding another sprite shimmer takes one more row in the table
  // below.
  auto sprite = [](auto* tag) {
    using Shiny = std::remove_pointer_t<decltype(tag)>;
    return [](GameObject* go, float lerp, float timeMul) {
      // The renderer goes on before the shimmer and is not handed to it, so the shimmer has to
      // pick it up from the object by itself.
      auto* rend = go->AddComponent<engine::SpriteRenderer>();
      Configure(go->AddComponent<Shiny>(), lerp, timeMul);
      return std::function<std::pair<Color, Color>()>([rend] {
        // A sprite has a single colour, given twice to fit the start and end pair of the other
        // readers.
        return std::pair{rend->color(), rend->color()};
      });
    };
  };
  auto trail = [](auto* tag) {
    using Shiny = std::remove_pointer_t<decltype(tag)>;
    return [](GameObject* go, float lerp, float timeMul) {
      auto* rend = go->AddComponent<engine::TrailRenderer>();
      rend->set_endColor(Color::green);  // overwritten by the start colour at once
      Configure(go->AddComponent<Shiny>(), lerp, timeMul);
      // The reader holds a plain pointer to the renderer, so it may be called just as long as the
      // object lives.
      return std::function<std::pair<Color, Color>()>([rend] {
        return std::pair{rend->startColor(), rend->endColor()};
      });
    };
  };
  return {
      {"SpriteShiny", sprite(static_cast<SpriteShiny*>(nullptr))},
      {"Vantor.SpriteShiny", sprite(static_cast<vantor::SpriteShiny*>(nullptr))},
      {"TrailShiny", trail(static_cast<TrailShiny*>(nullptr))},
      {"Vantor.TrailShiny", trail(static_cast<vantor::TrailShiny*>(nullptr))},
      {"LineShiny",
       [](GameObject* go, float lerp, float timeMul) {
         auto* rend = go->AddComponent<engine::LineRenderer>();
         rend->set_startColor(Color::green);  // the line follows from its end colour
         Configure(go->AddComponent<LineShiny>(), lerp, timeMul);
         return std::function<std::pair<Color, Color>()>([rend] {
           return std::pair{rend->startColor(), rend->endColor()};
         });
       }},
      {"TitleShiny",
       [](GameObject* go, float lerp, float timeMul) {
         auto* text = go->AddComponent<engine::Text>();
         // The per-frame test counts from white, so the text has to start there.
         text->set_color(Color::white);
         Configure(go->AddComponent<TitleShiny>(), lerp, timeMul);
         return std::function<std::pair<Color, Color>()>([text] {
           return std::pair{text->color(), text->color()};
         });
       }},
  };
}

TEST_F(ShinyTest, EveryMemberShowsTheCycleColourInOneColour) {
  // With lerp 1 the visual is the cycle's colour; timeMul 2 reaches step 2.5 at 1.25 s.
  const Color halfRedDarkRed(0.7058824f, 0.0f, 0.0f, 1.0f);
  // All members are made before time moves on, so they run side by side through the same frames.
  std::vector<std::pair<std::string, std::function<std::pair<Color, Color>()>>> shown;
  for (const Member& m : Members())
    shown.emplace_back(m.name, m.make(GameObject::Create(m.name), 1.0f, 2.0f));
  // With lerp at 1 each frame replaces the colour outright, so the frames before this moment leave
  // no trace in the result.
  RunUntil(1.25f);
  for (const auto& [name, colors] : shown) {
    EXPECT_TRUE(Near(colors().first, halfRedDarkRed)) << name;
    EXPECT_TRUE(Near(colors().second, halfRedDarkRed)) << name << ": one colour at both ends";
  }
}

TEST_F(ShinyTest, EveryMemberCoversLerpOfTheWayPerFrame) {
  std::vector<std::pair<std::string, std::function<std::pair<Color, Color>()>>> shown;
  for (const Member& m : Members())
    shown.emplace_back(m.name, m.make(GameObject::Create(m.name), 0.05f, 1.0f));
  // From white, each frame moves 5% of the way towards the cycle's colour of that frame.
  Color expected = Color::white;
  for (int frame = 0; frame < 3; ++frame) {
    Step(1, kFrame);
    // Read after the step, so it is the time the components saw in that frame.
    const float t = engine::Time::timeSinceLevelLoad();
    // The same recurrence the components follow, each frame building on the last result. At t =
    // 0.0625, for example, the cycle's red is 0.627451 + 0.0625 * 0.372549 = 0.6507353, and red
    // coming from 1 drops by 5% of the gap to 0.9825368.
    expected =
        Color::Lerp(expected, shiny::CycleColor(shiny::DefaultColors(), t, Color::white), 0.05f);
    for (const auto& [name, colors] : shown) {
      EXPECT_TRUE(Near(colors().first, expected)) << name << " frame " << frame;
      EXPECT_TRUE(Near(colors().second, expected)) << name << " frame " << frame;
    }
  }
}

TEST_F(ShinyTest, ATitleWithKeepAlphaKeepsItsTransparency) {
  // Time runs on between the two passes, so each one reads t afresh instead of expecting a fixed
  // colour.
  for (bool keepAlpha : {false, true}) {
    GameObject* title = GameObject::Create("title");
    auto* text = title->AddComponent<engine::Text>();
    text->set_color(Color(1, 1, 1, 0.5f));
    auto* shiny = title->AddComponent<TitleShiny>();
    shiny->KeepAlpha = keepAlpha;
    shiny->lerp = 1.0f;
    Step(8, kFrame);
    const float t = engine::Time::timeSinceLevelLoad();
    // timeMul keeps its default of 1, so the seconds serve directly as the step in the cycle.
    Color expected = shiny::CycleColor(shiny->colorss, t, Color::white);
    // Without KeepAlpha the text takes the cycle's alpha of 1 in place of its own 0.5.
    if (keepAlpha) expected.a = 0.5f;
    EXPECT_TRUE(Near(text->color(), expected)) << "KeepAlpha " << keepAlpha;
    // The first title is switched off before the second is made under the same name.
    title->SetActive(false);
  }
}

TEST_F(ShinyTest, ATitleColoursItsImageOverrideInsteadOfItsText) {
  GameObject* title = GameObject::Create("title");
  auto* text = title->AddComponent<engine::Text>();
  text->set_color(Color::white);
  auto* image = GameObject::Create("image")->AddComponent<engine::Image>();
  auto* shiny = title->AddComponent<TitleShiny>();
  shiny->imgOverride = image;
  shiny->lerp = 1.0f;
  // With the default timeMul of 1, 2.5 s is step 2.5, halfway from red to dark red.
  RunUntil(2.5f);
  EXPECT_TRUE(Near(image->color(), Color(0.7058824f, 0.0f, 0.0f, 1.0f)));
  // Compared exactly, since the text must not be written at all while an image stands in for it.
  EXPECT_EQ(text->color(), Color::white);
}

TEST_F(ShinyTest, TheSettingsAndTheirDefaultsAreTheSameForEveryMember) {
  // The order of the names counts too, since whole vectors are compared: KeepAlpha has to come
  // right after colorss.
  const std::vector<std::pair<const engine::ComponentType*, std::vector<std::string>>> types = {
      {&engine::ComponentTypeOf<SpriteShiny>(), {"colorss", "timeMul", "lerp", "rend"}},
      {&engine::ComponentTypeOf<vantor::SpriteShiny>(), {"colorss", "timeMul", "lerp", "rend"}},
      {&engine::ComponentTypeOf<TrailShiny>(), {"colorss", "timeMul", "lerp", "rend"}},
      {&engine::ComponentTypeOf<vantor::TrailShiny>(), {"colorss", "timeMul", "lerp", "rend"}},
      {&engine::ComponentTypeOf<LineShiny>(), {"colorss", "timeMul", "lerp", "rend"}},
      {&engine::ComponentTypeOf<TitleShiny>(),
       {"colorss", "KeepAlpha", "timeMul", "lerp", "text", "imgOverride"}},
  };
  for (const auto& [type, names] : types) {
    std::vector<std::string> fields;
    // What a scene file can set: the type's own fields and its base's.
    for (const engine::FieldInfo* f : type->AllFields()) fields.push_back(f->name);
    EXPECT_EQ(fields, names) << type->name;
  }
  // Two classes are called SpriteShiny in C++ and two TrailShiny; the prefix in the registered
  // name tells them apart.
  EXPECT_EQ(engine::ComponentTypeOf<vantor::SpriteShiny>().name, "Vantor.SpriteShiny");
  EXPECT_EQ(engine::ComponentTypeOf<vantor::TrailShiny>().name, "Vantor.TrailShiny");

  // Nothing is assigned to this component, so the values read below are the defaults.
  const auto* fresh = GameObject::Create("fresh")->AddComponent<TitleShiny>();
  EXPECT_EQ(fresh->colorss, shiny::DefaultColors());
  EXPECT_FALSE(fresh->KeepAlpha);
  EXPECT_EQ(fresh->timeMul, 1.0f);
  EXPECT_EQ(fresh->lerp, 0.05f);
}

}  // namespace
}  // namespace game
