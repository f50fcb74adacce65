#pragma once
// A TrueType or OpenType (CFF) font read with stb_truetype, and its glyph atlas.
//
// As an asset, "Default" is fonts/Default.otf or fonts/Default.ttf of the content folders (the
// build puts the game's font there as "Default" and DejaVu Sans as "Fallback").
//
// The atlas holds Basic Latin, Latin-1, general punctuation and the euro sign, baked once into
// a white texture whose alpha is the glyph's coverage, on the first call that needs it (or on
// the background workers, after BakeInBackground). Metrics are in ems: 1 is the font's size.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Glyph {
  char32_t codepoint = 0;
  float advance = 0.0f;  // ems to the next pen position
  Rect quad;             // ems, relative to the pen on the baseline, y up
  Rect uv;               // in the atlas
};

class Font {
 public:
  static constexpr const char* kAssetKind = "Font";

  // Reads the file; null with `error` set (naming the file) when it is not a font stb_truetype
  // reads inside its bytes: a damaged file is refused here, never handed to the library.
  static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
  static std::shared_ptr<Font> FromData(std::vector<unsigned char> data, std::string name,
                                        std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }

  // Ems above the baseline (positive) and below it (negative), and the gap between lines.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  // From one baseline to the next.
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  // The glyph of a code point in the atlas; null for one the atlas does not hold.
  const Glyph* FindGlyph(char32_t codepoint) const;
  // Ems to add between the two glyphs (the font's kerning table).
  float Kerning(char32_t left, char32_t right) const;
  const std::shared_ptr<Texture2D>& atlas() const;
  // Bakes the atlas on the background workers now, so that the first text drawn finds it ready
  // (drawing backends ask for it as the font loads).
  void BakeInBackground() const;

 private:
  Font();
  bool Init(std::string& error);
  void Bake() const;
  void GuardedBake() const;
  void BakeAtlas() const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  float ascent_ = 0.8f;
  float descent_ = -0.2f;
  float lineGap_ = 0.0f;
  mutable bool baked_ = false;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
  mutable std::shared_ptr<Texture2D> atlas_;
};

}  // namespace engine
