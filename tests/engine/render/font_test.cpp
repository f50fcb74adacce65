#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/RenderAssets.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The game's fonts as the build makes them: Comic Neue's CFF outlines (or DejaVu again where
// it is not installed) and DejaVu Sans's TrueType ones.
fs::path BuiltFont(const char* name) {
  const fs::path fonts = fs::path(BM_GENERATED_CONTENT_DIR) / "fonts";
  for (const char* extension : {".otf", ".ttf"})
    if (fs::exists(fonts / (std::string(name) + extension)))
      return fonts / (std::string(name) + extension);
  return {};
}

Bytes Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v >> 16));
  Put16(b, at + 2, static_cast<std::uint16_t>(v));
}

// The directory record of a table: its offset field is at +8, its length at +12.
std::size_t Record(const Bytes& b, const char* tag) {
  const std::size_t tables = std::size_t{b[4]} << 8 | b[5];
  for (std::size_t i = 0; i < tables; ++i)
    if (std::equal(tag, tag + 4, b.begin() + 12 + 16 * i)) return 12 + 16 * i;
  return 0;
}
std::size_t TableAt(const Bytes& b, const char* tag) {
  return U32(b, Record(b, tag) + 8);
}

std::size_t Maps(const Bytes& b) {
  const std::size_t cmap = TableAt(b, "cmap");
  return std::size_t{b[cmap + 2]} << 8 | b[cmap + 3];
}

class FontTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cff = BuiltFont("Default");
    trueType = BuiltFont("Fallback");
    ASSERT_FALSE(trueType.empty()) << "the build's fonts are made by the content target";
  }

  static std::shared_ptr<Font> Open(Bytes data, std::string& error) {
    return Font::FromData(std::move(data), "damaged.ttf", error);
  }

  fs::path cff;
  fs::path trueType;
};

TEST_F(FontTest, TheGamesFontsAreReadWithTheirGlyphsAndKerning) {
  for (const fs::path& file : {cff, trueType}) {
    std::string error;
    auto font = Font::Load(file, error);
    ASSERT_NE(font, nullptr) << error;
    for (char32_t c : {U'A', U'g', U'\u00e9', U'\u20ac'}) {
      const Glyph* glyph = font->FindGlyph(c);
      ASSERT_NE(glyph, nullptr) << file << " " << static_cast<int>(c);
      EXPECT_GT(glyph->advance, 0.0f);
    }
    EXPECT_GT(font->atlas()->width(), 1);
    EXPECT_GT(font->lineHeight(), 0.5f);
    EXPECT_EQ(font->Kerning(U'A', U'\U0001F600'), 0.0f) << "no glyph, no kerning";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// stb_truetype follows every offset of the file without comparing it with the file's length,
// and asserts on what it does not know: each of these stopped the program or read outside the
// file.
TEST_F(FontTest, ADamagedFontIsRefusedBeforeTheLibrarySeesIt) {
  const Bytes ttf = Read(trueType);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"cut after its directory", [](Bytes& b) { b.resize(400); }, "past the end of the file"},
      {"cut to its first bytes", [](Bytes& b) { b.resize(10); }, "too short"},
      {"a directory longer than the file", [](Bytes& b) { Put16(b, 4, 0xFFFF); }, "read past"},
      {"a table beyond the end", [](Bytes& b) { Put32(b, Record(b, "glyf") + 8, 0x7FFFFF00); },
       "glyf table reaches past"},
      {"character maps beyond their table",
       [](Bytes& b) {
         const std::size_t cmap = TableAt(b, "cmap");
         for (std::size_t i = 0; i < Maps(b); ++i) Put32(b, cmap + 4 + 8 * i + 4, 0x00FFFFFF);
       },
       "cmap table is read past"},
      {"unknown character maps",
       [](Bytes& b) {
         const std::size_t cmap = TableAt(b, "cmap");
         for (std::size_t i = 0; i < Maps(b); ++i) Put16(b, cmap + U32(b, cmap + 4 + 8 * i + 4), 2);
       },
       "format 2"},
      {"no metrics", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 34, 0); }, "no horizontal"},
      {"no size", [](Bytes& b) { Put16(b, TableAt(b, "head") + 18, 0); }, "0 units per em"},
      {"more glyphs than metrics", [](Bytes& b) { Put16(b, TableAt(b, "maxp") + 4, 0xFFFF); },
       "hmtx table is read past"},
      {"glyphs beyond the glyf table",
       [](Bytes& b) {
         const std::size_t loca = TableAt(b, "loca");
         for (std::size_t i = 0; i < 64; ++i) Put32(b, loca + 4 * i, 0x00FFFFF0 + i);
       },
       "outside the glyf table"},
      // The rasterizer takes a glyph's size from its box: this one cleared a negative length.
      {"glyph boxes turned inside out",
       [](Bytes& b) {
         const std::size_t glyf = TableAt(b, "glyf"), loca = TableAt(b, "loca");
         const bool longOffsets = b[TableAt(b, "head") + 51] != 0;
         const std::size_t glyphs =
             std::size_t{b[TableAt(b, "maxp") + 4]} << 8 | b[TableAt(b, "maxp") + 5];
         const auto offset = [&](std::size_t g) {
           return longOffsets ? U32(b, loca + 4 * g)
                              : 2 * (std::size_t{b[loca + 2 * g]} << 8 | b[loca + 2 * g + 1]);
         };
         for (std::size_t g = 0; g < glyphs; ++g) {
           if (offset(g + 1) == offset(g)) continue;  // no outline, no box
           const std::size_t at = glyf + offset(g);
           std::swap_ranges(b.begin() + at + 2, b.begin() + at + 4, b.begin() + at + 6);
         }
       },
       "box turned inside out"},
  };
  for (const Case& c : cases) {
    Bytes b = ttf;
    c.damage(b);
    std::string error;
    EXPECT_EQ(Open(std::move(b), error), nullptr) << c.what;
    EXPECT_THAT(error, ::testing::HasSubstr("damaged.ttf: not a font that can be read")) << c.what;
    EXPECT_THAT(error, ::testing::HasSubstr(c.problem)) << c.what;
  }
}

