// Feeds arbitrary bytes to the image decoder the game's art goes through. Besides the
// sanitizers' findings, a crash is a texture whose size does not match its pixels.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto texture = engine::Texture2D::Decode(data, size, "fuzz.png", error);
  if (texture && texture->pixels32().size() !=
                     static_cast<std::size_t>(texture->width()) * texture->height()) {
    std::fprintf(stderr, "fuzz property broken: the pixels do not fill the texture\n");
    std::abort();
  }
  if (!texture && error.empty()) {
    std::fprintf(stderr, "fuzz property broken: a refused image without a reason\n");
    std::abort();
  }
  return 0;
}
