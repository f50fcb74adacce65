/*
 * Gives effects their material and switches an effect off when its shader cannot be used.
 * EffectMaterial keeps one material and the shader name it was made for, and hands the shader to
 * CheckSupport before returning it.
 */
#include "engine/render/ScreenEffect.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ScreenEffect::Reflect(TypeBuilder<ScreenEffect>& t) {
  (void)t;
}

// Having no render system counts as unsupported too.
bool ScreenEffect::CheckSupport(const Shader& shader) {
  RenderSystem* system = RenderSystem::Find();
  if (system && system->backend().IsSupported(shader)) return true;
  Log::Error(fmt::format("{} on '{}' is switched off: shader '{}' cannot run{}{}", type().name,
                         name(), shader.name(), shader.brokenReason().empty() ? "" : ": ",
                         shader.brokenReason()),
             this);
  set_enabled(false);
  return false;
}

Material* ScreenEffect::EffectMaterial(std::string_view shaderName) {
  if (!material_ || materialShader_ != shaderName) {
    std::string error;
    Asset<Shader> shader = Asset<Shader>::Load(shaderName, error);
    if (!shader) {
      Log::Error(fmt::format("{} on '{}' is switched off: {}", type().name, name(), error), this);
      set_enabled(false);
      return nullptr;
    }
    material_ = std::make_shared<Material>(shader);
    materialShader_ = std::string(shaderName);
  }
  // Checked for a kept material as well, since a shader can be marked broken after the material
  // was made.
  if (!CheckSupport(*material_->shader())) return nullptr;
  return material_.get();
}

}  // namespace engine
