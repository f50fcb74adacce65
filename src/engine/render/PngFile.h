#pragma once
// PNG files of RGBA pixels (screenshots), through stb_image_write and stb_image.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class PngFile {
 public:
  // `pixels` holds width * height colours, rows from the bottom (as textures and GL frames
  // keep them); the file has the top row first, as image files do. Replaces the file. False
  // with `error` set (naming the file) when it cannot be written.
  static bool Write(const std::filesystem::path& file, int width, int height,
                    const std::vector<Color32>& pixels, std::string& error);
  // The reverse of Write: rows from the bottom.
  static bool Read(const std::filesystem::path& file, int& width, int& height,
                   std::vector<Color32>& pixels, std::string& error);
};

}  // namespace engine
