/*
 * Forwards blits to the RenderSystem found at the time of the call; without one, the plain copy
 * does nothing and the material version returns false.
 */
#include "engine/render/Graphics.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Graphics::Blit(Texture& source, RenderTexture& destination) {
  if (RenderSystem* system = RenderSystem::Find())
    system->Blit(source, destination, nullptr, -1);
}

bool Graphics::Blit(Texture& source, RenderTexture& destination, Material& material, int pass) {
  RenderSystem* system = RenderSystem::Find();
  return system && system->Blit(source, destination, &material, pass);
}

}  // namespace engine
