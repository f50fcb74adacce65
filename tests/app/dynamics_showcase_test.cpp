// The dynamics showcase, played headless through the program and in its window: every piece of
// it runs at once.

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/render/PngFile.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "game/dynamics/ActionLine.h"
#include "game/dynamics/LiquidParticle.h"
#include "game/dynamics/LiquidParticleGenerator.h"
#include "game/effects/RGBAberration.h"
#include "game/presentation/FatCam.h"
#include "support/EngineTest.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr int kFramesPerSecond = 60;

GameObject* Find(const char* name) {
  return GameObject::Find(name, engine::FindInactive::Include);
}

TEST(DynamicsShowcaseTest, EveryPieceRunsAtOnceHeadless) {
  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_dynamics_showcase");
  run.args = {"--scene", "dynamics_showcase", "--headless", "--frames", "1560", "--seed", "1"};

  std::vector<std::int64_t> bursts;
  bool tvSeen = false, glitchBack = false;
  float chainLeft = 1e9f, chainRight = -1e9f;
  std::set<std::string> names;
  std::map<game::LiquidState, int> mostLive;
  std::set<int> bulbsShown;
  int arrowsSeen = 0;
  float hatDistance = -1.0f;
  run.beforeFrame = [&](std::int64_t frame) {
    GameObject* camera = Find("Main Camera");
    if (!camera) return;
    auto* effect = camera->GetComponent<game::RGBAberration>();
    if (effect && effect->Aberration == 20.0f) bursts.push_back(frame);
    if (Find("TV switch-off") && Find("TV switch-off")->activeSelf()) tvSeen = true;
    if (tvSeen && Find("Glitch")->activeSelf()) glitchBack = true;

    if (GameObject* weight = Find("Chain weight")) {
      chainLeft = std::min(chainLeft, weight->transform()->position().x);
      chainRight = std::max(chainRight, weight->transform()->position().x);
    }
    if (auto* line = Find("Action line")->GetComponent<game::ActionLine>())
      arrowsSeen = std::max(arrowsSeen, static_cast<int>(line->arrows.size()));
    for (auto* source : engine::FindObjectsOfType<game::LiquidParticleGenerator>())
      mostLive[source->state] = std::max(mostLive[source->state], source->liveParticles());
    for (int i = 0; i < 3; ++i)
      if (Find(("Bulb " + std::to_string(i)).c_str())->activeSelf()) bulbsShown.insert(i);
    if (GameObject* name = Find("FatManName"))
      if (auto* text = name->GetComponent<engine::Text>(); text && !text->text().empty())
        names.insert(text->text());
    if (frame == 6 * kFramesPerSecond) {
      GameObject* dude = GameObject::Find("5");
      if (dude)
        hatDistance = engine::Vector3::Distance(Find("Hat")->transform()->position(),
                                                dude->transform()->position());
    }
  };
  run.afterLastFrame = [&] {
    // The chain: nine hinged links, the weight on the last.
    for (int i = 0; i < 9; ++i)
      EXPECT_NE(GameObject::Find("ChainLink " + std::to_string(i)), nullptr) << i;
    EXPECT_TRUE(Find("Chain weight")->GetComponent<engine::HingeJoint2D>()->connectedBody());

    // The fat camera, made by the level controller, rides on a registered dude.
    game::GameCore* core = game::GameCore::it.get().get();
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->fatCam);
    auto* cam = engine::FindObjectOfType<game::FatCam>();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(cam->target);
    EXPECT_TRUE(Find("FatCamPanel")->activeSelf());
    EXPECT_EQ(cam->lineRenderers.size(), 5u);
    EXPECT_EQ(Find("FatManName")->GetComponent<engine::Text>()->text(),
              game::LiquidManager::it.get()->GetNameOf(cam->target.get()));

    // The effect is back as the switch-off found it.
    auto* effect = Find("Main Camera")->GetComponent<game::RGBAberration>();
    EXPECT_EQ(effect->BrightnessMultiplier, 1.0f);
    EXPECT_TRUE(effect->enabled());
  };
  ASSERT_EQ(run(), 0) << run.error;

  EXPECT_LT(chainLeft, chainRight - 1.0f) << "the weight swings";
  EXPECT_GE(arrowsSeen, 2);
  ASSERT_GE(hatDistance, 0.0f) << "dude 5 exists";
  EXPECT_LT(hatDistance, 0.5f) << "the hat found its dude by name and follows it";
  EXPECT_EQ(bulbsShown, (std::set<int>{0, 1, 2}));
  EXPECT_FALSE(names.empty());
  // About 120 alive for each source once the first have ended.
  for (auto state : {game::LiquidState::Water, game::LiquidState::Gas, game::LiquidState::Lava})
    EXPECT_NEAR(mostLive[state], 120, 3) << static_cast<int>(state);
  // Bursts before the television goes off at 14 s, the switch-off, and the glitches again.
  ASSERT_FALSE(bursts.empty());
  EXPECT_LT(bursts.front(), 14 * kFramesPerSecond);
  EXPECT_TRUE(tvSeen);
  EXPECT_TRUE(glitchBack) << "OnFinish switched the glitches back on";
}

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// The showcase at 6 s in a small window, with the game's seed 1: the water's stream under the
// shower, the lava's pool beside the crowd, the fat camera's panel with its view, its frame and
// its texts. Told apart by colour: the water's deep blue outline, the lava's orange, the frame's
// steel.
TEST(WindowDynamicsShowcaseTest, TheWindowShowsTheLiquidsAndTheFatCameraPanel) {
  if (!HasDisplay()) {
    if (std::getenv("BM_REQUIRE_GL")) FAIL() << "no display";
    GTEST_SKIP() << "no display";
  }
  const fs::path dir = engine::test::FreshTestFolder("bm_dynamics_window");
  const fs::path shot = dir / "showcase.png";
  const std::string command = std::string(BM_PROGRAM) +
                              " --scene dynamics_showcase --size 640x360 --frames 360 --seed 1" +
                              " --screenshot " + shot.string() + " --persistent-dir " +
                              (dir / "save").string() + " >" + (dir / "out").string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream log(dir / "out");
  std::stringstream output;
  output << log.rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.str();

  int w = 0, h = 0;
  std::vector<engine::Color32> pixels;
  std::string error;
  ASSERT_TRUE(engine::PngFile::Read(shot, w, h, pixels, error)) << error;
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 360);
  // Pixels of a box given in the picture's rows from the top, as the screenshot is viewed.
  auto count = [&](int x0, int x1, int top, int bottom, auto&& is) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = x0; x < x1; ++x)
        if (is(pixels[static_cast<std::size_t>(h - 1 - y) * w + static_cast<std::size_t>(x)])) ++n;
    return n;
  };
  auto water = [](engine::Color32 c) { return c.b > 200 && c.b - c.r > 110 && c.r < 150; };
  auto lava = [](engine::Color32 c) { return c.r > 200 && c.g > 60 && c.g < 180 && c.b < 90; };
  auto steel = [](engine::Color32 c) {
    return std::abs(c.r - 0x7d) < 12 && std::abs(c.g - 0x93) < 12 && std::abs(c.b - 0xa8) < 12;
  };
  auto background = [](engine::Color32 c) {
    return std::abs(c.r - 41) < 6 && std::abs(c.g - 51) < 6 && std::abs(c.b - 66) < 6;
  };
  EXPECT_GT(count(160, 190, 75, 280, water), 100) << "the shower's stream";
  EXPECT_EQ(count(300, 350, 150, 200, water), 0) << "the sky is not water";
  EXPECT_GT(count(310, 395, 300, 325, lava), 60) << "the lava's pool";
  EXPECT_EQ(count(50, 150, 150, 200, lava), 0);
  // The panel's casing, and the view inside it showing the level rather than its background.
  EXPECT_GT(count(495, 502, 180, 260, steel), 80) << "the frame's left side";
  const int view = count(505, 617, 185, 252, [](engine::Color32) { return true; });
  EXPECT_LT(count(505, 617, 185, 252, background), view / 10) << "the fat camera's picture";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace app
