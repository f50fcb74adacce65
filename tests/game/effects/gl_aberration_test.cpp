// RGBAberration drawn with the GL backend into a hidden window: each of its five values changes
// the picture as its shader says, in one full-screen pass, and a shader that cannot run leaves
// the picture as it was. Without a display these tests skip; with BM_REQUIRE_GL set (the CTest
// entry under Xvfb) a missing display fails them.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/GLRenderTest.h"
#include "engine/render/RenderSystem.h"
#include "game/effects/RGBAberration.h"

namespace game {
namespace {

using engine::Color;
using engine::Color32;

class GLAberrationTest : public engine::test::GLRenderTest {
 protected:
  void SetUp() override {
    engine::test::GLRenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = MakeCamera();
    camera_->set_backgroundColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
    MakeSprite({0.0f, 0.0f, 0.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f))
        ->transform()
        ->set_localScale({3.0f, 3.0f, 1.0f});
    effect_ = camera_->gameObject()->AddComponent<RGBAberration>();
    Clean();
  }
  // Nothing but the pass itself.
  void Clean() {
    effect_->Aberration = 0.0f;
    effect_->Distortion = 0.0f;
    effect_->DistortionOffset = 1.0f;
    effect_->BrightnessMultiplier = 1.0f;
    effect_->Vignette = 0.0f;
  }

  engine::Camera* camera_ = nullptr;
  RGBAberration* effect_ = nullptr;
};

TEST_F(GLAberrationTest, EachOfTheFiveValuesShowsInThePicture) {
  DrawFrame();
  const std::vector<Color32> clean = pixels_;
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f));
  EXPECT_PIXEL_NEAR(Pixel(2, 2), Color(0.2f, 0.2f, 0.2f));

  effect_->BrightnessMultiplier = 0.5f;
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(0.5f, 0.0f, 0.0f));
  Clean();

  effect_->Vignette = 1.0f;
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f)) << "the centre stays";
  EXPECT_PIXEL_NEAR(Pixel(0, 0), Color(0.0f, 0.0f, 0.0f), 8) << "the corners go dark";
  Clean();

  effect_->Distortion = 1.0f;
  DrawFrame();
  EXPECT_PIXEL_NEAR(Pixel(1, 1), Color(0.0f, 0.0f, 0.0f)) << "warped out of the picture";
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f));
  Clean();

  // Zoomed in twice: a point beyond the square's edge (1.5) shows the square.
  effect_->DistortionOffset = 2.0f;
  DrawFrame();
  EXPECT_PIXEL_NEAR(PixelAt({2.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f));
  Clean();

  // Red comes from further out at the square's right edge: there it shows the background's.
  effect_->Aberration = 20.0f;
  DrawFrame();
  EXPECT_LT(PixelAt({1.45f, 0.0f}).r, 128);
  EXPECT_PIXEL_NEAR(PixelAt({0.0f, 0.0f}), Color(1.0f, 0.0f, 0.0f));
  Clean();

  DrawFrame();
  EXPECT_EQ(pixels_, clean) << "back to the same picture";
  EXPECT_TRUE(effect_->enabled());
}

TEST_F(GLAberrationTest, AShaderThatCannotRunSwitchesTheEffectOffAndShowsThePicture) {
  effect_->set_enabled(false);
  DrawFrame();
  const std::vector<Color32> plain = pixels_;
  effect_->aberrationShader = engine::Asset<engine::Shader>(
      "Broken", engine::Shader::Parse("#pragma blend off\n--- vertex\nin vec3 a_Position;\n"
                                      "void main() { gl_Position = vec4(a_Position, 1.0); }\n"
                                      "--- fragment\nout vec4 c;\nvoid main() { c = broken; }\n",
                                      "Broken", "shaders/Broken.shader"));
  effect_->BrightnessMultiplier = 0.0f;
  effect_->set_enabled(true);
  DrawFrame();
  EXPECT_EQ(pixels_, plain);
  EXPECT_FALSE(effect_->enabled());
}

}  // namespace
}  // namespace game
