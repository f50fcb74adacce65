// The colour pulses, the random and harmonic colours, the simple animations, the version tag
// and the scene palette.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/WebBrowser.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scenefile/Content.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "game/effects/ColorLookup.h"
#include "game/effects/ColorPulse.h"
#include "game/effects/ColorPulseCycle.h"
#include "game/effects/MereSettings.h"
#include "game/effects/PulseColor.h"
#include "game/effects/RandomColor.h"
#include "game/effects/RandomHarmonicColorSetter.h"
#include "game/effects/SimpleAnimations.h"
#include "game/effects/VantorSimpleAnimations.h"
#include "support/EngineTest.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

::testing::AssertionResult Near(const Color& a, const Color& b, float eps = 1e-4f) {
  // The tolerance applies to each channel separately, alpha included.
  if (std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
      std::abs(a.a - b.a) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString() << " != " << b.ToString();
}

// Returns the hue as a fraction of a full turn, from 0 to 1; callers multiply by 360 for degrees.
float Hue(const Color& c) {
  float h = 0, s = 0, v = 0;
  Color::RGBToHSV(c, h, s, v);
  return h;
}

// Also the base of SimpleAnimationsTest and MereSettingsTest, so the types and content registered
// here are available to them. An override of SetUp has to call this one.
class ColourTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterCoreTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUITypes();
    engine::RegisterRenderAssets();
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
  }
};

TEST(ColorPulseCycleTest, TheSineIsShiftedByAHalfAndTheMixClamped) {
  // An empty curve is fine as long as the last argument, which switches the curve on, is false.
  const engine::AnimationCurve none;
  EXPECT_FLOAT_EQ(pulse::MixFactor(0.0f, 1.0f, none, false), 0.5f);
  EXPECT_TRUE(Near(pulse::PulseColorAt(0.0f, 1.0f, Color::white, Color::red, none, false),
                   Color(1.0f, 0.5f, 0.5f, 1.0f)))
      << "half white, half red";
  // The factor is sin(time x speed) + 0.5, so here 1 + 0.5 = 1.5. MixFactor returns it unclamped;
  // the limit to 1 takes effect when the colours are mixed, which gives plain red.
  EXPECT_NEAR(pulse::MixFactor(engine::Mathf::PI / 2.0f, 1.0f, none, false), 1.5f, 1e-6f);
  EXPECT_TRUE(Near(
      pulse::PulseColorAt(engine::Mathf::PI / 2.0f, 1.0f, Color::white, Color::red, none, false),
      Color::red));
  EXPECT_TRUE(Near(
      pulse::PulseColorAt(-engine::Mathf::PI / 2.0f, 1.0f, Color::white, Color::red, none, false),
      Color::white))
      << "at -0.5 it rests on the first colour";
  // Twice as fast, through a curve that halves the factor.
  const engine::AnimationCurve half = engine::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
  // sin(2 x pi/4) + 0.5 = 1.5, and the line from (0, 0) to (2, 1) turns that into 0.75. The curve
  // must receive the unclamped factor: clamped to 1 first, the result would be 0.5.
  EXPECT_NEAR(pulse::MixFactor(engine::Mathf::PI / 4.0f, 2.0f, half, true), 0.75f, 1e-5f);
}