TEST_F(FontTest, ADamagedCffTableIsRefused) {
  const Bytes otf = Read(cff);
  if (Record(otf, "CFF ") == 0) GTEST_SKIP() << "the build's default font has no CFF outlines";
  const std::size_t table = TableAt(otf, "CFF ");
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"a header that skips its indexes", [&](Bytes& b) { b[table + 2] = 0xFF; }, "CFF"},
      {"an index with offsets of 7 bytes", [&](Bytes& b) { b[table + b[table + 2] + 2] = 7; },
       "offsets of 7 bytes"},
      {"shorter than its charstrings", [&](Bytes& b) { Put32(b, Record(b, "CFF ") + 12, 4000); },
       "the CFF table is read past its end"},
  };
  for (const Case& c : cases) {
    Bytes b = otf;
    c.damage(b);
    std::string error;
    EXPECT_EQ(Open(std::move(b), error), nullptr) << c.what;
    EXPECT_THAT(error, ::testing::HasSubstr(c.problem)) << c.what << ": " << error;
  }
}

// Whatever a byte of the file says, loading and drawing never leave the file's bytes; the
// sanitizers watch.
// A damaged copy of the game's CFF font that lacks glyphs in several of the atlas's ranges: the
// library, given all ranges at once, copied the missing glyph's place from past the end of a
// short range (found by the fuzzer; the sanitizer sees it).
TEST_F(FontTest, AFontMissingGlyphsInSeveralRangesBakesItsAtlas) {
  std::string error;
  auto font = Font::Load(fs::path(BM_TEST_FIXTURES) / "fonts/missing-glyphs-in-two-ranges.otf",
                         error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_GT(font->atlas()->width(), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(FontTest, BytesChangedAnywhereNeverTakeTheLibraryOutsideTheFile) {
  std::mt19937 random(7);
  for (const fs::path& file : {cff, trueType}) {
    const Bytes original = Read(file);
    for (int round = 0; round < 100; ++round) {
      Bytes b = original;
      // A few bytes in the directory and the tables' headers, where offsets and counts live.
      for (int k = 0; k < 4; ++k) {
        const std::size_t at =
            random() % (round % 2 ? std::min<std::size_t>(b.size(), 4096) : b.size());
        b[at] = static_cast<unsigned char>(random());
      }
      std::string error;
      if (auto font = Open(std::move(b), error); font && round % 10 == 0) font->atlas();
    }
  }
}

// Its content folder holds a Default font that is cut short, before the build's good one.
class DamagedDefaultFontTest : public FontTest {
 protected:
  void Configure(RuntimeSettings& settings) override {
    const fs::path folder = test::FreshTestFolder("damaged_font");
    fs::create_directories(folder / "fonts");
    Bytes damaged = Read(BuiltFont("Fallback"));
    damaged.resize(300);
    std::ofstream(folder / "fonts" / "Default.otf", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));
    settings.contentPath = folder;
  }
};

TEST_F(DamagedDefaultFontTest, TextShowsInTheBuiltInFontAndTheLogSaysWhy) {
  RegisterRenderAssets();
  std::string error;
  Asset<Font> font = DefaultFont(error);
  ASSERT_TRUE(font) << error;
  EXPECT_THAT(font->name(), ::testing::HasSubstr("Fallback"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Default.otf: not a font that can be read"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "shown in the built-in font instead"));
}

}  // namespace
}  // namespace engine
