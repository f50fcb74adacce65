#pragma once
// Text in a UI rectangle, as the reference engine's Text: the rich-text tags of RichText when
// supportRichText is on, '\n' line breaks, word wrap at the rect's width, lines aligned and the
// block placed in the rect by alignment (UpperLeft .. LowerRight).
//
// Units: one em is fontSize canvas units (with the default canvas, fontSize pixels); lines are
// the font's line height times lineSpacing apart. fontStyle applies to the whole text, on top of
// <b> and <i> tags. The font defaults to "Default", then "Fallback"; its atlas is the texture,
// so every glyph of one Text is drawn in one batch.
//
//   horizontalOverflow  Wrap: lines break at the rect's width (between words; a word wider than
//                       the rect breaks between characters). Overflow: only at '\n'.
//   verticalOverflow    Truncate: only the lines that fit whole in the rect's height show (none
//                       when the rect is lower than one line). Overflow: every line shows,
//                       beyond the rect if need be.
//   resizeTextForBestFit  the largest whole size from resizeTextMinSize to resizeTextMaxSize at
//                       which the whole text fits the rect (fontSize is then only the layout's
//                       preferred size); the smallest when none fits.
//
// As a layout element: preferredWidth is the width of the text unwrapped, preferredHeight its
// height wrapped at the rect's current width (so a layout pass that sets widths first gets the
// height that goes with them); both at fontSize. Min sizes 0, flexible sizes not set.
// Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/EnumInfo.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// Values as in the reference engine.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
BM_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
BM_ENUM(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
BM_ENUM(VerticalWrapMode, Truncate, Overflow)

class Text : public Graphic, public ILayoutElement {
  BM_COMPONENT(Text, Graphic)

 public:
  // UTF-8; default empty.
  const std::string& text() const { return text_; }
  void set_text(const std::string& text) { text_ = text; }
  // The font shown: the one set, else "Default", else "Fallback"; null when there is none
  // (logged once), and the text then draws nothing.
  const Asset<Font>& font() const;
  void set_font(const Asset<Font>& font);
  // Canvas units per em; default 14, at least 0.
  int fontSize() const { return fontSize_; }
  void set_fontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle style) { fontStyle_ = style; }
  // Default 1.
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float spacing) { lineSpacing_ = spacing; }
  // Default true.
  bool supportRichText() const { return supportRichText_; }
  void set_supportRichText(bool rich) { supportRichText_ = rich; }
  // Default UpperLeft.
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor alignment) { alignment_ = alignment; }
  // Default Wrap.
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void set_horizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
  // Default Truncate.
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void set_verticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }
  // Default false, 10 and 40.
  bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
  void set_resizeTextForBestFit(bool fit) { resizeTextForBestFit_ = fit; }
  int resizeTextMinSize() const { return resizeTextMinSize_; }
  void set_resizeTextMinSize(int size) { resizeTextMinSize_ = size < 0 ? 0 : size; }
  int resizeTextMaxSize() const { return resizeTextMaxSize_; }
  void set_resizeTextMaxSize(int size) { resizeTextMaxSize_ = size < 0 ? 0 : size; }

  // The text as it shows now in the object's local space (the rect's, pivot at the origin):
  // glyph boxes, the block's box and its number of lines. Worked out again when the text, its
  // settings, its colour or its rect changed.
  const TextLayoutResult& layout() const;
  // The size the layout used: fontSize, or the best fit's.
  int fontSizeUsedForBestFit() const;
  // Canvas units the pen moves along a line over `text` (UTF-8), in this Text's font, the size
  // the layout used, fontStyle and rich-text setting: where an editing caret after `text` sits
  // from the line's start. Unlike the widths of layout(), which leave trailing spaces out so
  // that aligned lines meet on ink, every space counts. A line break starts the pen again.
  // 0 without a font.
  float MeasureAdvance(std::string_view text) const;

  const Texture* mainTexture() const override;
  Rect drawnRect() const override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) const override;

 private:
  // Everything a layout depends on; a cache is kept while this stays the same.
  struct Key {
    std::string text;
    const Font* font = nullptr;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool rich = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color;
    Rect rect;
    bool wrap = true;
    bool truncate = true;
    bool bestFit = false;
    int minSize = 0;
    int maxSize = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Cache {
    bool valid = false;
    Key key;
    TextLayoutResult result;
    int sizeUsed = 0;
  };

  Key KeyFor(const Rect& rect, bool wrap, bool truncate, bool bestFit) const;
  const Cache& Laid(Cache& cache, const Key& key) const;

  std::string text_;
  mutable Asset<Font> font_;
  mutable bool fontLooked_ = false;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1.0f;
  bool supportRichText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit_ = false;
  int resizeTextMinSize_ = 10;
  int resizeTextMaxSize_ = 40;

  mutable Cache drawn_;
  mutable Cache preferredWidth_;
  mutable Cache preferredHeight_;
};

}  // namespace engine
