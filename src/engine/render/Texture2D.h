#pragma once
// An image: RGBA pixels with 8 bits per channel, kept on the CPU side and uploaded by the
// drawing backend on first use (and again after Apply()).
//
// As an asset, "burger" is the file art/burger.png of the content folders (hand-made first,
// then the build's generated art). A missing or unreadable file is logged with its name and
// the asset falls back to a plain white texture (the names "particle" and "liquid_pattern" to
// textures made in code), so that play goes on. Main thread only.
//
// A texture read from a file knows its size at once and its pixels when something first asks
// for them. With decodeAhead on (a backend that draws sets it) the background workers start
// decoding as the file is read, so a scene's images decode while the scene loads and are ready
// for its first frame; without it (headless runs) no image is decoded unless its pixels are read.
// Pixels that turn out not to decode are logged once, and the texture stays plain white at its
// size.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Statics.h"
#include "engine/render/Texture.h"

namespace engine {

class Texture2D final : public Texture {
  struct Private {};

 public:
  static constexpr const char* kAssetKind = "Texture2D";

  Texture2D(Private, int width, int height, Color32 fill);
  // Of the given size, its pixels still to be decoded.
  Texture2D(Private, int width, int height);

  // Whether textures read from files start decoding on the background workers at once.
  static inline Static<bool> decodeAhead{false};

  // A new texture of the size (at least 1 x 1), every pixel `fill`.
  static std::shared_ptr<Texture2D> Create(int width, int height,
                                           Color32 fill = Color32(255, 255, 255, 255));
  // Reads a PNG file; null with `error` set (naming the file and what is wrong) when it cannot
  // be opened, is no PNG image, has chunks that run past its end or claims a size past kMaxSide.
  static std::shared_ptr<Texture2D> Load(const std::filesystem::path& file, std::string& error);
  // The largest width or height of a picture read from a file.
  static constexpr int kMaxSide = 8192;
  // Decodes a PNG image from memory, at once, after the same checks; `shownName` names it in
  // `error`.
  static std::shared_ptr<Texture2D> Decode(const void* data, std::size_t size,
                                           const std::string& shownName, std::string& error);
  // Made in code: 4 x 4 plain white.
  static std::shared_ptr<Texture2D> MakeWhite();
  // Made in code: a white disc whose alpha falls off smoothly from the centre to the rim.
  static std::shared_ptr<Texture2D> MakeSoftDisc(int size = 64);

  // x from the left, y from the bottom, like texture coordinates. Outside the image: clamped.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
  // Outside the image: ignored. Call Apply() for the change to reach the screen.
  void SetPixel(int x, int y, Color32 color);
  // Rows from the bottom; width() * height() entries.
  const std::vector<Color32>& pixels32() const {
    Decoded();
    return pixels_;
  }
  // `pixels` must hold width() * height() entries (otherwise ignored, returning false).
  bool SetPixels32(std::vector<Color32> pixels);
  // Changes the size; the pixels become `fill`.
  void Reinitialize(int width, int height, Color32 fill = Color32(0, 0, 0, 0));
  // Marks the pixels for upload before the next draw.
  void Apply() { Touch(); }

 private:
  struct Undecoded;
  // Decodes the file's pixels if they are still to come.
  void Decoded() const;

  mutable std::vector<Color32> pixels_;
  mutable std::shared_ptr<Undecoded> undecoded_;  // null once the pixels are here
};

}  // namespace engine
