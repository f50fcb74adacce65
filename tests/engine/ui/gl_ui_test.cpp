// UI drawn with the GL backend into a hidden window, read back as pixels. Without a display the
// tests skip; with BM_REQUIRE_GL set (the CTest entry under Xvfb) a missing display fails them.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/render/ColorCorrectionCurves.h"
#include "engine/render/GLRenderTest.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class GLUITest : public test::GLTestOf<test::UITest> {
 protected:
  // Pure blue, so it shares no channel with the red and green drawn over it and a blend shows
  // directly how much of each is there.
  static constexpr Color kBackground{0.0f, 0.0f, 1.0f, 1.0f};

  void SetUp() override {
    GLTestOf::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before a camera is made without a usable GL context.
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = MakeCamera();
    camera_->set_backgroundColor(kBackground);
  }

  // Goes through the camera, so a test can name a world position. Pixel counts y upwards from the
  // bottom of the window, the same way as the screen points do.
  Color32 PixelAt(const Vector2& world) const {
    const Vector3 s = camera_->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static Image* MakeImage(RectTransform* parent, Vector2 size, Vector2 position,
                          const Color& color) {
    auto* image = MakeUI("image", parent, size, position)->gameObject()->AddComponent<Image>();
    image->set_color(color);
    return image;
  }
  // Stretched over the whole of its parent.
  static Image* Fill(RectTransform* parent, const Color& color) {
    // With the anchors at the parent's corners the size is counted as extra to the parent's, so
    // zero size means exactly the parent's rectangle.
    Image* image = MakeImage(parent, {0, 0}, {0, 0}, color);
    image->rectTransform().set_anchorMin({0, 0});
    image->rectTransform().set_anchorMax({1, 1});
    return image;
  }

  Camera* camera_ = nullptr;
};

TEST_F(GLUITest, OverlayImagesAndTextShowOverTheCamerasPictureAndItsEffects) {
  auto* greyed = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
  greyed->set_sprite(Asset<Sprite>("white", Sprite::Create(Texture2D::Create(100, 100))));
  greyed->set_color(Color::red);
  greyed->transform()->set_position({-3, 0, 0});
  // At saturation 0 a colour becomes its luma. Pure red weighs 0.299 there, which is the grey
  // expected below.
  camera_->gameObject()->AddComponent<ColorCorrectionCurves>()->set_saturation(0.0f);

  Canvas* canvas = MakeCanvas();
  Image* corner = MakeImage(&canvas->rectTransform(), {40, 40}, {30, 30}, Color::green);
  // Anchored to the lower-left corner, the 40 by 40 image centred on (30, 30) covers 10..50 both
  // ways. The probe at 12 is just inside it and the one at x = 55 just outside.
  corner->rectTransform().set_anchorMin({0, 0});
  corner->rectTransform().set_anchorMax({0, 0});
  RectTransform* box = MakeUI("label", canvas, {200, 60}, {-10, -10});
  // Anchors and pivot are all at the upper-right corner, so the offset of -10 puts the box's right
  // edge at 320 - 10 = 310 and its top at 240 - 10 = 230.
  box->set_anchorMin({1, 1});
  box->set_anchorMax({1, 1});
  box->set_pivot({1, 1});
  auto* text = box->gameObject()->AddComponent<Text>();
  ASSERT_TRUE(text->font()) << "the build's fonts are missing";
  text->set_text("MMMM");
  text->set_fontSize(40);
  DrawFrame();

  // The effect greyed the camera's picture; the overlay came after it.
  EXPECT_PIXEL_NEAR(PixelAt({-3, 0}), Color(0.299f, 0.299f, 0.299f));
  EXPECT_PIXEL_NEAR(Pixel(30, 30), Color::green);
  EXPECT_PIXEL_NEAR(Pixel(12, 12), Color::green);
  EXPECT_FALSE(Near(Pixel(55, 30), Color::green));

  // The text's ink: inside its rect (x 110..310, y 170..230), from its upper-left corner.
  int inside = 0, outside = 0, left = kWidth, top = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color32 p = Pixel(x, y);
      // Ink is a pixel with all three channels at 200 or more. That leaves out the blue
      // background, the green image, the grey sprite and the faint edges of glyphs.
      if (p.r < 200 || p.g < 200 || p.b < 200) continue;
      if (x >= 110 && x < 310 && y >= 170 && y < 230) {
        ++inside;
        left = std::min(left, x);
        top = std::max(top, y);
      } else {
        ++outside;
      }
    }
  EXPECT_GT(inside, 400);
  EXPECT_EQ(outside, 0);
  // The ink may start a little off the corner, since a glyph has space beside and above it: up to
  // 6 pixels from the left edge and 14 from the top.
  EXPECT_LE(left, 110 + 6);
  EXPECT_GE(top, 230 - 14);
}

