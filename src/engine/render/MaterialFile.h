#pragma once
// Reads material files: content/materials/<name>.yaml.
//
//   shader: Liquid                  # content/shaders/Liquid.shader (default: the built-in one)
//   renderQueue: 3000               # optional; the shader's otherwise
//   keywords: [_ALPHABLEND_ON]      # optional
//   properties:
//     _Threshold: 0.5               # a float
//     _SrcBlend: {int: 5}           # an int
//     _Color: [1, 0.8, 0.75, 1]     # a colour or vector: 2, 3 or 4 numbers (padded with 0)
//     _Tint: "#FFAA88"              # a colour: "#RGB(A)", "#RRGGBB(AA)" or an HTML name
//     _Rotation: [1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1]
//                                   # a matrix: 16 numbers, row by row
//     _MainTex: {texture: liquid_pattern, offset: [0, 0], scale: [1, 1]}
//                                   # a texture by name (see Texture2D); offset, scale optional
// The long forms {float: x}, {int: n}, {vector: [..]}, {color: ..} and {matrix: [..]} say the
// kind outright.
//
// A mistake is logged with the file, the line and what is wrong, and the rest of the file is
// used: a broken property is left out, an unknown shader gives the default shader, a file that
// is not YAML at all gives a material with the default shader. Play goes on.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.h"

namespace engine {

class MaterialFile {
 public:
  // Null with `error` set only when the file does not exist or cannot be read.
  static std::shared_ptr<Material> Read(const std::filesystem::path& file,
                                        const std::string& name, std::string& error);
  // `shownFile` names the text in messages.
  static std::shared_ptr<Material> Parse(std::string_view yaml, const std::string& name,
                                         const std::string& shownFile);
};

}  // namespace engine
