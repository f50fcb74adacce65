/*
 * Reads a font's bytes and turns them into em-based metrics at once, and into glyph quads with an
 * atlas texture only when first asked. Load reads the file and hands the bytes to FromData, which
 * stores them and lets Init parse them; a failure at any point gives null and an error text.
 * FindGlyph and atlas both go through Bake, which does its work a single time and fills the
 * mutable members they return. Kerning needs only the parsed font, so it works without an atlas.
 */
#include "engine/render/Font.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Pixels per em in the atlas: large enough for text that fills a quarter of a 1080p screen
// with bilinear filtering, small enough for the atlas to stay at 1024 x 1024.
constexpr float kBakeEm = 48.0f;

// Both ends are included: 0x20 to 0x7E is 0x7E - 0x20 + 1 = 95 code points.
struct Range {
  char32_t first;
  char32_t last;
};
constexpr Range kRanges[] = {{0x20, 0x7E}, {0xA0, 0xFF}, {0x2010, 0x2027}, {0x2030, 0x203A},
                             {0x20AC, 0x20AC}, {0x2122, 0x2122}};

}  // namespace

// The parsed info points into data, so the bytes must be in their final place before Init and must
// not change afterwards.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1.0f;  // font units to ems
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be opened", file.string());
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives an empty vector, which Init refuses.
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  auto font = FromData(std::move(data), file.string(), error);
  return font;
}

std::shared_ptr<Font> Font::FromData(std::vector<unsigned char> data, std::string name,
                                     std::string& error) {
  // The constructor is private, so std::make_shared cannot reach it.
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  font->impl_->data = std::move(data);
  if (!font->Init(error)) return nullptr;
  return font;
}

bool Font::Init(std::string& error) {
  Impl& f = *impl_;
  // stb_truetype is not told the buffer's length, so data under 12 bytes is refused before it
  // reads the header.
  const int offset =
      f.data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(f.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset)) {
    error = fmt::format("{}: not a TrueType or OpenType font", name_);
    return false;
  }
  // Mapping the em to one pixel makes the scale 1 / units per em: at 1000 units, an ascent of 800
  // becomes 0.8.
  f.emScale = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * f.emScale;
  descent_ = static_cast<float>(descent) * f.emScale;
  lineGap_ = static_cast<float>(gap) * f.emScale;
  return true;
}

void Font::Bake() const {
  if (baked_) return;
  // Set before the work, so a failed bake is not tried again on each lookup.
  baked_ = true;
  Impl& f = *impl_;
  for (int size = 1024; size <= 4096; size *= 2) {
    std::vector<unsigned char> coverage(static_cast<std::size_t>(size) * size);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), size, size, 0, 1, nullptr)) break;
    // Glyphs are rasterised at twice the width; stb_truetype divides this out of the quads, so
    // only the texture rectangles are wider.
    stbtt_PackSetOversampling(&pack, 2, 1);
    std::vector<std::vector<stbtt_packedchar>> chars;
    std::vector<stbtt_pack_range> ranges;
    for (const Range& r : kRanges) chars.emplace_back(r.last - r.first + 1);
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
      stbtt_pack_range range{};
      // The macro makes the size count per em rather than from ascent to descent, which is what
      // the divisions by kBakeEm below rely on.
      range.font_size = STBTT_POINT_SIZE(kBakeEm);
      range.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
      range.num_chars = static_cast<int>(chars[i].size());
      range.chardata_for_range = chars[i].data();
      ranges.push_back(range);
    }
    const int packed = stbtt_PackFontRanges(&pack, f.data.data(), 0, ranges.data(),
                                            static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (!packed) continue;  // glyphs were left out: try a larger atlas

    glyphs_.clear();
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
      for (int c = 0; c < ranges[i].num_chars; ++c) {
        const char32_t codepoint = kRanges[i].first + static_cast<char32_t>(c);
        // Without this test a missing character would get the font's placeholder glyph instead of
        // a null from FindGlyph. The space is kept in any case.
        if (codepoint != ' ' && stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint)) == 0)
          continue;
        float x = 0.0f, y = 0.0f;
        stbtt_aligned_quad q;
        // The pen starts at 0, so x afterwards is the advance: 24 pixels become 24 / 48 = 0.5 em.
        // The last argument, 0, keeps fractional positions.
        stbtt_GetPackedQuad(chars[i].data(), size, size, c, &x, &y, &q, 0);
        Glyph g;
        g.codepoint = codepoint;
        g.advance = x / kBakeEm;
        // stb counts y downwards from the baseline and rows from the top of the atlas.
        g.quad = Rect::MinMaxRect(q.x0 / kBakeEm, -q.y1 / kBakeEm, q.x1 / kBakeEm,
                                  -q.y0 / kBakeEm);
        g.uv = Rect::MinMaxRect(q.s0, 1.0f - q.t1, q.s1, 1.0f - q.t0);
        glyphs_.emplace(codepoint, g);
      }
    }
    std::vector<Color32> pixels(coverage.size());
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        pixels[static_cast<std::size_t>(y) * size + x] =
            Color32(255, 255, 255, coverage[static_cast<std::size_t>(size - 1 - y) * size + x]);
    atlas_ = Texture2D::Create(size, size);
    atlas_->SetPixels32(std::move(pixels));
    atlas_->set_name(name_ + " atlas");
    atlas_->set_wrapMode(TextureWrapMode::Clamp);
    return;
  }
  Log::Error(fmt::format("{}: the glyph atlas could not be baked; its text is not drawn", name_));
  // A transparent pixel keeps atlas() non-null, while glyphs_ stays empty and FindGlyph returns
  // null.
  atlas_ = Texture2D::Create(1, 1, Color32(255, 255, 255, 0));
}

const Glyph* Font::FindGlyph(char32_t codepoint) const {
  Bake();
  auto it = glyphs_.find(codepoint);
  // The pointer stays valid for the font's life, since the map does not change after the bake.
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                          static_cast<int>(right))) *
         impl_->emScale;
}

const std::shared_ptr<Texture2D>& Font::atlas() const {
  Bake();
  return atlas_;
}

}  // namespace engine
