// The game's words where a player reads them, laid out with the game's own font: the mute
// button's two labels, the chooser's button of every campaign level, and every level's title
// on every screen shape. Each shows whole, within its place, no word cut in two.

#include <cctype>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "ScreenLayout.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelChooser.h"
#include "game/progress/Stage1Levels.h"
#include "support/EngineTest.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector3;

int VisibleCharacters(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if (!std::isspace(c)) ++n;
  return n;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
  return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
         inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

// The text as laid out now: every letter shown, the block inside the text's rectangle (and
// `within`, in the text's own units, when given), no word wider than the rectangle (a word is
// never broken across lines), at most `maxLines` lines.
void ExpectWhole(const engine::Text& text, int maxLines, const Rect* within = nullptr) {
  SCOPED_TRACE("\"" + text.text() + "\"");
  const engine::TextLayoutResult& laid = text.layout();
  const Rect rect = text.rectTransform().rect();
  EXPECT_EQ(static_cast<int>(laid.glyphs.size()), VisibleCharacters(text.text()))
      << "letters are cut off";
  EXPECT_TRUE(Inside(laid.bounds, rect)) << "the text spills out of its rectangle";
  if (within) {
    EXPECT_TRUE(Inside(laid.bounds, *within)) << "the text leaves its place";
  }
  EXPECT_LE(laid.lineCount, maxLines);
  for (const std::string& word : Words(text.text()))
    EXPECT_LE(text.MeasureAdvance(word), rect.width + 0.5f) << "'" << word << "' is broken";
}

// The program headless in a scene on a scripted screen; `atFrame` acts before each frame.
int RunScene(const std::string& scene, int frames,
             const std::function<void(std::int64_t, engine::ScriptedInput&)>& atFrame) {
  test::ProgramRun run;
  run.persistentDir = engine::test::FreshTestFolder("bm_labels_" + scene) / "save";
  run.args = {"--headless", "--scene", scene, "--seed", "1", "--frames", std::to_string(frames)};
  engine::ScriptedInput scripted;
  run.beforeFrame = [&](std::int64_t frame) {
    if (frame == 0) {
      engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(&scripted);
      scripted.SetDeviceType(engine::DeviceType::Desktop);
      scripted.SetScreenSize(1280, 720);
    }
    atFrame(frame, scripted);
  };
  run.afterLastFrame = [] {
    engine::Runtime::current().GetSystem<engine::InputSystem>().SetBackend(nullptr);
  };
  const int code = run();
  EXPECT_EQ(code, 0) << run.error;
  return code;
}

TEST(LabelsTest, TheMuteButtonSaysWhatItDoesOnOneLineAndItsSpeakerShowsTheSetting) {
  bool checked = false;
  RunScene("00_mainMenu", 8, [&](std::int64_t frame, engine::ScriptedInput&) {
    if (frame != 3 && frame != 5 && frame != 7) return;
    game::UIMainScript* ui = game::UIMainScript::it.get().get();
    ASSERT_NE(ui, nullptr);
    GameObject* mute = test::Find("UIMain/Mute");
    GameObject* speaker = test::Find("UIMain/Mute/Speaker");
    ASSERT_TRUE(mute && speaker && ui->muteButtonText);
    const engine::Text& label = *ui->muteButtonText;
    const bool muted = frame == 5;
    EXPECT_EQ(label.text(), muted ? "Unmute Sound" : "Mute Sound");
    // The label's own rectangle lies on the button, right of the speaker.
    Vector3 corners[4];
    label.rectTransform().GetWorldCorners(corners);
    const Rect onButton = mute->GetComponent<engine::RectTransform>()->rect();
    const engine::Matrix4x4 toButton = mute->transform()->worldToLocalMatrix();
    const Vector3 lo = toButton.MultiplyPoint3x4(corners[0]);
    const Vector3 hi = toButton.MultiplyPoint3x4(corners[2]);
    EXPECT_TRUE(Inside(Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y), onButton));
    ExpectWhole(label, 1);
    const auto& sprite = speaker->GetComponent<engine::Image>()->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite.name(), muted ? "icon_speaker_muted" : "icon_speaker");
    if (frame != 7) ui->ToggleMute();
    checked = frame == 7;
  });
  EXPECT_TRUE(checked);
}

