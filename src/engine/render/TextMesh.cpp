/*
 * Draws a string in the world through a layout that is cached until a property changes. Setters
 * mark the layout dirty, and layout() rebuilds it on the next request from the parsed rich text,
 * the font and the em size. bounds() and AppendGeometry both go through layout(), so either may
 * trigger the rebuild. The cache holds local units and leaves the transform out, so moving the
 * object needs no new layout.
 */
#include "engine/render/TextMesh.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderAssets.h"

namespace engine {
namespace {

constexpr int kDefaultFontSize = 13;
constexpr float kItalicSlant = 0.2f;      // of the glyph's height
// Less than the 0.05 em that the layout adds to a bold advance, so the shifted second copy stays
// within the room made for it.
constexpr float kBoldOffset = 0.035f;     // ems

}  // namespace

void TextMesh::Reflect(TypeBuilder<TextMesh>& t) {
  t.Property("text", &TextMesh::text, &TextMesh::set_text)
      .Property("font", &TextMesh::font, &TextMesh::set_font)
      .Property("fontSize", &TextMesh::fontSize, &TextMesh::set_fontSize)
      .Property("characterSize", &TextMesh::characterSize, &TextMesh::set_characterSize)
      .Property("anchor", &TextMesh::anchor, &TextMesh::set_anchor)
      .Property("alignment", &TextMesh::alignment, &TextMesh::set_alignment)
      .Property("color", &TextMesh::color, &TextMesh::set_color)
      .Property("lineSpacing", &TextMesh::lineSpacing, &TextMesh::set_lineSpacing)
      .Property("richText", &TextMesh::richText, &TextMesh::set_richText);
}

void TextMesh::set_text(const std::string& text) {
  // Setting the same text again, as code that runs every frame may do, keeps the cached layout.
  if (text == text_) return;
  text_ = text;
  Invalidate();
}

const Asset<Font>& TextMesh::font() const {
  // fontLooked_ limits the search for a default to one try, so a missing font is logged once and
  // not on every draw.
  if (!font_ && !fontLooked_) {
    fontLooked_ = true;
    std::string error;
    font_ = DefaultFont(error);
    if (!font_) Log::Error(fmt::format("TextMesh on '{}' has no font: {}", name(), error), this);
  }
  return font_;
}

void TextMesh::set_font(const Asset<Font>& font) {
  font_ = font;
  // Allows a new search, so setting a null font goes back to the default.
  fontLooked_ = false;
  Invalidate();
}

void TextMesh::set_fontSize(int size) {
  // Negative sizes become 0, which EmSize reads as the default size.
  fontSize_ = size < 0 ? 0 : size;
  Invalidate();
}

void TextMesh::set_characterSize(float size) {
  characterSize_ = size;
  Invalidate();
}

void TextMesh::set_anchor(TextAnchor anchor) {
  anchor_ = anchor;
  Invalidate();
}

void TextMesh::set_alignment(TextAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TextMesh::set_color(const Color& color) {
  if (color == color_) return;
  color_ = color;
  // Colour moves no glyph, but it is stored in the laid glyphs, so a change needs a rebuild too.
  Invalidate();
}

void TextMesh::set_lineSpacing(float spacing) {
  lineSpacing_ = spacing;
  Invalidate();
}

void TextMesh::set_richText(bool rich) {
  richText_ = rich;
  Invalidate();
}

float TextMesh::EmSize() const {
  // With fontSize 0 and characterSize 1 this is 13 * 1 * 0.1 = 1.3 units per em.
  return static_cast<float>(fontSize_ > 0 ? fontSize_ : kDefaultFontSize) * characterSize_ * 0.1f;
}

const TextLayoutResult& TextMesh::layout() const {
  if (dirty_) {
    dirty_ = false;
    layout_ = {};
    // Without a font the layout stays empty and clean, and it is not tried again until a setter
    // marks it dirty.
    if (const Asset<Font>& f = font()) {
      // wrapWidth and maxLines keep their defaults, so lines break only where the text has line
      // breaks and none are dropped.
      TextLayoutSettings settings;
      settings.size = EmSize();
      settings.anchor = anchor_;
      settings.alignment = alignment_;
      settings.lineSpacing = lineSpacing_;
      layout_ = TextLayout::Build(*f, RichText::Parse(text_, color_, richText_), settings);
    }
  }
  return layout_;
}

Bounds TextMesh::bounds() const {
  const Rect r = layout().bounds;
  const Matrix4x4& m = transform()->localToWorldMatrix();
  // All four corners are transformed because under a rotation any of them can be the extreme one.
  Bounds b(m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0.0f}), Vector3::zero);
  b.Encapsulate(m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0.0f}));
  b.Encapsulate(m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0.0f}));
  b.Encapsulate(m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0.0f}));
  return b;
}

void TextMesh::AppendGeometry(DrawList& list, const Material& material) const {
  const TextLayoutResult& laid = layout();
  // Must come before font() is dereferenced: glyphs exist only if a font was found.
  if (laid.glyphs.empty()) return;
  list.Use(material, font()->atlas().get());
  const Matrix4x4& m = transform()->localToWorldMatrix();
  const float em = EmSize();
  for (const LaidGlyph& g : laid.glyphs) {
    const Color32 c = g.color;
    // A glyph 1 unit high gets a slant of 0.2: its bottom edge moves 0.1 to the left and its top
    // edge 0.1 to the right.
    const float slant = g.italic ? g.rect.height * kItalicSlant : 0.0f;
    // Slanted about the baseline-ish middle of the glyph, so italics stay in their place.
    const float lean = slant * 0.5f;
    const int copies = g.bold ? 2 : 1;
    for (int k = 0; k < copies; ++k) {
      // The second bold copy is the same quad moved right, by 0.0455 units at an em of 1.3.
      const float dx = static_cast<float>(k) * kBoldOffset * em;
      const float x0 = g.rect.xMin() + dx, x1 = g.rect.xMax() + dx;
      const float y0 = g.rect.yMin(), y1 = g.rect.yMax();
      list.AddQuad(Vertex(m.MultiplyPoint3x4({x0 - lean, y0, 0.0f}), c, {g.uv.xMin(), g.uv.yMin()}),
                   Vertex(m.MultiplyPoint3x4({x1 - lean, y0, 0.0f}), c, {g.uv.xMax(), g.uv.yMin()}),
                   Vertex(m.MultiplyPoint3x4({x1 + lean, y1, 0.0f}), c, {g.uv.xMax(), g.uv.yMax()}),
                   Vertex(m.MultiplyPoint3x4({x0 + lean, y1, 0.0f}), c, {g.uv.xMin(), g.uv.yMax()}));
    }
  }
}

}  // namespace engine
