#include <cmath>

#include <gtest/gtest.h>

#include "GLRenderTest.h"
#include "engine/render/BlurOptimized.h"
#include "engine/render/ColorCorrectionCurves.h"
#include "engine/render/Graphics.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/VignetteAndChromaticAberration.h"

namespace engine {

// Draws the picture through a material of its own, as game code's effects do.
class MaterialEffect final : public ScreenEffect {
  BM_COMPONENT(MaterialEffect, ScreenEffect)

 public:
  // Has to be set before the next frame is drawn, since OnRenderImage uses it without a null
  // check.
  std::shared_ptr<Material> material;
  // When false, the effect goes straight to the blit, so a broken shader has to be dealt with
  // there and not by the check.
  bool checksSupport = true;

  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    // Returns with the destination unwritten. The caller is relied on to pass the picture through,
    // which the broken shader test checks.
    if (checksSupport && !CheckSupport(*material->shader())) return;
    Graphics::Blit(source, destination, *material);
  }
};
void MaterialEffect::Reflect(TypeBuilder<MaterialEffect>&) {}

// Drives content/shaders/RGBAberration.shader with the settings of the game's aberration
// effect: a material made from the shader on first use, five floats, one blit.
class AberrationEffect final : public ScreenEffect {
  BM_COMPONENT(AberrationEffect, ScreenEffect)

 public:
  float Aberration = 0.25f;
  float Distortion = 0.05f;
  float DistortionOffset = 1.0f;
  float BrightnessMultiplier = 1.0f;
  float Vignette = 0.05f;

  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    // Without a material nothing is written to the destination, the same way out as in
    // MaterialEffect.
    Material* material = EffectMaterial("RGBAberration");
    if (!material) return;
    // The shader reads the picture at shifted places that fall between pixels, and bilinear
    // filtering blends the neighbours there.
    source.set_filterMode(FilterMode::Bilinear);
    material->SetFloat("_AberrationOffset", Aberration);
    material->SetFloat("_Distortion", Distortion);
    material->SetFloat("_DistortionOffset", DistortionOffset);
    material->SetFloat("_Brightness", BrightnessMultiplier);
    material->SetFloat("_Vignette", Vignette);
    Graphics::Blit(source, destination, *material, 0);
  }
};
void AberrationEffect::Reflect(TypeBuilder<AberrationEffect>&) {}

namespace {

// The vertex stage is valid and only the fragment stage has a syntax error, so the logged error
// must name the fragment stage of pass 0.
constexpr const char* kBrokenShader = R"(#pragma blend off
--- vertex
in vec3 a_Position;
void main() { gl_Position = vec4(a_Position, 1.0); }
--- fragment
out vec4 fragColor;
void main() { fragColor = vec4(1.0) this does not compile; }
)";

// Ignores the incoming picture and paints green, so a later effect's output shows whether it read
// this result or the scene.
constexpr const char* kPaintGreen = R"(#pragma blend off
--- vertex
in vec3 a_Position;
void main() { gl_Position = vec4(a_Position, 1.0); }
--- fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)";

class GLEffectsTest : public test::GLRenderTest {
 protected:
  void SetUp() override {
    test::GLRenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = MakeCamera();
    camera_->set_backgroundColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
    // Scaled by 3, the square reaches from -1.5 to 1.5 around the centre, which leaves the corners
    // of the picture to the background.
    MakeSprite({0.0f, 0.0f, 0.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f))
        ->transform()
        ->set_localScale({3.0f, 3.0f, 1.0f});
    MakeSprite({4.0f, 2.0f, 0.0f}, Color(0.0f, 0.8f, 0.3f, 1.0f));
  }

  // Returns a copy, so a kept picture survives the next frame, which replaces pixels_.
  std::vector<Color32> Picture() {
    DrawFrame();
    return pixels_;
  }

  Camera* camera_ = nullptr;
};

