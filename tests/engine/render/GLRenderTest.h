#pragma once
// Drawing tests that read real pixels: a hidden window with the GL backend, a small frame and
// helpers that read the frame where a world point shows. Without a display they skip; with
// BM_REQUIRE_GL set (the CTest entry under Xvfb) a missing display fails them instead. With
// BM_RENDER_TEST_PICTURES set to a folder, every frame read is also written there as a PNG.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RenderTest.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace engine::test {

// The GL part of a drawing fixture; `Base` is RenderTest or a fixture built on it (the UI's).
template <class Base>
class GLTestOf : public Base {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    this->screenWidth_ = kWidth;
    this->screenHeight_ = kHeight;
    Base::SetUp();
    WindowSettings settings;
    settings.title = "engine tests";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.vsync = false;
    settings.resizable = false;
    std::string error;
    window_ = Window::Open(settings, &error);
    if (!window_) {
      if (std::getenv("BM_REQUIRE_GL")) FAIL() << error;
      GTEST_SKIP() << error;
    }
    auto backend = GLRenderBackend::Create(*window_, &error);
    ASSERT_TRUE(backend) << error;
    gl_ = backend.get();
    // The frame is the screen the cameras and canvases map to, whatever the window system made
    // of the hidden window.
    gl_->OverrideFrameSize(kWidth, kHeight);
    RenderSystem::Get().SetBackend(std::move(backend));
  }

  void TearDown() override {
    if (window_) RenderSystem::Get().SetBackend(nullptr);
    Base::TearDown();
    window_.reset();
  }

  // Steps one frame and keeps the picture it drew.
  void DrawFrame() {
    this->Step();
    std::string error;
    int w = 0, h = 0;
    ASSERT_TRUE(gl_->ReadFrame(pixels_, w, h, error)) << error;
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    if (const char* dir = std::getenv("BM_RENDER_TEST_PICTURES")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string ignored;
      PngFile::Write(std::filesystem::path(dir) / (std::string(info->name()) + ".png"), kWidth,
                     kHeight, pixels_, ignored);
    }
  }

  // Pixels from the bottom-left corner of the last frame drawn.
  Color32 Pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
  }
  // Where the main camera shows the world point.
  Color32 PixelAt(const Vector2& world) const {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static bool Near(Color32 actual, const Color& expected, int tolerance = 3) {
    const Color32 e = expected;
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    return close(actual.r, e.r) && close(actual.g, e.g) && close(actual.b, e.b);
  }

  std::unique_ptr<Window> window_;
  GLRenderBackend* gl_ = nullptr;
  std::vector<Color32> pixels_;
};

using GLRenderTest = GLTestOf<RenderTest>;

#define EXPECT_PIXEL_NEAR(actual, expected, ...)                                           \
  EXPECT_TRUE(Near((actual), (expected)__VA_OPT__(, ) __VA_ARGS__))                         \
      << ::testing::PrintToString(actual) << " is not " << ::testing::PrintToString(expected)

}  // namespace engine::test
