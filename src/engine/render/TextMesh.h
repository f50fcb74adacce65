#pragma once
// Text drawn in the world at its object, in the xy plane: rich-text tags (see RichText) when
// richText is on, '\n' line breaks, lines aligned against each other by alignment and the block
// placed against the object by anchor. One em is fontSize * characterSize / 10 world units
// (fontSize 0 means 13), before the object's scale. The font defaults to "Default", then
// "Fallback"; its atlas is the texture. Its default material is "Text".

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace engine {

class TextMesh final : public Renderer {
  BM_COMPONENT(TextMesh, Renderer)

 public:
  const std::string& text() const { return text_; }
  void set_text(const std::string& text);
  // The font shown: the one set, else "Default", else "Fallback"; null when there is none.
  const Asset<Font>& font() const;
  void set_font(const Asset<Font>& font);
  int fontSize() const { return fontSize_; }
  void set_fontSize(int size);
  float characterSize() const { return characterSize_; }
  void set_characterSize(float size);
  TextAnchor anchor() const { return anchor_; }
  void set_anchor(TextAnchor anchor);
  TextAlignment alignment() const { return alignment_; }
  void set_alignment(TextAlignment alignment);
  const Color& color() const { return color_; }
  void set_color(const Color& color);
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float spacing);
  bool richText() const { return richText_; }
  void set_richText(bool rich);

  // The laid-out text, in local units (em-scaled, before the transform).
  const TextLayoutResult& layout() const;

  Bounds bounds() const override;

 protected:
  void AppendGeometry(DrawList& list, const Material& material) const override;
  const char* defaultMaterialName() const override { return "Text"; }

 private:
  float EmSize() const;
  void Invalidate() { dirty_ = true; }

  std::string text_ = "Hello World";
  mutable Asset<Font> font_;
  mutable bool fontLooked_ = false;
  int fontSize_ = 0;
  float characterSize_ = 1.0f;
  TextAnchor anchor_ = TextAnchor::UpperLeft;
  TextAlignment alignment_ = TextAlignment::Left;
  Color color_ = Color::white;
  float lineSpacing_ = 1.0f;
  bool richText_ = true;
  mutable bool dirty_ = true;
  mutable TextLayoutResult layout_;
};

}  // namespace engine
