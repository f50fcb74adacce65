#pragma once
// The asset kinds of the drawing module and where their files are, below the content folders
// (the hand-made content first, then the build's generated content):
//   Texture2D  art/<name>.png
//   Sprite     art/<name>.png and the optional sidecar art/<name>.yaml (see Sprite)
//   Font       fonts/<name>.otf or fonts/<name>.ttf
//   Shader     shaders/<name>.shader (see Shader)
//   Material   materials/<name>.yaml (see MaterialFile)

#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"

namespace engine {

// Registers the loaders. Call it after the Runtime is made (a new Runtime forgets loaders) and
// before the first scene loads.
void RegisterRenderAssets();

// The font text shows in when none is set: "Default", else "Fallback"; null with `error` naming
// both misses when the content has neither.
Asset<Font> DefaultFont(std::string& error);

// The material of that name, or, when the content has none, one with the built-in default
// shader under that name (logged once). Never empty. Needs a Runtime.
Asset<Material> DefaultMaterial(std::string_view name);

}  // namespace engine
