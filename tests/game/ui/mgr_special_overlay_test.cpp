/*
 * Checks overlays that appear for a time window after their scene is loaded and go away on a click
 * or the next load. The manager lives on an object that outlasts scene loads and keeps the indices
 * of the running overlays in activeOverlays. Load notes both clocks at the moment of loading and
 * runs one frame; At then runs quarter-second frames up to a time counted from the latest load,
 * and does nothing if that time is past. A press takes a frame of its own, so it moves the clock
 * too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextOverlayTest.h"
#include "engine/core/Time.h"
#include "game/ui/MgrSpecialOverlay.h"

namespace game {
namespace {

constexpr double kFrame = 0.25;

class MgrSpecialOverlayTest : public test::TextOverlayTest {
 protected:
  void SetUp() override {
    TextOverlayTest::SetUp();
    for (const char* scene : {"menu", "lvl1"}) RegisterScene(scene);
    engine::GameObject* go = Kept("Overlays");
    manager = go->AddComponent<MgrSpecialOverlay>();
    Step(1, kFrame);
  }

  // An overlay object under the manager, shown to begin with so that hiding it shows.
  SceneSpecialOverlay& AddOverlay(const std::string& name, const std::string& scene,
                                  float showStart, float showEnd, bool clickAway = true) {
    SceneSpecialOverlay overlay;
    overlay.name = name;
    overlay.sceneName = scene;
    overlay.go = Child(manager->gameObject(), name);
    overlay.showStart = showStart;
    overlay.showEnd = showEnd;
    overlay.canBeClickedAway = clickAway;
    manager->overlays.push_back(overlay);
    // The reference points into the vector, so it holds just until the next AddOverlay, which may
    // move the elements.
    return manager->overlays.back();
  }

  bool Shown(const std::string& name) const {
    for (const SceneSpecialOverlay& overlay : manager->overlays)
      if (overlay.name == name) return overlay.go->activeSelf();
    ADD_FAILURE() << "no overlay " << name;
    return false;
  }

  // Loads the scene directly, noting the clocks at the load, and runs its first frame.
  void Load(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    // Read before the step, so time 0 is the load itself and 0.25 s have passed when Load returns.
    loadedAt = engine::Time::time();
    realLoadedAt = engine::Time::realtimeSinceStartup();
    Step(1, kFrame);
  }

  // Frames of 0.25 s until `seconds` after the last load.
  void At(double seconds) {
    while (engine::Time::time() - loadedAt + 1e-6 < seconds) Step(1, kFrame);
  }

  void Press() {
    scripted.SetMouseButton(0, true);
    Step(1, kFrame);
    // Released without a frame, so exactly one frame sees the button down.
    scripted.SetMouseButton(0, false);
  }

  engine::Ref<MgrSpecialOverlay> manager;
  float loadedAt = 0.0f;
  float realLoadedAt = 0.0f;
};

TEST_F(MgrSpecialOverlayTest, AnOverlayShowsForItsWindowAfterItsScenesLoad) {
  AddOverlay("window", "lvl1", 2.0f, 5.0f);
  AddOverlay("stays", "lvl1", 1.0f, -1.0f);
  AddOverlay("elsewhere", "menu.yaml", 0.0f, -1.0f);
  Load("lvl1");
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Info, "Special Overlay in action. new scene is 'lvl1'"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "we have a match! sso is window"));
  EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Info, "sso is elsewhere"));
  // Indices into overlays in the order added: window is 0, stays is 1, elsewhere is 2.
  EXPECT_EQ(manager->activeOverlays, (std::vector<int>{0, 1}));
  EXPECT_FALSE(Shown("window"));
  EXPECT_FALSE(Shown("stays"));
  EXPECT_TRUE(Shown("elsewhere")) << "another scene's overlay is left alone";

  struct Moment {
    double at;
    bool window;
    bool stays;
  };
  // The moments keep a quarter second or more away from the starts at 1 and 2 and the end at 5, so
  // rounding at an edge cannot decide. An end of -1 means no end, as 30 s show for stays.
  for (const Moment& m :
       {Moment{0.75, false, false}, Moment{1.25, false, true}, Moment{1.75, false, true},
        Moment{2.25, true, true}, Moment{4.75, true, true}, Moment{5.25, false, true},
        Moment{30.0, false, true}}) {
    At(m.at);
    EXPECT_EQ(Shown("window"), m.window) << m.at;
    EXPECT_EQ(Shown("stays"), m.stays) << m.at;
  }
  EXPECT_EQ(manager->activeOverlays.size(), 2u) << "ended overlays stay listed until a click";

  Load("menu");
  EXPECT_FALSE(Shown("stays")) << "the next scene load clears";
  EXPECT_EQ(manager->activeOverlays, (std::vector<int>{2})) << "the scene file suffix is ignored";
}

TEST_F(MgrSpecialOverlayTest, APressCountsOnlyOnceTheLatestStartIsFiveSecondsPast) {
  AddOverlay("first", "lvl1", 0.0f, -1.0f);
  AddOverlay("fixed", "lvl1", 0.0f, -1.0f, false);
  AddOverlay("later", "lvl1", 0.0f, -1.0f);
  Load("lvl1");
  EXPECT_FLOAT_EQ(manager->timeLastOverlayStart, realLoadedAt);

  At(4.0);
  // Drops the lines of the load, so the count below covers the press alone. It is 2, since fixed
  // cannot be clicked away and logs nothing.
  log.Clear();
  Press();
  EXPECT_TRUE(Shown("first"));
  EXPECT_TRUE(Shown("later"));
  EXPECT_EQ(manager->activeOverlays.size(), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 2u) << "one cooldown line per click-away overlay";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "MgrSpecialOverlay: Cooldown still running"));

  At(6.0);
  Press();
  EXPECT_FALSE(Shown("first"));
  EXPECT_FALSE(Shown("later"));
  EXPECT_TRUE(Shown("fixed"));
  EXPECT_EQ(manager->activeOverlays, (std::vector<int>{1}));
}

TEST_F(MgrSpecialOverlayTest, AClickAwayStopsTheWindowAndATouchCountsAsAPress) {
  AddOverlay("late", "lvl1", 8.0f, 12.0f);
  Load("lvl1");
  // The overlay would show at 8, yet the press counts at 6: the cooldown does not wait for a
  // showing that is still to come.
  At(6.0);
  scripted.SetTouches({engine::Touch{}});
  Step(1, kFrame);
  scripted.SetTouches({});
  EXPECT_TRUE(manager->activeOverlays.empty());
  At(9.0);
  EXPECT_FALSE(Shown("late")) << "its routine was stopped before it showed";
}

TEST_F(MgrSpecialOverlayTest, AnOverlayWithoutARoutineCannotBeClickedAway) {
  // Its scene is not loaded in this test, so no routine is started for it; the index is then
  // listed by hand.
  AddOverlay("manual", "nowhere", 0.0f, -1.0f);
  Load("lvl1");
  manager->activeOverlays.push_back(0);
  At(6.0);
  Press();
  EXPECT_EQ(manager->activeOverlays, (std::vector<int>{0}));
  EXPECT_TRUE(Shown("manual"));
  manager->ClearOverlays();
  EXPECT_TRUE(manager->activeOverlays.empty());
  EXPECT_FALSE(Shown("manual"));
}

TEST_F(MgrSpecialOverlayTest, ALoadBeforeTheWindowKeepsTheOverlayOutOfTheNextScene) {
  AddOverlay("hint", "lvl1", 3.0f, -1.0f);
  Load("lvl1");
  At(1.0);
  Load("menu");
  // Counted from the second load, so 6 s after the first one and well past the start at 3: a
  // routine left running would have shown the hint.
  At(5.0);
  EXPECT_FALSE(Shown("hint"));
  EXPECT_TRUE(manager->activeOverlays.empty());
}

}  // namespace
}  // namespace game
