// Feeds arbitrary bytes to the font loader and, for a font it takes, bakes the glyph atlas and
// asks for kerning. Besides the sanitizers' findings, a crash is a failed check inside the font
// library (it aborts the program) and a refused font without a reason.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto font =
      engine::Font::FromData(std::vector<unsigned char>(data, data + size), "fuzz", error);
  if (!font) {
    if (error.empty()) {
      std::fprintf(stderr, "fuzz property broken: a refused font without a reason\n");
      std::abort();
    }
    return 0;
  }
  font->atlas();
  for (char32_t a : {U'A', U'V', U'T', U'o'})
    for (char32_t b : {U'V', U'A', U'y', U'.'}) font->Kerning(a, b);
  return 0;
}
