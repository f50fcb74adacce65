#include "engine/render/Font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/Background.h"
#include "engine/core/Log.h"
#include "engine/render/FontFileCheck.h"

// The font library is compiled here, its functions private to this file, so that its checks
// end the operation at hand instead of the program: a failed one throws, and what the library
// had allocated for the operation is freed. The file check makes them rare; they are the last
// line behind it.
namespace engine::font_library {

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Failed(const char* what) {
  throw Fault(what);
}

// The allocations of the operation under way on this thread: a font's atlas may bake on a
// background worker while the main thread reads another font.
inline std::unordered_set<void*>*& Live() {
  static thread_local std::unordered_set<void*>* live = nullptr;
  return live;
}
inline void* Allocate(std::size_t size) {
  void* p = std::malloc(size);
  if (p && Live()) Live()->insert(p);
  return p;
}
inline void Release(void* p) {
  if (p && Live()) Live()->erase(p);
  std::free(p);
}

// Runs one call into the library; a failed check inside frees its allocations and rethrows.
template <class F>
auto Guarded(F&& call) {
  std::unordered_set<void*> live;
  std::unordered_set<void*>* outer = Live();
  Live() = &live;
  try {
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      Live() = outer;
    } else {
      auto result = call();
      Live() = outer;
      return result;
    }
  } catch (...) {
    for (void* p : live) std::free(p);
    Live() = outer;
    throw;
  }
}

}  // namespace engine::font_library

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STBTT_assert(x) ((x) ? (void)0 : ::engine::font_library::Failed(#x))
#define STBTT_malloc(x, u) ((void)(u), ::engine::font_library::Allocate(x))
#define STBTT_free(x, u) ((void)(u), ::engine::font_library::Release(x))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Pixels per em in the atlas: large enough for text that fills a quarter of a 1080p screen
// with bilinear filtering, small enough for the atlas to stay at 1024 x 1024.
constexpr float kBakeEm = 48.0f;

struct Range {
  char32_t first;
  char32_t last;
};
constexpr Range kRanges[] = {{0x20, 0x7E},     {0xA0, 0xFF},     {0x2010, 0x2027},
                             {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2122, 0x2122}};

std::vector<char32_t> AtlasCodepoints() {
  std::vector<char32_t> codepoints;
  for (const Range& r : kRanges)
    for (char32_t c = r.first; c <= r.last; ++c) codepoints.push_back(c);
  return codepoints;
}

}  // namespace

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1.0f;                          // font units to ems
  std::unordered_map<char32_t, int> glyphIndex;  // of the atlas's code points; 0: none
  Background::Job<bool> baking;  // valid once BakeInBackground has handed the atlas over
  std::string bakeError;         // what went wrong, for the main thread to log
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// A bake under way reads the font's data: it ends first.
Font::~Font() {
  if (impl_->baking.valid()) impl_->baking.get();
}

void Font::BakeInBackground() const {
  if (baked_ || impl_->baking.valid()) return;
  impl_->baking = Background::Run([this] {
    GuardedBake();
    return true;
  });
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // A folder opens as a file does, and its first read throws.
  std::ifstream in;
  if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be opened", file.string());
    return nullptr;
  }
  std::vector<unsigned char> data;
  try {
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    error = fmt::format("{}: cannot be read", file.string());
    return nullptr;
  }
  return FromData(std::move(data), file.string(), error);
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
  const std::vector<char32_t> codepoints = AtlasCodepoints();
  const detail::FontFileCheck::Result check = detail::FontFileCheck::Check(f.data, codepoints);
  if (!check.problem.empty()) {
    error = fmt::format("{}: not a font that can be read ({})", name_, check.problem);
    return false;
  }
  try {
    font_library::Guarded([&] {
      if (!stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)))
        throw font_library::Fault("the library does not take it");
      // Every outline the atlas draws, read once now, so that a broken one is found while the
      // font is loaded rather than when the first text is drawn.
      for (std::size_t i = 0; i < codepoints.size(); ++i) {
        f.glyphIndex.emplace(codepoints[i], check.glyphs[i]);
        stbtt_vertex* shape = nullptr;
        stbtt_GetGlyphShape(&f.info, check.glyphs[i], &shape);
        stbtt_FreeShape(&f.info, shape);
        // The rasterizer sizes its scanlines from the box alone: one turned inside out would
        // have it clear a negative number of bytes.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBox(&f.info, check.glyphs[i], &x0, &y0, &x1, &y1);
        if (x1 < x0 || y1 < y0)
          throw font_library::Fault(
              fmt::format("glyph {} has a box turned inside out", check.glyphs[i]));
      }
    });
  } catch (const font_library::Fault& e) {
    error = fmt::format("{}: not a font that can be read ({})", name_, e.what());
    return false;
  }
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
  baked_ = true;
  if (impl_->baking.valid())
    impl_->baking.get();
  else
    GuardedBake();
  if (!impl_->bakeError.empty()) Log::Error(impl_->bakeError);
  if (!atlas_) atlas_ = Texture2D::Create(1, 1, Color32(255, 255, 255, 0));
}

