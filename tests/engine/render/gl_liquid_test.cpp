#include <gtest/gtest.h>

#include "GLRenderTest.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

class GLLiquidTest : public test::GLRenderTest {
 protected:
  void SetUp() override {
    test::GLRenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = MakeCamera();
    camera_->set_backgroundColor(Color::black);
    std::string error;
    liquid_ = Asset<Material>::Load("Liquid", error);
    touched_ = Asset<Material>::Load("LiquidTouched", error);
    ASSERT_TRUE(liquid_ && touched_) << error;
    // The art's pattern shades the fill; the colour checks want the plain colour.
    for (Material* m : {liquid_.get(), touched_.get()})
      m->SetTexture("_MainTex", Texture2D::MakeWhite());
  }

  // A square pile of blobs, `n` by `n`, spaced like a crowd that touches.
  void Pile(const Vector2& centre, int n, bool touched) {
    const float step = 0.4f;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        MakeBlob({centre.x + (static_cast<float>(i) - (n - 1) * 0.5f) * step,
                  centre.y + (static_cast<float>(j) - (n - 1) * 0.5f) * step, 0.0f},
                 0.25f, touched);
  }

  Camera* camera_ = nullptr;
  Asset<Material> liquid_;
  Asset<Material> touched_;
};

TEST_F(GLLiquidTest, APileShowsTheFillColourAndTheGroundBetweenFarBlobsStaysBackground) {
  Pile({-2.5f, 0.0f}, 6, false);
  MakeBlob({3.0f, 3.0f, 0.0f});
  MakeBlob({3.0f, -3.0f, 0.0f});
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({-2.5f, 0.0f}), liquid_->GetColor("_Color"), 12);
  // Inside the pile there are no seams between the blobs.
  EXPECT_PIXEL_NEAR(PixelAt({-2.3f, 0.2f}), liquid_->GetColor("_Color"), 12);
  EXPECT_PIXEL_NEAR(PixelAt({3.0f, 0.0f}), Color::black);
  EXPECT_PIXEL_NEAR(PixelAt({3.0f, 3.0f}), liquid_->GetColor("_Color"), 24);
  EXPECT_EQ(render().lastFrameStats().liquidGroups, 1);
  EXPECT_EQ(render().lastFrameStats().liquidBlobs, 38);
}

TEST_F(GLLiquidTest, TouchedBlobsShowTheTouchedColourOverTheNormalLiquid) {
  Pile({0.0f, 0.0f}, 6, false);
  Pile({3.0f, 0.0f}, 3, true);
  // Touched blobs inside the normal pile draw over it.
  MakeBlob({-0.2f, -0.2f, 0.0f}, 0.25f, true);
  MakeBlob({0.2f, -0.2f, 0.0f}, 0.25f, true);
  MakeBlob({0.0f, 0.2f, 0.0f}, 0.25f, true);
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({3.0f, 0.0f}), touched_->GetColor("_Color"), 12);
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, -0.1f}), touched_->GetColor("_Color"), 12);
  EXPECT_PIXEL_NEAR(PixelAt({-0.9f, 0.9f}), liquid_->GetColor("_Color"), 12);
  EXPECT_EQ(render().lastFrameStats().liquidGroups, 2);
}

TEST_F(GLLiquidTest, TheLiquidTakesItsPlaceInTheSortingOrder) {
  Pile({0.0f, 0.0f}, 4, false);
  SpriteRenderer* behind = MakeSprite({-0.6f, 0.0f, 0.0f}, Color::blue);
  behind->set_sortingOrder(-1);
  SpriteRenderer* front = MakeSprite({0.6f, 0.0f, 0.0f}, Color::green);
  front->set_sortingOrder(1);
  for (Renderer* r : {static_cast<Renderer*>(behind), static_cast<Renderer*>(front)})
    r->transform()->set_localScale({0.4f, 0.4f, 1.0f});
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({-0.6f, 0.0f}), liquid_->GetColor("_Color"), 12);
  EXPECT_PIXEL_NEAR(PixelAt({0.6f, 0.0f}), Color::green);
}

TEST_F(GLLiquidTest, WritingRotationOnTheSharedMaterialSwingsThePattern) {
  // A pattern of vertical stripes, one world unit wide, over a big pile.
  auto stripes = Texture2D::Create(2, 1);
  stripes->SetPixel(0, 0, Color32(255, 255, 255, 255));
  stripes->SetPixel(1, 0, Color32(0, 0, 0, 255));
  stripes->Apply();
  stripes->set_filterMode(FilterMode::Point);
  liquid_->SetTexture("_MainTex", stripes);
  liquid_->SetTextureScale("_MainTex", {0.5f, 0.5f});
  Pile({0.0f, 0.0f}, 10, false);
  const Vector2 probes[] = {{0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, 1.5f}};

  DrawFrame();
  std::vector<Color32> straight;
  for (const Vector2& p : probes) straight.push_back(PixelAt(p));
  // Columns alternate, rows repeat.
  EXPECT_NE(straight[0].r, straight[1].r);
  EXPECT_EQ(straight[0].r, straight[2].r);

  liquid_->SetMatrix("_Rotation", Matrix4x4::TRS(Vector3::zero,
                                                 Quaternion::Euler(0.0f, 0.0f, 90.0f),
                                                 Vector3::one));
  DrawFrame();
  // Turned a quarter: the stripes lie across, so rows alternate and columns repeat.
  EXPECT_EQ(PixelAt(probes[0]).r, PixelAt(probes[1]).r);
  EXPECT_NE(PixelAt(probes[0]).r, PixelAt(probes[2]).r);
}

}  // namespace
}  // namespace engine