TEST_F(ColourTest, PulsesColourARenderersOwnMaterialAndAnImage) {
  GameObject* lamp = GameObject::Create("Lamp");
  auto* sprite = lamp->AddComponent<engine::SpriteRenderer>();
  GameObject* twin = GameObject::Create("Twin");
  auto* shared = twin->AddComponent<engine::SpriteRenderer>();
  auto* pulseColor = GameObject::Create("Pulse")->AddComponent<PulseColor>();
  // PulseColor colours the object that visual points to, whereas ColorPulse below colours the
  // object it sits on.
  pulseColor->visual = lamp;
  GameObject* plate = GameObject::Create("Plate");
  auto* image = plate->AddComponent<engine::Image>();
  auto* colorPulse = plate->AddComponent<ColorPulse>();
  colorPulse->colorPulseCol2 = Color::blue;
  for (int i = 0; i < 30; ++i) {
    Step();
    // The phase comes from the time since the level was loaded, read after the step so that it is
    // the time the components used in that frame. The first colour is left at its default, which
    // the expectations take to be white.
    const float t = engine::Time::timeSinceLevelLoad();
    const engine::AnimationCurve none;
    EXPECT_TRUE(Near(sprite->material().GetColor("_Color"),
                     pulse::PulseColorAt(t, 1.0f, Color::white, Color::red, none, false)));
    EXPECT_TRUE(
        Near(image->color(), pulse::PulseColorAt(t, 1.0f, Color::white, Color::blue, none, false)));
  }
  // The twin was never given a colour, so a pulse written into the shared material would show on
  // it.
  EXPECT_FALSE(shared->hasOwnMaterial());
  EXPECT_TRUE(Near(shared->sharedMaterial()->GetColor("_Color"), Color::white))
      << "others sharing the material keep their colour";
}

TEST_F(ColourTest, ARandomColourIsFullySaturatedAndBright) {
  for (int i = 0; i < 20; ++i) {
    GameObject* go = GameObject::Create("Ball");
    auto* rend = go->AddComponent<engine::SpriteRenderer>();
    go->AddComponent<RandomColor>();
    Step();
    float h = 0, s = 0, v = 0;
    // The hue is free; saturation and value must both be 1, whichever hue was drawn. Repeating
    // with new objects covers several random hues.
    Color::RGBToHSV(rend->material().GetColor("_Color"), h, s, v);
    EXPECT_NEAR(s, 1.0f, 1e-5f);
    EXPECT_NEAR(v, 1.0f, 1e-5f);
  }
}

TEST_F(ColourTest, HarmonicHuesLieNearTheBaseOrItsComplementAndAreClampedAtTheEnds) {
  struct Case {
    float baseHue;  // degrees
    // The limits in degrees are base - 20 to base + 19 for the near group, and base + 180 - 45 to
    // base + 180 + 44 for the far group, both clamped to 0 and 360. For base 120 that gives 100 to
    // 139 and 255 to 344.
    float nearLow, nearHigh, farLow, farHigh;
  };
  // Hue 300: the complement (480 - 45 to 480 + 44) always lies past 360, so it is red (1).
  // Hue 10: near it, below 0 clamps to 0; the complement is 145 to 234.
  const std::vector<Case> cases = {
      {300, 280, 319, 360, 360}, {10, 0, 29, 145, 234}, {120, 100, 139, 255, 344}};
  for (const Case& c : cases) {
    const Color base = Color::HSVToRGB(c.baseHue / 360.0f, 0.6f, 0.8f);
    // The picks are random, so many rounds are drawn to give values near the limits a chance to
    // appear.
    for (int round = 0; round < 100; ++round) {
      const std::vector<Color> colors = RandomHarmonicColorSetter::GetRandomHarmonicColors(5, base);
      ASSERT_EQ(colors.size(), 5u);
      for (int i = 0; i < 5; ++i) {
        float h = 0, s = 0, v = 0;
        Color::RGBToHSV(colors[i], h, s, v);
        // Hue 1 comes back from the colour as 0: both are red.
        const float degrees = (h == 0.0f && i >= 2 && c.farLow >= 360.0f) ? 360.0f : h * 360.0f;
        // Integer division: of five colours the first two lie near the base and the remaining
        // three near its complement.
        const bool nearBase = i < 5 / 2;
        // The slack of 0.05 degrees absorbs the rounding of a trip through RGB and back.
        EXPECT_GE(degrees, (nearBase ? c.nearLow : c.farLow) - 0.05f) << c.baseHue << " " << i;
        EXPECT_LE(degrees, (nearBase ? c.nearHigh : c.farHigh) + 0.05f) << c.baseHue << " " << i;
        // Saturation and value are taken over from the base colour; just the hue is varied.
        EXPECT_NEAR(s, 0.6f, 1e-4f);
        EXPECT_NEAR(v, 0.8f, 1e-4f);
      }
    }
  }
  // A count of zero or less gives an empty list, not an error.
  EXPECT_TRUE(RandomHarmonicColorSetter::GetRandomHarmonicColors(0, Color::red).empty());
  EXPECT_EQ(RandomHarmonicColorSetter::GetRandomHarmonicColors(-3, Color::red).size(), 0u);
}

