/*
 * Draws small scenes through the GL backend and checks the colours that come back. The fixture
 * supplies a camera with a dark blue background, so that blue in a sample means nothing was drawn
 * there. The tests set up renderers, call DrawFrame to step one frame and copy it into pixels_,
 * then sample world points or scan the whole picture. A changed property shows in the samples only
 * after another DrawFrame, since they read the last copy.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "GLRenderTest.h"
#include "engine/core/ProjectSettings.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

class GLDrawingTest : public test::GLRenderTest {
 protected:
  void SetUp() override {
    test::GLRenderTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so without this
    // check the setup would carry on without a GL backend.
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = MakeCamera();
    camera_->set_backgroundColor(Color(0.0f, 0.0f, 0.5f, 1.0f));
  }
  // Stays null when the base setup skipped or failed.
  Camera* camera_ = nullptr;
};

TEST_F(GLDrawingTest, ASpriteShowsItsColourWhereItIsAndTheBackgroundElsewhere) {
  MakeSprite({1.0f, 1.0f, 0.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f));
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({1.0f, 1.0f}), Color(1.0f, 0.0f, 0.0f));
  // The sprite is one unit square, so it covers 0.5 to 1.5 on both axes: this point is just inside
  // its lower right corner, and x = 1.7 below is just outside its right edge.
  EXPECT_PIXEL_NEAR(PixelAt({1.4f, 0.6f}), Color(1.0f, 0.0f, 0.0f));
  EXPECT_PIXEL_NEAR(PixelAt({-2.0f, -2.0f}), Color(0.0f, 0.0f, 0.5f));
  EXPECT_PIXEL_NEAR(PixelAt({1.7f, 1.0f}), Color(0.0f, 0.0f, 0.5f));
}

TEST_F(GLDrawingTest, SortingOrderDecidesWhichOfTwoOverlappingSpritesShows) {
  SpriteRenderer* red = MakeSprite({0.0f, 0.0f, 0.0f}, Color::red);
  SpriteRenderer* green = MakeSprite({0.3f, 0.0f, 0.0f}, Color::green);
  red->set_sortingOrder(2);
  DrawFrame();
  // Red covers x from -0.5 to 0.5 and green from -0.2 to 0.8, so x = 0.2 lies in both and shows
  // whichever is drawn last.
  EXPECT_PIXEL_NEAR(PixelAt({0.2f, 0.0f}), Color::red);
  red->set_sortingOrder(0);
  green->set_sortingOrder(1);
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.2f, 0.0f}), Color::green);
  // A later sorting layer wins over any order.
  ProjectSettings::sortingLayers() = {"Background", "Default", "Foreground"};
  red->set_sortingLayerName("Foreground");
  green->set_sortingOrder(100);
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.2f, 0.0f}), Color::red);
}

TEST_F(GLDrawingTest, ACameraDrawsOnlyTheLayersOfItsCullingMask) {
  SpriteRenderer* hidden = MakeSprite({0.0f, 0.0f, 0.0f}, Color::red);
  hidden->gameObject()->set_layer(5);
  // Every bit but bit 5 is set, so only the layer the sprite was put on is left out.
  camera_->set_cullingMask(LayerMask(~(1u << 5)));
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(0.0f, 0.0f, 0.5f));
}

TEST_F(GLDrawingTest, AScreenshotIsWrittenAsPngAndReadsBackAsDrawn) {
  MakeSprite({-2.0f, 1.0f, 0.0f}, Color(1.0f, 0.5f, 0.0f, 1.0f));
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "render_screenshot_test.png";
  // A file left by an earlier run could otherwise pass for this one's screenshot.
  std::filesystem::remove(file);
  std::optional<ScreenshotResult> reported;
  // The request is only queued here; the next frame takes the shot and calls back before DrawFrame
  // returns, so the captured local is still alive.
  render().RequestScreenshot(file, [&](const ScreenshotResult& r) { reported = r; });
  DrawFrame();
  ASSERT_TRUE(reported.has_value());
  ASSERT_TRUE(reported->ok) << reported->error;
  int w = 0, h = 0;
  std::vector<Color32> read;
  std::string error;
  ASSERT_TRUE(PngFile::Read(file, w, h, read, error)) << error;
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // Equality pixel by pixel also fixes the row order: the PNG reader returns rows from the bottom
  // up, like pixels_, which is why the index below can use the screen y directly.
  EXPECT_EQ(read, pixels_);
  const Vector3 s = camera_->WorldToScreenPoint({-2.0f, 1.0f, 0.0f});
  EXPECT_PIXEL_NEAR(read[static_cast<std::size_t>(s.y) * kWidth + static_cast<std::size_t>(s.x)],
                    Color(1.0f, 0.5f, 0.0f));
  std::filesystem::remove(file);
}

TEST_F(GLDrawingTest, APrewarmDrawsUnseenAndMovesNothingOnNorTakesAScreenshot) {
  MakeSprite({1.0f, 1.0f, 0.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f));
  auto* ps = GameObject::Create("particles")->AddComponent<ParticleSystem>();
  ps->set_rateOverTime(100.0f);
  // Particles outlive the test, so their count can change only by emission, and an equal count
  // after Prewarm means the system was not advanced.
  ps->set_startLifetime(100.0f);
  DrawFrame();
  const int particles = ps->particleCount();
  ASSERT_GT(particles, 0);
  bool shot = false;
  render().RequestScreenshot(std::filesystem::path(::testing::TempDir()) / "prewarm_test.png",
                             [&](const ScreenshotResult&) { shot = true; });

  // Presenting is off only around the prewarm and must be back on before the next ordinary frame.
  gl_->set_presents(false);
  render().Prewarm();
  gl_->set_presents(true);
  EXPECT_EQ(ps->particleCount(), particles);
  EXPECT_FALSE(shot);

  DrawFrame();
  EXPECT_TRUE(shot) << "the frame after it takes the screenshot asked for";
  EXPECT_PIXEL_NEAR(PixelAt({1.0f, 1.0f}), Color(1.0f, 0.0f, 0.0f));
}

TEST_F(GLDrawingTest, ALineScrollsItsTextureWithTheMaterialsOffset) {
  // Half white, half black along the line: moving the offset by half a repeat swaps them.
  auto halves = Texture2D::Create(2, 1);
  halves->SetPixel(1, 0, Color32(0, 0, 0, 255));
  // Point sampling keeps a hard edge between the two texels instead of a grey ramp.
  halves->set_filterMode(FilterMode::Point);
  halves->Apply();
  GameObject* go = GameObject::Create("line");
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions({{-4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}});
  line->set_startWidth(1.0f);
  line->set_endWidth(1.0f);
  line->material().SetTexture("_MainTex", halves);
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({-2.0f, 0.0f}), Color::white);
  EXPECT_PIXEL_NEAR(PixelAt({2.0f, 0.0f}), Color::black);
  // The line runs from x = -4 to 4, so x = -2 sits at 0.25 of the texture and moves to 0.75, the
  // black half; x = 2 goes from 0.75 to 1.25, which wraps to 0.25, the white half.
  line->material().SetTextureOffset("_MainTex", {0.5f, 0.0f});
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({-2.0f, 0.0f}), Color::black);
  EXPECT_PIXEL_NEAR(PixelAt({2.0f, 0.0f}), Color::white);
}

TEST_F(GLDrawingTest, TextShowsInItsColoursAndLeavesTheRestAlone) {
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string error;
  auto font = Font::Load(dejavu, error);
  if (!font) GTEST_SKIP() << error;
  GameObject* go = GameObject::Create("text");
  go->transform()->set_position({-4.0f, 2.0f, 0.0f});
  auto* text = go->AddComponent<TextMesh>();
  text->set_font(Asset<Font>("DejaVu", font));
  text->set_fontSize(8);
  text->set_text("<color=#00FF00>HHHH</color>HHHH");
  DrawFrame();
  int green = 0, white = 0;
  for (const Color32& p : pixels_) {
    // Each comparison adds 0 or 1. Blended glyph edges may count as neither colour, and the blue
    // background fails both tests, so the totals count solid text pixels without relying on exact
    // glyph positions.
    green += p.g > 200 && p.r < 60 && p.b < 60;
    white += p.r > 200 && p.g > 200 && p.b > 200;
  }
  EXPECT_GT(green, 200);
  EXPECT_GT(white, 200);
  const Bounds b = text->bounds();
  // Half a unit right of the reported bounds must still be background, so text drawn wider than
  // its bounds would fail here.
  EXPECT_PIXEL_NEAR(PixelAt({b.max().x + 0.5f, b.center.y}), Color(0.0f, 0.0f, 0.5f));
}

TEST_F(GLDrawingTest, ParticlesShowWhereTheyAre) {
  GameObject* go = GameObject::Create("fireworks");
  go->transform()->set_position({2.0f, -1.0f, 0.0f});
  auto* ps = go->AddComponent<ParticleSystem>();
  // With no emission over time, no speed and no shape radius, the single emitted particle stays
  // exactly at the object's position.
  ps->set_rateOverTime(0.0f);
  ps->set_startSpeed(0.0f);
  ps->set_startSize(1.0f);
  ps->set_shapeRadius(0.0f);
  ps->set_startColor(Color::yellow);
  ps->Emit(1);
  DrawFrame();
  // The tolerance is 20 per channel instead of the default 3, leaving room for a particle that is
  // not quite pure yellow.
  EXPECT_PIXEL_NEAR(PixelAt({2.0f, -1.0f}), Color::yellow, 20);
  EXPECT_PIXEL_NEAR(PixelAt({-2.0f, 1.0f}), Color(0.0f, 0.0f, 0.5f));
}

}  // namespace
}  // namespace engine
