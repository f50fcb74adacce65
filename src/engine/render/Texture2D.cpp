#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <stb_image.h>

namespace engine {

Texture2D::Texture2D(Private, int width, int height, Color32 fill) : Texture(width, height) {
  pixels_.assign(static_cast<std::size_t>(this->width()) * this->height(), fill);
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Color32 fill) {
  return std::make_shared<Texture2D>(Private{}, width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be opened", file.string());
    return nullptr;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  auto texture = Decode(bytes.data(), bytes.size(), file.string(), error);
  if (texture) texture->set_name(file.stem().string());
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const void* data, std::size_t size,
                                             const std::string& shownName, std::string& error) {
  if (size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
    error = fmt::format("{}: the file is empty", shownName);
    return nullptr;
  }
  // The game's pictures are PNG files; the image library's other decoders never see one.
  static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
    error = fmt::format("{}: not a PNG image", shownName);
    return nullptr;
  }
  const auto* bytes = static_cast<const stbi_uc*>(data);
  // The library makes room for each chunk's declared length before it reads the chunk: a
  // length past the end of the file would ask for gigabytes.
  for (std::size_t at = sizeof kPngSignature; at + 8 <= size;) {
    const std::uint32_t length = static_cast<std::uint32_t>(bytes[at]) << 24 |
                                 static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
                                 static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    if (length > size - at - 8 || size - at - 8 - length < 4) {
      error = fmt::format("{}: a chunk of the PNG image runs past the end of the file", shownName);
      return nullptr;
    }
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) break;
    at += 12 + static_cast<std::size_t>(length);
  }
  int w = 0, h = 0, channels = 0;
  // The size a file claims is checked before the library allocates for it.
  if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) &&
      (w > kMaxSide || h > kMaxSide)) {
    error = fmt::format("{}: {} x {} pixels is larger than a texture holds ({} a side)", shownName,
                        w, h, kMaxSide);
    return nullptr;
  }
  stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!decoded) {
    error = fmt::format("{}: not a readable image ({})", shownName, stbi_failure_reason());
    return nullptr;
  }
  auto texture = Create(w, h);
  // Files store the top row first; textures count rows from the bottom.
  std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(h - 1 - y) * w],
                decoded + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
  stbi_image_free(decoded);
  texture->SetPixels32(std::move(pixels));
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::MakeWhite() {
  auto texture = Create(4, 4);
  texture->set_name("white");
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::MakeSoftDisc(int size) {
  size = std::max(2, size);
  auto texture = Create(size, size, Color32(255, 255, 255, 0));
  std::vector<Color32> pixels = texture->pixels32();
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float r2 = dx * dx + dy * dy;
      const float falloff = r2 >= 1.0f ? 0.0f : (1.0f - r2) * (1.0f - r2);
      pixels[static_cast<std::size_t>(y) * size + x].a =
          static_cast<std::uint8_t>(std::lround(falloff * 255.0f));
    }
  }
  texture->SetPixels32(std::move(pixels));
  texture->set_name("soft disc");
  texture->set_wrapMode(TextureWrapMode::Clamp);
  return texture;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width() - 1);
  y = std::clamp(y, 0, height() - 1);
  return pixels_[static_cast<std::size_t>(y) * width() + x];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  pixels_[static_cast<std::size_t>(y) * width() + x] = color;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != static_cast<std::size_t>(width()) * height()) return false;
  pixels_ = std::move(pixels);
  Touch();
  return true;
}

void Texture2D::Reinitialize(int width, int height, Color32 fill) {
  SetDimensions(width, height);
  pixels_.assign(static_cast<std::size_t>(this->width()) * this->height(), fill);
  Touch();
}

}  // namespace engine