TEST_F(GLEffectsTest, AnEffectWhoseShaderFailsSwitchesOffAndPassesThePictureThrough) {
  // Taken before any effect is attached, as the reference for both rounds.
  const std::vector<Color32> plain = Picture();
  for (bool checks : {true, false}) {
    SCOPED_TRACE(checks ? "the effect checks its shader" : "the effect just blits");
    auto* effect = camera_->gameObject()->AddComponent<MaterialEffect>();
    effect->checksSupport = checks;
    effect->material =
        std::make_shared<Material>(Shader::Parse(kBrokenShader, "Broken", "shaders/Broken.shader"));
    // Both rounds use the same shader path, so without this the first round's error would satisfy
    // the second round's check.
    log.Clear();
    EXPECT_EQ(Picture(), plain);
    EXPECT_FALSE(effect->enabled());
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "shaders/Broken.shader: pass 0, fragment"));
    // The frame above is the one in which the shader fails; this one is drawn with the effect
    // already switched off. Both must equal the plain picture.
    EXPECT_EQ(Picture(), plain);
    // Leaves the camera without effects, so the second round tests its own effect alone.
    DestroyImmediate(effect);
  }
}

TEST_F(GLEffectsTest, SaturationZeroTurnsThePictureGrey) {
  auto* effect = camera_->gameObject()->AddComponent<ColorCorrectionCurves>();
  effect->set_saturation(1.0f);
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f));
  effect->set_saturation(0.0f);
  DrawFrame();
  // Grey is the weighted sum of the channels, and pure red contributes only its weight, 0.299.
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(0.299f, 0.299f, 0.299f));
  EXPECT_TRUE(effect->enabled());
}

TEST_F(GLEffectsTest, EffectsRunInComponentOrderEachOnThePreviousResultSkippingDisabledOnes) {
  auto* paint = camera_->gameObject()->AddComponent<MaterialEffect>();
  paint->material = std::make_shared<Material>(
      Shader::Parse(kPaintGreen, "PaintGreen", "shaders/PaintGreen.shader"));
  auto* grey = camera_->gameObject()->AddComponent<ColorCorrectionCurves>();
  grey->set_saturation(0.0f);
  DrawFrame();
  // Green first, then grey: the grey of green everywhere.
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(0.587f, 0.587f, 0.587f));
  // The corner was background in the scene. Having the same value as the centre shows that the
  // green covered the whole picture before it turned grey.
  EXPECT_PIXEL_NEAR(Pixel(0, 0), Color(0.587f, 0.587f, 0.587f));

  paint->set_enabled(false);
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(0.299f, 0.299f, 0.299f));
  // The background is grey already, and the weights 0.299, 0.587 and 0.114 add up to 1, so 0.2
  // stays 0.2.
  EXPECT_PIXEL_NEAR(Pixel(0, 0), Color(0.2f, 0.2f, 0.2f));
}

TEST_F(GLEffectsTest, TheAberrationShaderDimsWarpsAndVignettes) {
  auto* effect = camera_->gameObject()->AddComponent<AberrationEffect>();
  // The other settings are zeroed so that brightness acts alone: red 1.0 becomes 0.5 and the
  // background 0.2 becomes 0.1.
  effect->Aberration = 0.0f;
  effect->Distortion = 0.0f;
  effect->Vignette = 0.0f;
  effect->BrightnessMultiplier = 0.5f;
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(0.5f, 0.0f, 0.0f));
  EXPECT_PIXEL_NEAR(Pixel(2, 2), Color(0.1f, 0.1f, 0.1f));

  // Brightness goes back to 1 first, so that the dark corner can only come from the vignette,
  // which leaves the centre as it was.
  effect->BrightnessMultiplier = 1.0f;
  effect->Vignette = 1.0f;
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f));
  EXPECT_PIXEL_NEAR(Pixel(0, 0), Color(0.0f, 0.0f, 0.0f), 8);

  // The vignette is turned off again because it blackens the corners too and would hide whether
  // the distortion works.
  effect->Vignette = 0.0f;
  effect->Distortion = 1.0f;
  DrawFrame();
  // The corners are pushed outside the picture; the centre stays.
  EXPECT_PIXEL_NEAR(Pixel(1, 1), Color(0.0f, 0.0f, 0.0f));
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f));

  effect->Distortion = 0.0f;
  effect->Aberration = 20.0f;
  DrawFrame();
  // At the red square's right edge, red comes from further out: it shows as green and blue
  // only (background grey), while green still shows the red square's green.
  const Color32 edge = PixelAt({1.45f, 0.0f});
  // x = 1.45 is just inside the square's edge at 1.5. Its own red would be 255, while red fetched
  // from the background is about 0.2 * 255 = 51, well under 128.
  EXPECT_LT(edge.r, 128);
  // An effect whose shader fails is switched off, so still being enabled shows that the shader
  // compiled and ran.
  EXPECT_TRUE(effect->enabled());
}