// Touches only this font and logs nothing: it may run on a background worker.
void Font::GuardedBake() const {
  try {
    font_library::Guarded([&] { BakeAtlas(); });
  } catch (const font_library::Fault& e) {
    glyphs_.clear();
    atlas_ = nullptr;
    impl_->bakeError = fmt::format(
        "{}: the glyph atlas could not be baked ({}); its text is not drawn", name_, e.what());
  }
}

void Font::BakeAtlas() const {
  Impl& f = *impl_;
  for (int size = 1024; size <= 4096; size *= 2) {
    std::vector<unsigned char> coverage(static_cast<std::size_t>(size) * size);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), size, size, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pack, 2, 1);
    std::vector<std::vector<stbtt_packedchar>> chars;
    std::vector<stbtt_pack_range> ranges;
    for (const Range& r : kRanges) chars.emplace_back(r.last - r.first + 1);
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
      stbtt_pack_range range{};
      range.font_size = STBTT_POINT_SIZE(kBakeEm);
      range.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
      range.num_chars = static_cast<int>(chars[i].size());
      range.chardata_for_range = chars[i].data();
      ranges.push_back(range);
    }
    // One range at a time: within one call the library remembers where it drew the missing
    // glyph as an index into the range it was in, and copies from that index in the ranges
    // after it, past their ends when they are shorter.
    bool packed = true;
    for (stbtt_pack_range& range : ranges)
      packed = stbtt_PackFontRanges(&pack, f.data.data(), 0, &range, 1) != 0 && packed;
    stbtt_PackEnd(&pack);
    if (!packed) continue;  // glyphs were left out: try a larger atlas

    glyphs_.clear();
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
      for (int c = 0; c < ranges[i].num_chars; ++c) {
        const char32_t codepoint = kRanges[i].first + static_cast<char32_t>(c);
        if (codepoint != ' ' && f.glyphIndex.at(codepoint) == 0) continue;
        float x = 0.0f, y = 0.0f;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(chars[i].data(), size, size, c, &x, &y, &q, 0);
        Glyph g;
        g.codepoint = codepoint;
        g.advance = x / kBakeEm;
        // stb counts y downwards from the baseline and rows from the top of the atlas.
        g.quad = Rect::MinMaxRect(q.x0 / kBakeEm, -q.y1 / kBakeEm, q.x1 / kBakeEm, -q.y0 / kBakeEm);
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
  impl_->bakeError =
      fmt::format("{}: the glyph atlas could not be baked; its text is not drawn", name_);
}

const Glyph* Font::FindGlyph(char32_t codepoint) const {
  Bake();
  auto it = glyphs_.find(codepoint);
  // The pointer stays valid for the font's life, since the map does not change after the bake.
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
  // Only the atlas's glyphs were checked, and only they are drawn.
  const auto a = impl_->glyphIndex.find(left);
  const auto b = impl_->glyphIndex.find(right);
  if (a == impl_->glyphIndex.end() || b == impl_->glyphIndex.end()) return 0.0f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a->second, b->second)) *
         impl_->emScale;
}

const std::shared_ptr<Texture2D>& Font::atlas() const {
  Bake();
  return atlas_;
}

}  // namespace engine
