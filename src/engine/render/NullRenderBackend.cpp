/*
 * Answers the backend's queries without a GPU: frame size comes from Screen, shader support from
 * the shader itself, and reading pixels fails with a message.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/input/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine {

int NullRenderBackend::frameWidth() const {
  return Screen::width();
}

int NullRenderBackend::frameHeight() const {
  return Screen::height();
}

// Copies nothing; the result only says whether the material's shader is supported, and no material
// counts as success.
bool NullRenderBackend::Blit(const Texture&, RenderTexture*, const Material* material, int,
                             const PixelRect*) {
  return !material || material->shader()->isSupported();
}

bool NullRenderBackend::IsSupported(const Shader& shader) {
  return shader.isSupported();
}

bool NullRenderBackend::ReadFrame(std::vector<Color32>& pixels, int& width, int& height,
                                  std::string& error) {
  pixels.clear();
  width = height = 0;
  error = "the headless renderer draws no pixels (a screenshot needs a window)";
  return false;
}

}  // namespace engine
