#pragma once
// Lays out styled text with a font: line breaks, word wrap, line spacing, alignment of the
// lines against each other and an anchor that places the block against its origin. Shared by
// the text components (TextMesh, the UI's Text).

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Rect.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"

namespace engine {

// Where the origin sits on the block of text. Values as in the reference engine.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};
BM_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight)

// How lines of different widths line up with each other.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
BM_ENUM(TextAlignment, Left, Center, Right)

struct TextLayoutSettings {
  float size = 1.0f;  // units (world units, pixels: the caller's) per em
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  float lineSpacing = 1.0f;  // times the font's line height
  float wrapWidth = 0.0f;    // in units; 0 or less: lines break only at '\n'
  int maxLines = 0;          // lines after the first maxLines are dropped; 0 or less: none are
};

struct LaidGlyph {
  Rect rect;  // units, y up, from the origin
  Rect uv;    // in the font's atlas
  Color color;
  bool bold = false;
  bool italic = false;
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs;
  Rect bounds;  // the block: widest line by the lines' height, in units from the origin
  int lineCount = 0;
};

class TextLayout {
 public:
  // Code points the font's atlas lacks show as '?'. Bold adds a twentieth of an em to every
  // advance; the drawing side makes the strokes heavier and slants italics.
  static TextLayoutResult Build(const Font& font, const std::vector<TextRun>& runs,
                                const TextLayoutSettings& settings);
};

}  // namespace engine
