#pragma once
// Engine-internal: what the render system asks of a drawing backend. The null backend does
// nothing; the GL backend draws with OpenGL 3.3. Game code never calls a backend.
//
// A frame: BeginFrame, then for each camera SetTarget / Clear / DrawList and Blits for its
// effects, then EndFrame (which presents). Every call is made on the main thread.

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

class DrawList;
class Material;
class RenderTexture;
class Shader;
class Texture;

// Pixels of a render target, from its bottom-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// How one camera sees the world for the target it draws into.
struct CameraView {
  Matrix4x4 viewProjection;
  Matrix4x4 inverseViewProjection;
  PixelRect viewport;
  float pixelsPerUnit = 1.0f;  // target pixels per world unit
  float time = 0.0f;           // game seconds
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // False for a backend that makes no pictures: the render system then builds no draw lists.
  virtual bool drawsPixels() const = 0;
  // The size of the frame that the next BeginFrame starts (the window's drawable).
  virtual int frameWidth() const = 0;
  virtual int frameHeight() const = 0;

  virtual void BeginFrame() = 0;
  // Where the next draws go: a render texture, or the frame when null.
  virtual void SetTarget(RenderTexture* target) = 0;
  virtual void Clear(const PixelRect& area, const Color& color) = 0;
  virtual void Draw(const CameraView& view, const DrawList& list) = 0;
  // Draws `source` through the material's pass over the whole of `destination` (the frame when
  // null); with `area`, only the pixels inside it change. Pass -1 runs every pass in turn, each
  // over the result of the one before. No material: a plain copy. False when the material's
  // shader cannot run (nothing was drawn).
  virtual bool Blit(const Texture& source, RenderTexture* destination, const Material* material,
                    int pass, const PixelRect* area) = 0;
  // Copies the frame as drawn so far into the texture (same size as the frame).
  virtual void CopyFrame(RenderTexture& destination) = 0;
  // Builds the shader's programs if that has not been tried; false when they do not build.
  virtual bool IsSupported(const Shader& shader) = 0;
  // Ends the frame and shows it.
  virtual void EndFrame() = 0;
  // The frame as drawn (rows from the bottom); false with `error` set when there is none.
  virtual bool ReadFrame(std::vector<Color32>& pixels, int& width, int& height,
                         std::string& error) = 0;
};

}  // namespace engine