TEST_F(GLUITest, ACameraCanvasIsDrawnInItsCameraOnly) {
  // The 320-pixel window is split at x = 160, this camera on the left and the other on the right.
  // The probes at x = 155 and 165 sit on either side of that line.
  camera_->set_rect({0.0f, 0.0f, 0.5f, 1.0f});
  Camera* other = MakeCamera({0, 0, -10}, 5.0f, "Other");
  other->set_rect({0.5f, 0.0f, 0.5f, 1.0f});
  other->set_depth(1.0f);
  other->set_backgroundColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
  Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceCamera);
  canvas->set_worldCamera(camera_);
  Fill(&canvas->rectTransform(), Color::green);
  MakeImage(&canvas->rectTransform(), {20, 20}, {0, 0}, Color::red);
  DrawFrame();
  EXPECT_PIXEL_NEAR(Pixel(5, 5), Color::green);
  EXPECT_PIXEL_NEAR(Pixel(155, 235), Color::green);
  EXPECT_PIXEL_NEAR(Pixel(80, 120), Color::red);  // the middle of its camera's view
  EXPECT_PIXEL_NEAR(Pixel(165, 5), Color(0.5f, 0.5f, 0.5f));
  EXPECT_PIXEL_NEAR(Pixel(240, 120), Color(0.5f, 0.5f, 0.5f));
}

TEST_F(GLUITest, AWorldSpaceCanvasSortsAmongTheSprites) {
  auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
  sprite->set_sprite(Asset<Sprite>("white", Sprite::Create(Texture2D::Create(100, 100))));
  sprite->set_color(Color::red);
  Canvas* canvas = MakeCanvas(RenderMode::WorldSpace);
  canvas->rectTransform().set_sizeDelta({200, 200});
  canvas->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  Fill(&canvas->rectTransform(), Color::green);
  struct Case {
    int canvasOrder;
    Color atOrigin;
  };
  // The red sprite is 1 unit wide and the canvas 200 x 0.01 = 2, both centred on the origin. Only
  // the origin has both, so its colour tells the order; 0.8 is canvas alone and 1.3 is past both.
  for (const Case& c : {Case{1, Color::green}, Case{-1, Color::red}}) {
    SCOPED_TRACE(c.canvasOrder);
    canvas->set_sortingOrder(c.canvasOrder);
    DrawFrame();
    EXPECT_PIXEL_NEAR(PixelAt({0, 0}), c.atOrigin);
    EXPECT_PIXEL_NEAR(PixelAt({0.8f, 0.8f}), Color::green);
    EXPECT_PIXEL_NEAR(PixelAt({1.3f, 0}), kBackground);
  }
}

