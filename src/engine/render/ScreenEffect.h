#pragma once
// The base of full-screen effects: components on a camera's object that process the camera's
// picture each drawn frame. A camera's enabled effects run in component order, each reading
// the picture the one before wrote; a disabled effect is skipped.
//
// An effect that cannot run (its shader is broken, the backend cannot build it) switches itself
// off, and the picture passes through it unchanged. Headless runs call the effects as well;
// their blits draw nothing.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class ScreenEffect : public Component {
  BM_COMPONENT(ScreenEffect, Component)

 public:
  // Called by the render system once per frame while the effect and its camera are enabled.
  // `source` holds the picture so far and `destination` receives the result; both are the
  // size of the frame and live for this call only. Write `destination` with Graphics::Blit.
  // An exception switches the effect off (logged) and the picture passes through.
  virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;

 protected:
  ScreenEffect() = default;

  // True when the backend can run the shader. Otherwise logs once, switches the effect off and
  // returns false; the picture then passes through unchanged.
  bool CheckSupport(const Shader& shader);
  // A material of the named shader, made on the first call and kept; null when the shader
  // cannot be had or cannot run (the effect is then off, as with CheckSupport).
  Material* EffectMaterial(std::string_view shaderName);

 private:
  std::shared_ptr<Material> material_;
  std::string materialShader_;
};

}  // namespace engine