TEST_F(ColourTest, TheHarmonicColourGoesOnEverythingItsObjectCarries) {
  GameObject* go = GameObject::Create("Background");
  auto* image = go->AddComponent<engine::Image>();
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  auto* camera = go->AddComponent<engine::Camera>();
  GameObject* other = GameObject::Create("Mesh");
  auto* mesh = other->AddComponent<engine::MeshRenderer>();
  // Gives the mesh a copy of its material. The setter's colour is read back from the shared
  // material below, so without the copy it would also reach whatever else uses the default one.
  mesh->set_sharedMaterial(engine::Asset<engine::Material>(
      "own", std::make_shared<engine::Material>(*mesh->sharedMaterial())));
  auto* meshSetter = other->AddComponent<RandomHarmonicColorSetter>();
  meshSetter->BaseColor = Color::HSVToRGB(0.25f, 1.0f, 1.0f);
  auto* setter = go->AddComponent<RandomHarmonicColorSetter>();
  setter->BaseColor = Color::HSVToRGB(0.5f, 1.0f, 1.0f);
  setter->ChangeColorOnSceneChange = true;
  Step();
  // One colour is drawn and put on the image, the sprite and the camera alike, which is why the
  // comparisons are exact.
  const Color picked = image->color();
  EXPECT_EQ(sprite->color(), picked);
  EXPECT_EQ(camera->backgroundColor(), picked);
  const float degrees = Hue(picked) * 360.0f;
  const bool nearBase = degrees >= 160.0f && degrees <= 199.5f;
  // The base hue is 180, so the complement runs from 315 to 404. What passes 360 is clamped to
  // red, and red reads back as hue 0, hence the second range at the bottom of the scale.
  const bool nearComplement = degrees >= 314.5f || degrees <= 4.5f;
  EXPECT_TRUE(nearBase || nearComplement) << degrees;
  const float meshDegrees = Hue(mesh->sharedMaterial()->GetColor("_Color")) * 360.0f;
  // With a base hue of 90 the near range is 70 to 109 and the far one 225 to 314, with half a
  // degree of slack.
  EXPECT_TRUE((meshDegrees >= 70.0f && meshDegrees <= 109.5f) ||
              (meshDegrees >= 225.0f && meshDegrees <= 314.5f))
      << meshDegrees;

  // A new colour at every change of the active scene.
  int changes = 0;
  for (int i = 0; i < 10; ++i) {
    // No step follows the switch, so the setter must react to the scene change itself and not on a
    // later frame.
    engine::SceneManager::SetActiveScene(
        engine::SceneManager::CreateScene("s" + std::to_string(i)));
    // Compared with the first colour, not the previous one. Draws can repeat, since hues past 360
    // all end up as the same red, so the test asks for five differences out of ten.
    if (image->color() != picked) ++changes;
  }
  EXPECT_GE(changes, 5);
}