TEST_F(GLUITest, PreserveAspectLeavesTheRectsSpareRoomEmpty) {
  Canvas* canvas = MakeCanvas();
  // x 110..210, y 70..170 on the screen; the 2:1 sprite fills y 95..145 of it.
  Image* image = MakeImage(&canvas->rectTransform(), {100, 100}, {0, 0}, Color::red);
  image->set_sprite(Asset<Sprite>("wide", Sprite::Create(Texture2D::Create(200, 100))));
  image->set_preserveAspect(true);
  DrawFrame();
  EXPECT_PIXEL_NEAR(Pixel(160, 120), Color::red);
  EXPECT_PIXEL_NEAR(Pixel(112, 97), Color::red);
  // This point and the one at y = 160 are in the rectangle but outside the sprite's band. Both
  // turn red once the aspect is no longer kept, which proves that the rectangle itself did not
  // shrink.
  EXPECT_PIXEL_NEAR(Pixel(160, 80), kBackground);
  EXPECT_PIXEL_NEAR(Pixel(160, 160), kBackground);
  image->set_preserveAspect(false);
  DrawFrame();
  EXPECT_PIXEL_NEAR(Pixel(160, 80), Color::red);
  EXPECT_PIXEL_NEAR(Pixel(160, 160), Color::red);
}

TEST_F(GLUITest, FadingBlendsAnElementOverWhatIsBehindIt) {
  Canvas* canvas = MakeCanvas();
  Image* image = Fill(&canvas->rectTransform(), Color::red);
  struct Case {
    float colorAlpha, rendererAlpha;
    Color seen;
  };
  // The two alphas multiply before blending: 0.5 x 0.5 = 0.25 leaves a quarter red and three
  // quarters of the blue behind. A renderer alpha of 0 leaves the background alone.
  const Case cases[] = {
      {1.0f, 1.0f, Color(1, 0, 0)},
      {1.0f, 0.5f, Color(0.5f, 0, 0.5f)},
      {0.5f, 0.5f, Color(0.25f, 0, 0.75f)},
      {1.0f, 0.0f, kBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colorAlpha << " x " << c.rendererAlpha);
    image->set_color(Color(1, 0, 0, c.colorAlpha));
    image->canvasRenderer().SetAlpha(c.rendererAlpha);
    DrawFrame();
    EXPECT_PIXEL_NEAR(Pixel(160, 120), c.seen);
  }
}

TEST_F(GLUITest, ARectMask2DClipsAChildAndKeepsItsPictureInPlace) {
  Canvas* canvas = MakeCanvas();
  // The viewport covers x 110..210; the child x 160..260, its texture red left, green right.
  RectTransform* viewport = MakeUI("viewport", canvas, {100, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  auto texture = Texture2D::Create(2, 1);
  texture->SetPixel(0, 0, Color32(255, 0, 0, 255));
  texture->SetPixel(1, 0, Color32(0, 255, 0, 255));
  // Smooth filtering would mix red and green around the middle of so small a texture, and the
  // probe at x = 205 would no longer be pure red.
  texture->set_filterMode(FilterMode::Point);
  texture->Apply();
  Image* child = MakeImage(viewport, {100, 100}, {50, 0}, Color::white);
  child->set_sprite(Asset<Sprite>("halves", Sprite::Create(texture)));
  DrawFrame();
  EXPECT_PIXEL_NEAR(Pixel(165, 120), Color::red);
  // The visible half is the texture's left half, not the whole texture squeezed in.
  EXPECT_PIXEL_NEAR(Pixel(205, 120), Color::red);
  EXPECT_PIXEL_NEAR(Pixel(215, 120), kBackground);
  EXPECT_PIXEL_NEAR(Pixel(240, 120), kBackground);
  // Inside the viewport but left of the child: the mask only clips and draws nothing itself.
  EXPECT_PIXEL_NEAR(Pixel(140, 120), kBackground);

  // With the mask off the child's right half, x 210..260, appears, and with it the green half of
  // the texture.
  viewport->GetComponent<RectMask2D>()->set_enabled(false);
  DrawFrame();
  EXPECT_PIXEL_NEAR(Pixel(240, 120), Color::green);
}

}  // namespace
}  // namespace engine
