/*
 * Turns PNG bytes into 8-bit RGBA pixels on the CPU and makes simple textures in code. A texture
 * read from a file gets its size from the file's header at once, while its pixels wait in
 * undecoded_, as raw bytes or as a background job. Reading pixels or changing a single one goes
 * through Decoded() first, which settles that wait once; replacing the whole picture drops the
 * wait instead. Bytes pass CheckPng before DecodeImage, because the decoder allocates by what the
 * file claims.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <stb_image.h>

#include "engine/core/Background.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Result of one decoding: with an empty error the pixels are filled in, otherwise they stay empty.
// It refers to no texture, so a worker thread can build it.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // rows from the bottom
  std::string error;
};

// What must hold before the image library sees the bytes, and the picture's size; an empty
// answer when it all holds.
std::string CheckPng(const void* data, std::size_t size, const std::string& shownName, int& w,
                     int& h) {
  if (size == 0 || size > static_cast<std::size_t>(INT32_MAX))
    return fmt::format("{}: the file is empty", shownName);
  // The game's pictures are PNG files; the image library's other decoders never see one.
  static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test comes first so that the comparison cannot read past a file shorter than the
  // signature.
  if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0)
    return fmt::format("{}: not a PNG image", shownName);
  const auto* bytes = static_cast<const stbi_uc*>(data);
  // The library makes room for each chunk's declared length before it reads the chunk: a
  // length past the end of the file would ask for gigabytes.
  for (std::size_t at = sizeof kPngSignature; at + 8 <= size;) {
    // PNG lengths are big-endian: 00 00 00 0D is 13. The shifted bytes are widened to unsigned
    // first, since 0x80 or more shifted by 24 does not fit a signed int.
    const std::uint32_t length = static_cast<std::uint32_t>(bytes[at]) << 24 |
                                 static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
                                 static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    // The first test keeps the subtraction in the second from wrapping below zero; the second asks
    // for the four checksum bytes after the data.
    if (length > size - at - 8 || size - at - 8 - length < 4)
      return fmt::format("{}: a chunk of the PNG image runs past the end of the file", shownName);
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) break;
    // Twelve bytes surround the data: length, type and checksum, four each. A chunk of 13 data
    // bytes at offset 8 puts the next one at 33.
    at += 12 + static_cast<std::size_t>(length);
  }
  int channels = 0;
  // The size a file claims is checked before the library allocates for it.
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels))
    return fmt::format("{}: not a readable image ({})", shownName, stbi_failure_reason());
  // At 8192 a side, four bytes a pixel come to 256 MiB, which bounds the decoded picture.
  if (w > Texture2D::kMaxSide || h > Texture2D::kMaxSide)
    return fmt::format("{}: {} x {} pixels is larger than a texture holds ({} a side)", shownName,
                       w, h, Texture2D::kMaxSide);
  return {};
}

// Thread-safe: stb_image keeps no state between calls but its failure text, which is per thread
// (STBI_THREAD_LOCAL).
std::shared_ptr<Image> DecodeImage(const std::vector<char>& bytes, const std::string& shownName) {
  auto image = std::make_shared<Image>();
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds, so grey or opaque pictures can also be
  // copied straight into Color32 rows.
  stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &image->width,
                                           &image->height, &channels, 4);
  if (!decoded) {
    image->error = fmt::format("{}: not a readable image ({})", shownName, stbi_failure_reason());
    return image;
  }
  const int w = image->width, h = image->height;
  // Files store the top row first; textures count rows from the bottom.
  image->pixels.resize(static_cast<std::size_t>(w) * h);
  // With h = 3, file row 0 lands in row 2, row 1 stays and row 2 goes to row 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(&image->pixels[static_cast<std::size_t>(h - 1 - y) * w],
                decoded + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
  stbi_image_free(decoded);
  return image;
}

}  // namespace

// What a file's texture needs to get its pixels later: the job if one was started, otherwise the
// bytes.
struct Texture2D::Undecoded {
  std::vector<char> bytes;
  std::string shownName;
  Background::Job<std::shared_ptr<Image>> job;  // not valid: decoded when first needed
};

// The parameters hide the accessors of the same name; this-> counts the pixels by the size the
// base class stored.
Texture2D::Texture2D(Private, int width, int height, Color32 fill) : Texture(width, height) {
  pixels_.assign(static_cast<std::size_t>(this->width()) * this->height(), fill);
}

Texture2D::Texture2D(Private, int width, int height) : Texture(width, height) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Color32 fill) {
  return std::make_shared<Texture2D>(Private{}, width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be opened", file.string());
    return nullptr;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string shownName = file.string();
  int w = 0, h = 0;
  if (std::string problem = CheckPng(bytes.data(), bytes.size(), shownName, w, h);
      !problem.empty()) {
    error = std::move(problem);
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(Private{}, w, h);
  texture->set_name(file.stem().string());
  auto undecoded = std::make_shared<Undecoded>();
  undecoded->shownName = shownName;
  if (decodeAhead.get()) {
    // The closure owns the bytes and a copy of the name and does not touch the texture, so the
    // decoding does not rely on the texture staying alive.
    undecoded->job = Background::Run(
        [bytes = std::move(bytes), shownName] { return DecodeImage(bytes, shownName); });
  } else {
    undecoded->bytes = std::move(bytes);
  }
  texture->undecoded_ = std::move(undecoded);
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const void* data, std::size_t size,
                                             const std::string& shownName, std::string& error) {
  int w = 0, h = 0;
  if (std::string problem = CheckPng(data, size, shownName, w, h); !problem.empty()) {
    error = std::move(problem);
    return nullptr;
  }
  const auto* begin = static_cast<const char*>(data);
  const std::shared_ptr<Image> image = DecodeImage(std::vector<char>(begin, begin + size), shownName);
  if (!image->error.empty()) {
    error = image->error;
    return nullptr;
  }
  auto texture = Create(image->width, image->height);
  texture->SetPixels32(std::move(image->pixels));
  return texture;
}

// Const, because reading is what triggers it; the members it fills are mutable. The version stays
// as it is: pixels_ is handed out only after this has run, so no copy of earlier pixels can exist.
void Texture2D::Decoded() const {
  if (!undecoded_) return;
  // Moving the pointer out leaves undecoded_ null, so later calls return at once and a failure is
  // logged only once.
  const std::shared_ptr<Undecoded> undecoded = std::move(undecoded_);
  const std::shared_ptr<Image> image = undecoded->job.valid()
                                           ? undecoded->job.get()
                                           : DecodeImage(undecoded->bytes, undecoded->shownName);
  // The size was fixed from the header at load time. The other methods index pixels_ by it, so a
  // decoded picture of any other count is refused.
  const std::size_t count = static_cast<std::size_t>(width()) * height();
  if (image->error.empty() && image->pixels.size() == count) {
    pixels_ = std::move(image->pixels);
    return;
  }
  Log::Error(fmt::format("{}; drawn as plain white instead",
                         image->error.empty() ? fmt::format("{}: its pixels do not match its size",
                                                            undecoded->shownName)
                                              : image->error));
  pixels_.assign(count, Color32(255, 255, 255, 255));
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
      // Measured at the texel's centre, with the rim at distance 1. For size 4, texel (1, 1) has
      // dx = dy = -0.25, r2 = 0.125 and alpha 195; the corner (0, 0) has r2 = 1.125 and alpha 0.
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
  // Under the default Repeat, filtering at one edge would mix in texels from the opposite edge.
  texture->set_wrapMode(TextureWrapMode::Clamp);
  return texture;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  Decoded();
  x = std::clamp(x, 0, width() - 1);
  y = std::clamp(y, 0, height() - 1);
  return pixels_[static_cast<std::size_t>(y) * width() + x];
}

// Decoding comes before the write: pixels_ may still be empty, and a later decoding would replace
// the change. The version is not raised, so many writes can share one Apply().
void Texture2D::SetPixel(int x, int y, Color32 color) {
  Decoded();
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  pixels_[static_cast<std::size_t>(y) * width() + x] = color;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
  // A refused call leaves the texture as it was, including a decoding still to come.
  if (pixels.size() != static_cast<std::size_t>(width()) * height()) return false;
  undecoded_.reset();  // the file's pixels are not wanted any more
  pixels_ = std::move(pixels);
  Touch();
  return true;
}

void Texture2D::Reinitialize(int width, int height, Color32 fill) {
  // Left in place, the old file's pixels would be decoded at the next read and replace the fill.
  undecoded_.reset();
  SetDimensions(width, height);
  pixels_.assign(static_cast<std::size_t>(this->width()) * this->height(), fill);
  Touch();
}

}  // namespace engine
