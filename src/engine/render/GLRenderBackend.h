#pragma once
// The OpenGL 3.3 core backend (through libepoxy), drawing into a Window.
//
// Each frame is drawn into an offscreen picture the size of the window's drawable (remade when
// it changes), copied to the window and shown at EndFrame; screenshots read that picture.
// Draw lists become one vertex and index buffer per camera and one draw call per step (runs
// of geometry sharing a material and texture). Textures upload on first use; shaders build on
// first use, per pass and keyword variant. The liquid pass adds its blobs into a 16-bit float
// field the size of the target, then composites it.
//
// Make it with Create after Window::Open, on the thread that owns the window's context, and
// hand it to RenderSystem::SetBackend. The window must outlive it.

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class Window;

class GLRenderBackend final : public RenderBackend {
 public:
  struct Stats {
    int drawCalls = 0;       // in the last frame
    int programsBuilt = 0;   // since creation
    int textureUploads = 0;  // since creation
  };

  // Null with `error` set when the window's context lacks what the backend needs.
  static std::unique_ptr<GLRenderBackend> Create(Window& window, std::string* error);
  ~GLRenderBackend() override;

  bool drawsPixels() const override { return true; }
  int frameWidth() const override;
  int frameHeight() const override;
  void BeginFrame() override;
  void SetTarget(RenderTexture* target) override;
  void Clear(const PixelRect& area, const Color& color) override;
  void Draw(const CameraView& view, const DrawList& list) override;
  bool Blit(const Texture& source, RenderTexture* destination, const Material* material, int pass,
            const PixelRect* area) override;
  void CopyFrame(RenderTexture& destination) override;
  bool IsSupported(const Shader& shader) override;
  void EndFrame() override;
  bool ReadFrame(std::vector<Color32>& pixels, int& width, int& height,
                 std::string& error) override;

  // Waits until the GPU has done everything asked of it (benchmarks time whole frames so).
  void Finish();
  // Frames of this size instead of the window's drawable (0 x 0: follow the window again).
  void OverrideFrameSize(int width, int height);
  // Whether EndFrame shows the frame in the window (on by default).
  void set_presents(bool presents);
  Stats stats() const;

 private:
  explicit GLRenderBackend(Window& window);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
