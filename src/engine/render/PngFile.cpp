/*
 * Writes a block of RGBA pixels to a PNG file and reads one back. Write checks the size, turns the
 * rows over, encodes into memory and only then opens the file, so a picture that fails to encode
 * leaves an existing file as it was. Read leaves the decoding to Texture2D.
 */
#include "engine/render/PngFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <stb_image_write.h>

#include "engine/render/Texture2D.h"

namespace engine {
namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool PngFile::Write(const std::filesystem::path& file, int width, int height,
                    const std::vector<Color32>& pixels, std::string& error) {
  // The row copies below rely on this count; multiplying as size_t keeps large sizes from
  // overflowing int.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = fmt::format("{}: no picture to write ({} x {})", file.string(), width, height);
    return false;
  }
  static_assert(sizeof(Color32) == 4);
  // Files hold the top row first.
  std::vector<Color32> flipped(pixels.size());
  // With height 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[static_cast<std::size_t>(height - 1 - y) * width],
                &pixels[static_cast<std::size_t>(y) * width], static_cast<std::size_t>(width) * 4);
  std::vector<unsigned char> encoded;
  if (!stbi_write_png_to_func(AppendBytes, &encoded, width, height, 4, flipped.data(),
                              width * 4)) {
    error = fmt::format("{}: the picture could not be encoded", file.string());
    return false;
  }
  std::error_code ec;
  // ec is not looked at: if the folder cannot be made, the open below fails and reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = fmt::format("{}: cannot be written ({})", file.string(), std::strerror(errno));
    return false;
  }
  out.write(reinterpret_cast<const char*>(encoded.data()),
            static_cast<std::streamsize>(encoded.size()));
  // Closing flushes the buffer, so a full disk shows in the check that follows.
  out.close();
  if (!out) {
    error = fmt::format("{}: writing failed", file.string());
    return false;
  }
  return true;
}

// The outputs stay untouched when loading fails.
bool PngFile::Read(const std::filesystem::path& file, int& width, int& height,
                   std::vector<Color32>& pixels, std::string& error) {
  auto texture = Texture2D::Load(file, error);
  if (!texture) return false;
  width = texture->width();
  height = texture->height();
  pixels = texture->pixels32();
  return true;
}

}  // namespace engine