// A white stripe 8 pixels wide down the middle of a black frame, blurred: what a row of the
// frame shows left to right, in red.
class GLBlurTest : public test::GLRenderTest {
 protected:
  void SetUp() override {
    test::GLRenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Camera* camera = MakeCamera();
    camera->set_backgroundColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    // 24 pixels a unit: the sprite is one unit square.
    MakeSprite({0.0f, 0.0f, 0.0f})->transform()->set_localScale({8.0f / 24.0f, 20.0f, 1.0f});
    blur_ = camera->gameObject()->AddComponent<BlurOptimized>();
  }

  std::vector<int> Row() {
    DrawFrame();
    std::vector<int> row;
    for (int x = 0; x < kWidth; ++x) row.push_back(Pixel(x, kHeight / 2).r);
    return row;
  }

  BlurOptimized* blur_ = nullptr;
};

TEST_F(GLBlurTest, TheBlurFallsOffSmoothlyFromTheStripeAndWidensWithItsSize) {
  struct Case {
    float size;
    int iterations, downsample;
  };
  // From under a pixel to the intro's start (5, twice, at half size: 14 pixels).
  const Case cases[] = {{0.4f, 1, 1}, {1.0f, 2, 1}, {2.0f, 2, 1}, {3.0f, 2, 1},
                        {5.0f, 2, 1}, {3.0f, 1, 2}, {2.0f, 4, 0}};
  const int centre = kWidth / 2;
  for (const Case& c : cases) {
    blur_->set_blurSize(c.size);
    blur_->set_blurIterations(c.iterations);
    blur_->set_downsample(c.downsample);
    const float sigma = blur_->sigmaInPixels();
    SCOPED_TRACE(::testing::Message() << "blurSize " << c.size << " x" << c.iterations << " at 1/"
                                      << (1 << c.downsample) << ": sigma " << sigma);
    const std::vector<int> row = Row();
    // No step ever rises away from the stripe: a kernel with gaps would show the stripe again
    // beside itself, as a lattice does.
    for (int x = centre; x + 1 < kWidth; ++x) ASSERT_LE(row[x + 1], row[x] + 1) << "at x " << x;
    for (int x = centre - 1; x > 0; --x) ASSERT_LE(row[x - 1], row[x] + 1) << "at x " << x;
    // As wide as asked: close to the stripe (pixels 156 to 163) under a true Gaussian.
    auto expected = [&](int x) {
      const double at = x + 0.5 - centre;
      auto phi = [&](double d) { return 0.5 * std::erfc(-d / (sigma * std::sqrt(2.0))); };
      return 255.0 * (phi(at + 4.0) - phi(at - 4.0));
    };
    for (int x = centre; x < centre + 4 + 4 * static_cast<int>(std::ceil(sigma)); ++x)
      EXPECT_NEAR(row[x], expected(x), 16.0) << "at x " << x;
  }
  EXPECT_TRUE(blur_->enabled());
}

TEST_F(GLBlurTest, AGrowingBlurNeverNarrows) {
  // Where the picture is scaled down a step further, the blur must not jump back: the light
  // spread beyond the stripe grows with every step of the size.
  blur_->set_blurIterations(2);
  blur_->set_downsample(1);
  int last = -1;
  for (float size = 0.25f; size <= 5.0f; size += 0.25f) {
    blur_->set_blurSize(size);
    const std::vector<int> row = Row();
    int spread = 0;
    for (int x = kWidth / 2 + 8; x < kWidth; ++x) spread += row[x];
    EXPECT_GE(spread, last) << "blurSize " << size;
    last = spread;
  }
}

}  // namespace
}  // namespace engine