TEST(LabelsTest, EveryCampaignLevelsNameFitsTheFaceOfItsChooserButton) {
  // The chooser filled with the whole campaign, as a player who has unlocked it sees it.
  int buttons = 0;
  RunScene("00_mainMenu", 6, [&](std::int64_t frame, engine::ScriptedInput&) {
    game::UIMainScript* ui = game::UIMainScript::it.get().get();
    if (frame == 2) {
      ASSERT_TRUE(ui && ui->LevelChooserStage1);
      ui->LevelChooserStage1->SetActive(true);
      auto* chooser = ui->LevelChooserStage1->GetComponent<game::LevelChooser>();
      ASSERT_NE(chooser, nullptr);
      chooser->Initialize(*game::Stage1Levels::BuildStage1(), ui->levelLoader.get());
    }
    if (frame != 4) return;
    for (game::LevelButton* button : engine::FindObjectsOfType<game::LevelButton>()) {
      if (!button->gameObject()->activeInHierarchy()) continue;
      ++buttons;
      engine::Transform* name = button->transform()->Find("Name");
      ASSERT_NE(name, nullptr);
      const auto* text = name->gameObject()->GetComponent<engine::Text>();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text(), button->LevelData->LevelName);
      // The bun's light face: 20 units in from its sides and top, 28 from its bottom (the
      // border of ui_level_button's drawing), in the label's units.
      const Rect face = button->GetComponent<engine::RectTransform>()->rect();
      const Vector3 offset = name->localPosition();
      const Rect inLabel =
          Rect::MinMaxRect(face.xMin() + 20 - offset.x, face.yMin() + 28 - offset.y,
                           face.xMax() - 20 - offset.x, face.yMax() - 20 - offset.y);
      ExpectWhole(*text, 3, &inLabel);
    }
  });
  // The intro, the 41 levels and the outro.
  EXPECT_EQ(buttons, 43);
}

TEST(LabelsTest, EveryLevelsTitleIsReadableOnOneLineClearOfTheCornerButtonsOnEveryShape) {
  const auto stage = game::Stage1Levels::BuildStage1();
  const int shapes = static_cast<int>(std::size(test::kScreenShapes));
  int checked = 0;
  RunScene("lvl3", 4 + 2 * shapes, [&](std::int64_t frame, engine::ScriptedInput& scripted) {
    const std::int64_t step = frame - 4;
    if (step < 0) return;
    const std::int64_t index = step / 2;
    if (step % 2 == 0 && index < shapes) {
      scripted.SetScreenSize(test::kScreenShapes[index].width, test::kScreenShapes[index].height);
      return;
    }
    const test::ScreenShape& shape = test::kScreenShapes[index];
    SCOPED_TRACE(shape.name);
    GameObject* title = test::Find("Services/Level titles/Title");
    ASSERT_NE(title, nullptr);
    auto* text = title->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    // Light letters with a dark rim all round: readable on the sky and on lvl3's soil alike.
    const auto* rim = title->GetComponent<engine::Outline>();
    ASSERT_TRUE(rim && rim->enabled());
    EXPECT_GT(text->color().grayscale(), 0.8f);
    EXPECT_LT(rim->effectColor().grayscale(), 0.25f);
    EXPECT_GE(rim->effectDistance().x, 2.0f);
    EXPECT_FLOAT_EQ(rim->effectColor().a, 1.0f);

    const Rect screen(0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height));
    std::vector<std::pair<const char*, Rect>> corners;
    for (const char* path : {"UIMain/Reset holder", "UIMain/BackToMenuPanel", "UIMain/Mute"}) {
      GameObject* corner = test::Find(path);
      ASSERT_NE(corner, nullptr) << path;
      corners.emplace_back(path, test::UiOnScreen(*corner));
    }
    const bool wasShown = title->activeSelf();
    title->SetActive(true);
    for (const auto& entry : *stage) {
      text->set_text(entry->LevelName);
      ExpectWhole(*text, 1);
      const Rect at = test::UiOnScreen(*title);
      EXPECT_TRUE(Inside(at, screen, 1.0f)) << entry->LevelName << " at " << test::Describe(at);
      for (const auto& [name, corner] : corners)
        EXPECT_FALSE(test::Overlap(at, corner))
            << entry->LevelName << " at " << test::Describe(at) << " runs under " << name;
    }
    title->SetActive(wasShown);
    ++checked;
  });
  EXPECT_EQ(checked, shapes);
}

}  // namespace
}  // namespace app
