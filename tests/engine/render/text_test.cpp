/*
 * Checks the path text takes to the screen: markup is parsed into runs of one style, a text mesh
 * lays those runs out as glyphs, and the draw list turns the glyphs into coloured quads cut from
 * the font's atlas. The parser is tested on plain strings without a scene, while the mesh tests
 * build a label and read its layout or the list drawn from it. The last test compares two fonts
 * loaded from one file, one baked in the background and one on demand. Tests that need a font stop
 * early when the build has none.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/core/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

class TextTest : public test::RenderTest {
 protected:
  // Each call makes a new game object, which stays in the scene until the test destroys it.
  static TextMesh* MakeText(const std::string& text) {
    auto* mesh = GameObject::Create("label")->AddComponent<TextMesh>();
    mesh->set_text(text);
    return mesh;
  }
};

// --- Rich text ---

TEST_F(TextTest, TagsSplitTheTextIntoRunsOfOneStyle) {
  // The base is half transparent so that a lost multiplication shows: #FF000080 must give 128/255
  // * 0.5, about 0.25, not 0.5.
  const Color base(1.0f, 1.0f, 1.0f, 0.5f);
  const Color red(1.0f, 0.0f, 0.0f, 0.5f);  // a tag's alpha times the base's
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // Runs written with fewer values leave bold and italic false. Size, material and quad tags
  // vanish without starting a run, so "big", the space and "m" join into "big m".
  const Case cases[] = {
      {"plain", {{"plain", base, false, false}}},
      {"a <b>bold</b> word", {{"a ", base}, {"bold", base, true}, {" word", base}}},
      {"<i>it</i><b><i>both</i></b>", {{"it", base, false, true}, {"both", base, true, true}}},
      {"<color=red>r</color>", {{"r", red}}},
      {"<color=\"#FF0000\">r</color>", {{"r", red}}},
      {"<color=#FF000080>r", {{"r", Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f * 0.5f)}}},
      {"<color=red>a<color=#0000FF>b</color>c</color>d",
       {{"a", red}, {"b", Color(0.0f, 0.0f, 1.0f, 0.5f)}, {"c", red}, {"d", base}}},
      {"<size=30>big</size> <material=2>m</material><quad size=5>", {{"big m", base}}},
      // What is not a tag, or closes nothing, stays as it is.
      {"a < b > c", {{"a < b > c", base}}},
      {"</b>x<unknown>y</color>", {{"</b>x<unknown>y</color>", base}}},
      {"<color=nonsense>x", {{"<color=nonsense>x", base}}},
      {"<b", {{"<b", base}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RichText::Parse(c.text, base), c.runs);
  }
  // With the last argument false the markup is plain text and comes back as one run.
  EXPECT_EQ(RichText::Parse("<b>raw</b>", base, false),
            (std::vector<TextRun>{{"<b>raw</b>", base}}));
  EXPECT_EQ(RichText::StripTags("<b>x</b> <color=red>y</color> </i>"), "x y </i>");
}

// --- Text meshes ---

TEST_F(TextTest, EachGlyphIsDrawnInTheColourOfItsRunAndBoldGlyphsTwice) {
  // Four glyphs make five quads: a, b, c once each and the bold d twice, so 20 vertices.
  TextMesh* text = MakeText("ab<color=#00FF00>c</color><b>d</b>");
  ASSERT_TRUE(text->font()) << "the build's fonts are missing";
  text->set_color(Color(1.0f, 1.0f, 1.0f, 0.5f));
  Camera* camera = MakeCamera();
  DrawList list;
  render().BuildDrawList(*camera, screenWidth_, screenHeight_, list);
  // All glyphs come from one atlas, so they share a single step.
  ASSERT_EQ(list.steps().size(), 1u);
  EXPECT_EQ(list.steps()[0].texture, text->font()->atlas().get());
  const Color32 white(Color(1.0f, 1.0f, 1.0f, 0.5f));
  const Color32 green(Color(0.0f, 1.0f, 0.0f, 0.5f));
  std::vector<Color32> quads;
  // A quad is four vertices in a row; the first one's colour stands for the quad.
  for (std::size_t i = 0; i < list.vertices().size(); i += 4)
    quads.push_back(list.vertices()[i].color);
  EXPECT_EQ(quads, (std::vector<Color32>{white, white, green, white, white}));
}

TEST_F(TextTest, EveryKindOfLineBreakStartsOneNewLine) {
  // "\r\n" has to count as one break; taken as two, it would give three lines.
  for (const char* s : {"ab\ncd", "ab\r\ncd", "ab\rcd"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(s)));
    TextMesh* text = MakeText(s);
    ASSERT_TRUE(text->font());
    EXPECT_EQ(text->layout().lineCount, 2);
    EXPECT_EQ(text->layout().glyphs.size(), 4u) << "a break is never drawn";
    DestroyImmediate(text->gameObject());
  }
}

TEST_F(TextTest, LinesLineUpOnTheSideOfTheAlignment) {
  // Glyph 0 is the first line and glyphs 1 to 3 the second. One letter throughout keeps the gap
  // beside the glyph equal on both lines, so their edges can be compared.
  TextMesh* text = MakeText("W\nWWW");
  ASSERT_TRUE(text->font());
  struct Case {
    TextAlignment alignment;
    float (*edge)(const Rect&);
  };
  const Case cases[] = {
      {TextAlignment::Left, [](const Rect& r) { return r.xMin(); }},
      {TextAlignment::Center, [](const Rect& r) { return r.center().x; }},
      {TextAlignment::Right, [](const Rect& r) { return r.xMax(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    // The layout is fetched again after each change, so one kept from the previous alignment would
    // fail here.
    text->set_alignment(c.alignment);
    const std::vector<LaidGlyph>& g = text->layout().glyphs;
    ASSERT_EQ(g.size(), 4u);
    // The single W against the whole of the second line.
    const Rect second =
        Rect::MinMaxRect(g[1].rect.xMin(), g[1].rect.yMin(), g[3].rect.xMax(), g[3].rect.yMax());
    EXPECT_NEAR(c.edge(g[0].rect), c.edge(second), 1e-3f);
    EXPECT_GT(g[0].rect.yMin(), g[1].rect.yMax() - 1e-3f) << "the first line is above";
  }
}

TEST_F(TextTest, ACharacterTheFontLacksShowsAsAQuestionMark) {
  TextMesh* text = MakeText("?\xE6\x97\xA5");  // "?" and U+65E5, which the atlas does not hold
  ASSERT_TRUE(text->font());
  const std::vector<LaidGlyph>& g = text->layout().glyphs;
  // The three bytes form one character, so there are two glyphs, not four.
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[1].uv, g[0].uv);
  // Bytes that are not UTF-8 each show as one mark as well.
  text->set_text("a\xFF\xFE");
  EXPECT_EQ(text->layout().glyphs.size(), 3u);
}

TEST_F(TextTest, AnAtlasBakedInTheBackgroundIsTheOneBakedOnFirstUse) {
  const std::filesystem::path file = Application::FindContentFile("fonts/Default.otf");
  if (file.empty()) GTEST_SKIP() << "the build has not made fonts/Default.otf";
  std::string error;
  // Two separate fonts from one file, so neither can borrow the other's atlas.
  const auto here = Font::Load(file, error);
  const auto behind = Font::Load(file, error);
  ASSERT_TRUE(here && behind) << error;
  behind->BakeInBackground();
  auto gone = Font::Load(file, error);
  gone->BakeInBackground();
  gone.reset();  // dropped while it may still bake

  for (const char32_t c : {U'A', U'g', U'\u00e9', U'\u20ac'}) {
    const Glyph* a = here->FindGlyph(c);
    const Glyph* b = behind->FindGlyph(c);
    ASSERT_TRUE(a && b) << static_cast<int>(c);
    EXPECT_EQ(a->advance, b->advance);
    EXPECT_EQ(a->quad, b->quad);
    EXPECT_EQ(a->uv, b->uv);
  }
  EXPECT_EQ(here->atlas()->pixels32(), behind->atlas()->pixels32());
}

}  // namespace
}  // namespace engine
