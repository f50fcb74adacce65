/*
 * Lays out a string in its rect and turns the glyphs into quads, working lazily. Setters only
 * store; each query gathers the current settings into a Key, and Laid rebuilds when that differs
 * from the key in the cache. Drawing, preferred width and preferred height have a cache each, so
 * measuring for a layout pass does not discard the drawn result. MeasureAdvance instead walks the
 * code points itself, taking only the size from the drawn layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RichText.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float kItalicSlant = 0.2f;   // of the glyph's height
constexpr float kBoldOffset = 0.035f;  // ems

// Whole lines that fit in `height`: 0 when not even the first does, -1 for no limit.
int LinesThatFit(const Font& font, float size, float lineSpacing, float height) {
  // Rounding in the rect's arithmetic must not cost a line that fits exactly.
  const float slack = 1e-3f * std::max(1.0f, size);
  const float first = (font.ascent() - font.descent()) * size;
  if (height + slack < first) return 0;
  const float step = font.lineHeight() * size * lineSpacing;
  // Lines that do not advance downwards cannot run out of height, and a zero step would divide by
  // zero.
  if (step <= 0.0f) return -1;
  // With a first line of 20, a step of 24 and a height of 70, 50 / 24 gives 2 further lines, 3 in
  // all.
  return 1 + static_cast<int>(std::floor((height - first + slack) / step));
}

// The pen's rules of TextLayout::Build, which keeps them to itself: a missing glyph shows as '?',
// a tab as four spaces, bold widens every advance.
constexpr float kBoldExtra = 0.05f;  // ems
constexpr int kTabSpaces = 4;

// One code point from `s` at `i`, moving `i` past it; a broken sequence gives U+FFFD for its
// first byte, as the layout decodes.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
  // The caller keeps i below s.size().
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // Number of continuation bytes the lead byte announces, or -1 when it cannot start a sequence.
  const int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
  // Keeps the lead byte's payload bits; each continuation byte adds six. C3 A9 gives 3, then (3 <<
  // 6) | 0x29 = 0xE9.
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  // The last announced byte must still lie inside the string.
  bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
  for (int k = 1; ok && k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((cc >> 6) != 0x2) ok = false;
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  return ok ? cp : 0xFFFD;
}

Vector2 OriginIn(const Rect& r, TextAnchor alignment) {
  const int a = static_cast<int>(alignment);
  // The anchors run in rows of three from the top left: 5 is column 2, row 1, so the right edge at
  // middle height.
  const int column = a % 3, row = a / 3;
  return {column == 0   ? r.xMin()
          : column == 1 ? r.center().x
                        : r.xMax(),
          row == 0   ? r.yMax()
          : row == 1 ? r.center().y
                     : r.yMin()};
}

}  // namespace

// Goes through the setters, so a negative size read from a scene is stored as 0.
void Text::Reflect(TypeBuilder<Text>& t) {
  t.Property("text", &Text::text, &Text::set_text)
      .Property("font", &Text::font, &Text::set_font)
      .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
      .Property("fontStyle", &Text::fontStyle, &Text::set_fontStyle)
      .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
      .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
      .Property("alignment", &Text::alignment, &Text::set_alignment)
      .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow)
      .Property("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow)
      .Property("resizeTextForBestFit", &Text::resizeTextForBestFit,
                &Text::set_resizeTextForBestFit)
      .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::set_resizeTextMinSize)
      .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::set_resizeTextMaxSize);
}

const Asset<Font>& Text::font() const {
  if (!font_ && !fontLooked_) {
    // Set before the lookup, so a missing default is searched for and logged once, not on every
    // call.
    fontLooked_ = true;
    std::string error;
    font_ = DefaultFont(error);
    if (!font_) Log::Error(fmt::format("Text on '{}' has no font: {}", name(), error), this);
  }
  return font_;
}

void Text::set_font(const Asset<Font>& font) {
  font_ = font;
  // After a null font is set, the next font() looks for the default again.
  fontLooked_ = false;
}

Text::Key Text::KeyFor(const Rect& rect, bool wrap, bool truncate, bool bestFit) const {
  Key key;
  key.text = text_;
  key.font = font().get();
  key.size = fontSize_;
  key.style = fontStyle_;
  key.lineSpacing = lineSpacing_;
  key.rich = supportRichText_;
  key.alignment = alignment_;
  key.color = color();
  key.rect = rect;
  key.wrap = wrap;
  key.truncate = truncate;
  key.bestFit = bestFit;
  // Left at 0 without best fit, so changing the limits then causes no rebuild.
  key.minSize = bestFit ? resizeTextMinSize_ : 0;
  key.maxSize = bestFit ? resizeTextMaxSize_ : 0;
  return key;
}

// The returned reference is to the cache passed in, so its contents change at the next rebuild of
// that cache.
const Text::Cache& Text::Laid(Cache& cache, const Key& key) const {
  if (cache.valid && cache.key == key) return cache;
  cache.valid = true;
  cache.key = key;
  cache.result = {};
  cache.sizeUsed = key.size;
  // The empty result is cached as well; a font that turns up later changes the key and so forces a
  // new layout.
  if (!key.font) return cache;
  const Font& f = *key.font;

  std::vector<TextRun> runs = RichText::Parse(key.text, key.color, key.rich);
  const bool bold = key.style == FontStyle::Bold || key.style == FontStyle::BoldAndItalic;
  const bool italic = key.style == FontStyle::Italic || key.style == FontStyle::BoldAndItalic;
  // The component's style adds to the tags and cannot take away what a tag set.
  for (TextRun& run : runs) {
    run.bold = run.bold || bold;
    run.italic = run.italic || italic;
  }
  const Rect& r = key.rect;
  const Vector2 origin = OriginIn(r, key.alignment);
  // Builds around (0, 0), then shifts glyphs and bounds to the anchor point in the rect.
  auto build = [&](int size, bool truncate) {
    TextLayoutResult laid;
    laid.bounds = Rect(origin, Vector2::zero);
    TextLayoutSettings s;
    s.size = static_cast<float>(size);
    s.anchor = key.alignment;
    s.alignment = static_cast<TextAlignment>(static_cast<int>(key.alignment) % 3);
    s.lineSpacing = key.lineSpacing;
    // A rect of no width still wraps (a glyph to a line) rather than not at all.
    s.wrapWidth = key.wrap ? std::max(r.width, 1e-4f) : 0.0f;
    if (truncate) {
      const int lines = LinesThatFit(f, s.size, key.lineSpacing, r.height);
      // Not even one line fits: no glyphs, and an empty box at the anchor point.
      if (lines == 0) return laid;
      s.maxLines = lines;
    }
    laid = TextLayout::Build(f, runs, s);
    for (LaidGlyph& g : laid.glyphs) g.rect.SetPosition(g.rect.position() + origin);
    laid.bounds.SetPosition(laid.bounds.position() + origin);
    return laid;
  };

  int size = key.size;
  if (key.bestFit) {
    const float slack = 1e-3f;
    auto fits = [&](int candidate) {
      // Built without truncation, since cutting lines would make an oversized text seem to fit.
      const TextLayoutResult laid = build(candidate, false);
      return laid.bounds.height <= r.height + slack && laid.bounds.width <= r.width + slack;
    };
    // A minimum above the maximum collapses to the maximum: 50 and 40 try only 40.
    int lo = std::min(key.minSize, key.maxSize), hi = key.maxSize;
    if (fits(lo)) {
      // Binary search in which lo is known to fit. It takes for granted that sizes above a failing
      // one fail too.
      while (lo < hi) {
        // Rounded up so that the loop ends: with lo 10 and hi 11, mid is 11, whereas rounding down
        // would give 10 and leave lo where it was.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
          lo = mid;
        else
          hi = mid - 1;
      }
    }
    size = lo;
  }
  cache.sizeUsed = size;
  // Truncation applies only now, as even the smallest size may overflow.
  cache.result = build(size, key.truncate);
  return cache;
}

const TextLayoutResult& Text::layout() const {
  const Key key = KeyFor(rectTransform().rect(), horizontalOverflow_ == HorizontalWrapMode::Wrap,
                         verticalOverflow_ == VerticalWrapMode::Truncate, resizeTextForBestFit_);
  return Laid(drawn_, key).result;
}

int Text::fontSizeUsedForBestFit() const {
  // Called for its effect on drawn_, whose sizeUsed may otherwise be out of date.
  layout();
  return drawn_.sizeUsed;
}

float Text::MeasureAdvance(std::string_view text) const {
  const Asset<Font>& f = font();
  if (!f) return 0.0f;
  const Font& font = *f;
  const bool styleBold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
  const Glyph* fallback = font.FindGlyph('?');
  const Glyph* space = font.FindGlyph(' ');
  float pen = 0.0f;
  // Lives outside the loop over runs, so kerning also applies across a tag boundary.
  char32_t previous = 0;
  for (const TextRun& run : RichText::Parse(text, color(), supportRichText_)) {
    const bool bold = run.bold || styleBold;
    for (std::size_t i = 0; i < run.text.size();) {
      const char32_t cp = NextCodePoint(run.text, i);
      // The result is thus the advance on the last line of the text, with no kerning across the
      // break.
      if (cp == '\n' || cp == '\r') {
        pen = 0.0f;
        previous = 0;
        continue;
      }
      const Glyph* g = cp == '\t' ? space : font.FindGlyph(cp);
      if (!g) g = fallback;
      float advance = g ? g->advance : 0.0f;
      if (cp == '\t') advance *= kTabSpaces;
      if (bold) advance += kBoldExtra;
      if (previous != 0) pen += font.Kerning(previous, cp);
      pen += advance;
      previous = cp;
    }
  }
  // The pen runs in ems until here: two bold glyphs of 0.5 without kerning make 1.1, which is 22
  // at size 20. The size is the one found for this Text's own string, not for the argument.
  return pen * static_cast<float>(fontSizeUsedForBestFit());
}

float Text::preferredWidth() const {
  // Unwrapped, placed from the origin: neither the rect nor the colour matters.
  Key key = KeyFor({}, false, false, false);
  key.alignment = TextAnchor::UpperLeft;
  key.color = Color::white;
  return Laid(preferredWidth_, key).result.bounds.width;
}

float Text::preferredHeight() const {
  // Only the width enters the key, so a change of height keeps the cache; with truncation off, the
  // zero height cuts no lines.
  Key key = KeyFor(Rect(0.0f, 0.0f, rectTransform().rect().width, 0.0f),
                   horizontalOverflow_ == HorizontalWrapMode::Wrap, false, false);
  key.alignment = TextAnchor::UpperLeft;
  key.color = Color::white;
  return Laid(preferredHeight_, key).result.bounds.height;
}

const Texture* Text::mainTexture() const {
  const Asset<Font>& f = font();
  return f ? f->atlas().get() : nullptr;
}

Rect Text::drawnRect() const {
  const Rect r = rectTransform().rect();
  // Joined with the rect because overflowing text can reach beyond it.
  const Rect b = layout().bounds;
  return Rect::MinMaxRect(std::min(r.xMin(), b.xMin()), std::min(r.yMin(), b.yMin()),
                          std::max(r.xMax(), b.xMax()), std::max(r.yMax(), b.yMax()));
}

void Text::OnPopulateMesh(VertexHelper& vh) const {
  // Must come before drawn_.sizeUsed is read, as it refreshes both.
  const TextLayoutResult& laid = layout();
  const float em = static_cast<float>(drawn_.sizeUsed);
  for (const LaidGlyph& g : laid.glyphs) {
    // Slanted about the glyph's middle, so italics stay in their place.
    const float lean = g.italic ? g.rect.height * kItalicSlant * 0.5f : 0.0f;
    // Bold is drawn as two copies, the second 0.035 em to the right: 0.7 units at size 20.
    const int copies = g.bold ? 2 : 1;
    for (int k = 0; k < copies; ++k) {
      const float dx = static_cast<float>(k) * kBoldOffset * em;
      const float x0 = g.rect.xMin() + dx, x1 = g.rect.xMax() + dx;
      const float y0 = g.rect.yMin(), y1 = g.rect.yMax();
      // Corners run bottom left, top left, top right, bottom right. A slanted glyph 20 high has a
      // lean of 2, its bottom moving left and its top right.
      vh.AddUIVertexQuad({{{x0 - lean, y0, 0.0f}, g.color, {g.uv.xMin(), g.uv.yMin()}},
                          {{x0 + lean, y1, 0.0f}, g.color, {g.uv.xMin(), g.uv.yMax()}},
                          {{x1 + lean, y1, 0.0f}, g.color, {g.uv.xMax(), g.uv.yMax()}},
                          {{x1 - lean, y0, 0.0f}, g.color, {g.uv.xMax(), g.uv.yMin()}}});
    }
  }
}

}  // namespace engine