TEST(RoundValueTest, RoundsToTheNearestMultipleWithHalvesUp) {
  struct Case {
    // The results follow floor(val / with + 0.5) x with. For 13 by 5 that is floor(3.1) x 5 = 15,
    // and for -0.25 by 0.5 it is floor(0) x 0.5 = 0. A multiple of 0 leaves the value unchanged,
    // and a negative one works like its positive counterpart.
    float val, with, expected;
  };
  const std::vector<Case> cases = {
      {0.26f, 0.5f, 0.5f},  {0.24f, 0.5f, 0.0f},  {0.25f, 0.5f, 0.5f},  {-0.26f, 0.5f, -0.5f},
      {-0.25f, 0.5f, 0.0f}, {1.4f, 1.0f, 1.0f},   {-1.5f, 1.0f, -1.0f}, {7.3f, 0.0f, 7.3f},
      {3.3f, -1.0f, 3.0f},  {12.0f, 5.0f, 10.0f}, {13.0f, 5.0f, 15.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SimpleAnimations::RoundValue(c.val, c.with), c.expected, 1e-5f)
        << c.val << " by " << c.with;
  EXPECT_EQ(SimpleAnimations::RoundValue(2.5f), 3.0f);
  // Without a second argument the multiple is 1. Halves go up, not away from zero: std::round
  // would give -3 here.
  EXPECT_EQ(SimpleAnimations::RoundValue(-2.5f), -2.0f);
}

class SimpleAnimationsTest : public ColourTest {
 protected:
  // Position and scale both get the start vector, with a different value on each axis by default,
  // so an axis mix-up shows. Both are set before the component is added, and callers set further
  // fields before the first step.
  SimpleAnimations* Animate(SimpleAnimType type, Vector3 start = {1, 2, 3}) {
    GameObject* go = GameObject::Create("Animated");
    go->transform()->set_localPosition(start);
    go->transform()->set_localScale(start);
    auto* anim = go->AddComponent<SimpleAnimations>();
    anim->animType = type;
    return anim;
  }
  static std::vector<GameObject*> Objects(int n) {
    std::vector<GameObject*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(GameObject::Create("Object " + std::to_string(i)));
      // The objects start inactive, so one that is found active was switched on by the animation.
      out.back()->SetActive(false);
    }
    return out;
  }
};

TEST_F(SimpleAnimationsTest, WobbleFloatAndRotationOscillateAroundTheStartOrOverrideIt) {
  SimpleAnimations* wobble = Animate(SimpleAnimType::Whobble);
  SimpleAnimations* drift = Animate(SimpleAnimType::Float);
  // Wobble keeps its default strength and time factor, which the expected value below takes as
  // 0.05 and 0.3; here both are replaced.
  drift->animStrength = {0.5f, 0.25f, 0.0f};
  drift->animModTime = 2.0f;
  SimpleAnimations* turn = Animate(SimpleAnimType::Rotation, Vector3::zero);
  // Override drops the start value, and continuesMode lets the value grow with time instead of
  // following a sine.
  turn->overrideMode = true;
  turn->continuesMode = true;
  turn->animStrength = {0, 0, 10};
  turn->animSpeed = 2.0f;
  // 25 frames make the 0.5 s checked next, so frames last 0.02 s. For the drifting object the
  // sine's argument is 0.5 x 2 = 1.
  Step(25);
  EXPECT_NEAR(wobble->animTime, 0.5f, 1e-4f);
  const float s = 0.05f * std::sin(0.5f * 0.3f);
  EXPECT_NEAR(wobble->transform()->localScale().x, 1.0f + s, 1e-5f);
  EXPECT_NEAR(wobble->transform()->localScale().z, 3.0f + s, 1e-5f);
  EXPECT_NEAR(drift->transform()->localPosition().x, 1.0f + 0.5f * std::sin(1.0f), 1e-5f);
  EXPECT_NEAR(drift->transform()->localPosition().y, 2.0f + 0.25f * std::sin(1.0f), 1e-5f);
  // Growing, not oscillating: 10 x animTime (1 s at double speed) x 0.3.
  EXPECT_NEAR(turn->transform()->localEulerAngles().z, 3.0f, 1e-3f);

  drift->useRoundedValues = true;
  drift->roundValuesWith = 0.5f;
  Step();
  // After 26 frames the offset is 0.5 x sin(1.04), about 0.43, which rounds to 0.5 and puts x at
  // 1.5. These values are exact in binary, so the remainder can be compared with zero directly.
  EXPECT_EQ(std::fmod(drift->transform()->localPosition().x - 1.0f, 0.5f), 0.0f);
}

