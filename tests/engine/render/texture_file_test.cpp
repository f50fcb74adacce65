#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"

namespace engine {
namespace {

using Bytes = std::vector<unsigned char>;

// A PNG's signature and header chunk (the image library reads no checksum), saying `width` by
// `height` RGBA pixels; no pixel data follows.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(static_cast<unsigned char>(v >> shift));
  for (unsigned char c : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(c);
  return b;
}

TEST(TextureFileTest, OnlyPngImagesOfATexturesSizeAreDecoded) {
  const std::filesystem::path art = std::filesystem::path(BM_GENERATED_CONTENT_DIR) / "art";
  std::ifstream in(art / "burger.png", std::ios::binary);
  const Bytes burger{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  auto texture = Texture2D::Decode(burger.data(), burger.size(), "burger.png", error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_GT(texture->width(), 1);

  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      // The image library would take these with decoders the game's art never needs.
      {"a bitmap", {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, "x: not a PNG image"},
      {"a JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}, "x: not a PNG image"},
      {"a Radiance picture",
       {'#', '?', 'R', 'A', 'D', 'I', 'A', 'N', 'C', 'E', '\n'},
       "x: not a PNG image"},
      // The library would allocate what the header claims before it finds the data missing.
      {"a PNG wider than a texture", PngHeader(100000, 1),
       "x: 100000 x 1 pixels is larger than a texture holds (8192 a side)"},
      {"a PNG taller than a texture", PngHeader(16, 8193), "x: 16 x 8193 pixels is larger"},
      {"a PNG without its pixels", PngHeader(16, 16), "x: not a readable image"},
      // Its length would have the library ask for two gigabytes first (the fuzzer found it).
      {"a PNG whose data chunk claims more than the file holds",
       [] {
         Bytes b = PngHeader(128, 128);
         b.insert(b.end(), {0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 0x78, 0x9C});
         return b;
       }(),
       "x: a chunk of the PNG image runs past the end of the file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texture2D::Decode(c.bytes.data(), c.bytes.size(), "x", error), nullptr) << c.what;
    EXPECT_THAT(error, ::testing::HasSubstr(c.message)) << c.what;
  }
}

}  // namespace
}  // namespace engine