TEST_F(SimpleAnimationsTest, AlternatingSetsSwapEveryHalfPeriod) {
  SimpleAnimations* blink = Animate(SimpleAnimType::AlternateEnableDisable);
  std::vector<GameObject*> on = Objects(2), off = Objects(1);
  blink->alternateFirstOn = {on[0], on[1]};
  blink->alternateFirstOff = {off[0]};
  struct Check {
    double at;
    bool first;
  };
  double now = 0.0;
  // The sets swap at 0.3 s and 0.6 s. The checks stay 0.05 s away from a swap, so a frame more or
  // less does not change the result.
  for (const Check c : {Check{0.1, true}, Check{0.25, true}, Check{0.35, false}, Check{0.55, false},
                        Check{0.65, true}}) {
    // StepSeconds advances by a duration, so the time already spent is subtracted. The 0.01 s
    // frames are shorter than that margin.
    StepSeconds(c.at - now, 0.01);
    now = c.at;
    EXPECT_EQ(on[0]->activeSelf(), c.first) << c.at;
    EXPECT_EQ(on[1]->activeSelf(), c.first) << c.at;
    EXPECT_EQ(off[0]->activeSelf(), !c.first) << c.at;
  }
}

TEST_F(SimpleAnimationsTest, AlternateListShowsOneGroupAfterAnotherEachHalfPeriod) {
  SimpleAnimations* lights = Animate(SimpleAnimType::AlternateList);
  std::vector<GameObject*> bulbs = Objects(4);
  // Three groups of two, one and one bulbs, which tells a step through groups from a step through
  // single bulbs.
  lights->alternateLists = {{{bulbs[0], bulbs[1]}}, {{bulbs[2]}}, {{bulbs[3]}}};
  // Returns the indices of the active bulbs, so a bulb left on from the previous group fails the
  // check as well.
  auto shown = [&] {
    std::vector<int> out;
    for (int i = 0; i < 4; ++i)
      if (bulbs[i]->activeSelf()) out.push_back(i);
    return out;
  };
  struct Check {
    double at;
    std::vector<int> shown;
  };
  // Nothing is shown for the first 0.3 s. Then the groups follow at 0.3, 0.6 and 0.9 s, and at 1.2
  // s the list wraps round to the first.
  const std::vector<Check> checks = {
      {0.25, {}},  {0.35, {0, 1}}, {0.55, {0, 1}}, {0.65, {2}},
      {0.85, {2}}, {0.95, {3}},    {1.15, {3}},    {1.25, {0, 1}},
  };
  double now = 0.0;
  for (const Check& c : checks) {
    StepSeconds(c.at - now, 0.01);
    now = c.at;
    EXPECT_EQ(shown(), c.shown) << "at " << c.at << " s";
  }
  // The index has wrapped to 0, matching the group shown at 1.25 s.
  EXPECT_EQ(lights->alternateListIdx, 0);
}

TEST_F(ColourTest, ThePlatformsSimpleAnimationsIsTheSameClassUnderItsOwnName) {
  // The two classes need distinct registered names, as the name is what tells them apart. The
  // field check compares counts only.
  EXPECT_STREQ(vantor::SimpleAnimations::kTypeName, "Vantor.SimpleAnimations");
  EXPECT_EQ(engine::ComponentTypeOf<vantor::SimpleAnimations>().AllFields().size(),
            engine::ComponentTypeOf<SimpleAnimations>().AllFields().size());
}

class MereSettingsTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    GameObject* services = GameObject::Create("MereSettings");
    settings = services->AddComponent<MereSettings>();
    // Keeps the component alive across the LoadScene calls below; the tests go on using the
    // settings pointer after each of them.
    engine::DontDestroyOnLoad(services);
    // The scene is rebuilt by this function on each load, so the text is back at "v0" whenever the
    // menu opens again.
    engine::SceneManager::Register("menu", [] {
      GameObject* plate = GameObject::Create("Version");
      GameObject* text = GameObject::Create("version tag text");
      text->transform()->SetParent(plate->transform(), false);
      text->AddComponent<engine::Text>()->set_text("v0");
    });
    // A scene without the tag object, to show that the settings cope with finding nothing.
    engine::SceneManager::Register("level", [] { GameObject::Create("Nothing to tag"); });
  }
  static engine::Text* Tag() {
    // Inactive objects are included because the hidden plate makes its child text inactive, and an
    // ordinary search would miss it.
    GameObject* go = GameObject::Find("version tag text", engine::FindInactive::Include);
    return go ? go->GetComponent<engine::Text>() : nullptr;
  }

  MereSettings* settings = nullptr;
};

TEST_F(MereSettingsTest, TheVersionTagShowsTheSettingOrItsPlateIsHidden) {
  engine::SceneManager::LoadScene("menu");
  Step();
  EXPECT_EQ(MereSettings::it.get().get(), settings);
  ASSERT_NE(Tag(), nullptr);
  // The default setting has replaced the "v0" the scene was built with.
  EXPECT_EQ(Tag()->text(), "BETA");
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Info, "now in level "));

  engine::SceneManager::LoadScene("level");
  Step();
  settings->versionTag = "";
  engine::SceneManager::LoadScene("menu");
  Step();
  ASSERT_NE(Tag(), nullptr);
  // The parent plate is hidden, not merely the text, and the text keeps the scene's own "v0".
  EXPECT_FALSE(Tag()->transform()->parent()->gameObject()->activeSelf());
  EXPECT_EQ(Tag()->text(), "v0");
}

TEST_F(MereSettingsTest, ThePageGoesToTheBrowserAndNothingWithoutOne) {
  // A stand-in for the browser's opener that writes down the address it was given.
  const std::filesystem::path folder = engine::test::FreshTestFolder("bm_mere_page");
  const std::filesystem::path record = folder / "opened.txt";
  const std::filesystem::path opener = folder / "fake-xdg-open";
  // The script writes to a second file and then renames it. The record thus appears complete in
  // one move, and the waiting loop cannot read a half-written address.
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << (folder / "partial").string()
                        << "'\nmv '" << (folder / "partial").string() << "' '" << record.string()
                        << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // The command is static and outlives this test; it is set back at the end so that later tests do
  // not call the script.
  engine::WebBrowser::command = opener.string();

  settings->OpenMerePage();
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "no web page is set"));
  // An address with a script scheme ends in a warning, as does a missing one before it.
  settings->merePageUrl = "javascript:alert(1)";
  settings->OpenMerePage();
  EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "not opened"));
  EXPECT_FALSE(std::filesystem::exists(record));

  // The query part checks that characters special to a shell reach the opener unchanged, as one
  // argument.
  settings->merePageUrl = "https://blubbermere.example/?from=menu";
  settings->OpenMerePage();
  // The opener is a separate process, so the record may appear after the call returns. The wait
  // ends as soon as the file exists, or after ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::string opened;
  std::getline(std::ifstream(record) >> std::ws, opened);
  EXPECT_EQ(opened, "https://blubbermere.example/?from=menu");
  engine::WebBrowser::command = std::string("xdg-open");
  std::filesystem::remove_all(folder);
}

TEST_F(ColourTest, ThePalettePublishesItself) {
  auto* palette = GameObject::Create("Palette")->AddComponent<ColorLookup>();
  palette->ep1Bg = Color::cyan;
  Step();
  ASSERT_EQ(ColorLookup::it.get().get(), palette);
  EXPECT_EQ(ColorLookup::it.get()->ep1Bg, Color::cyan);
  // Destroying the palette must also clear the static reference, or code looking the palette up
  // after a scene change would reach a dead object.
  engine::DestroyImmediate(palette->gameObject());
  EXPECT_FALSE(ColorLookup::it.get());
}

}  // namespace
}  // namespace game
