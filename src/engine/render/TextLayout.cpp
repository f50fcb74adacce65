/*
 * Turns styled runs into positioned glyph quads. Build decodes the runs into one flat list of
 * characters, splits that list into lines, measures them, places the block by its anchor and then
 * emits the glyphs. Distances stay in ems until the glyph rects and bounds are multiplied by
 * settings.size at the end. Wrapping, measuring and emitting must add up advances and kerning in
 * the same way, or lines would overrun the wrap width or miss their alignment.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kBoldExtra = 0.05f;  // ems
constexpr int kTabSpaces = 4;

// Carries the index of its run, so that breaks and kerning can work across run borders while the
// style is still found later.
struct Char {
  char32_t codepoint;
  std::size_t run;
};

// Decodes UTF-8; a broken sequence gives U+FFFD for each bad byte.
void Decode(const std::string& s, std::size_t run, std::vector<Char>& out) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes that the lead byte announces, or -1 if it cannot start a
    // sequence. For C3 A9, C3 gives 1 and the payload 3, and the loop below makes (3 << 6) | 0x29,
    // which is U+00E9.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back({0xFFFD, run});
      ++i;
      continue;
    }
    out.push_back({cp, run});
    i += static_cast<std::size_t>(extra) + 1;
  }
}

struct Line {
  std::size_t begin = 0;  // into the chars
  std::size_t end = 0;    // one past the last shown char
  float width = 0.0f;     // ems
};

}  // namespace

TextLayoutResult TextLayout::Build(const Font& font, const std::vector<TextRun>& runs,
                                   const TextLayoutSettings& settings) {
  TextLayoutResult result;
  const float size = settings.size;
  std::vector<Char> chars;
  for (std::size_t r = 0; r < runs.size(); ++r) Decode(runs[r].text, r, chars);

  const Glyph* fallback = font.FindGlyph('?');
  const Glyph* space = font.FindGlyph(' ');
  // May return null when the font lacks both the character and '?'. Such a character has no
  // advance of its own and draws nothing.
  auto glyphOf = [&](char32_t cp) -> const Glyph* {
    if (cp == '\t') return space;
    const Glyph* g = font.FindGlyph(cp);
    return g ? g : fallback;
  };
  // A tab is four space advances wide wherever it stands, not a jump to a tab stop. The bold extra
  // is added once, after that multiplication.
  auto advanceOf = [&](const Char& c) {
    const Glyph* g = glyphOf(c.codepoint);
    float a = g ? g->advance : 0.0f;
    if (c.codepoint == '\t') a *= kTabSpaces;
    if (runs[c.run].bold) a += kBoldExtra;
    return a;
  };
  // Kerning between a character and the one before it in the flat list. Callers skip it for the
  // first character of a line, whose predecessor sits on another line.
  auto kern = [&](std::size_t i) {
    return i > 0 ? font.Kerning(chars[i - 1].codepoint, chars[i].codepoint) : 0.0f;
  };

  // Lines: hard breaks at '\n', soft breaks at the last space that keeps a line inside the wrap
  // width (a word wider than the width breaks between characters).
  const float wrap = settings.wrapWidth > 0.0f && size > 0.0f ? settings.wrapWidth / size : 0.0f;
  std::vector<Line> lines;
  Line line;
  float pen = 0.0f;
  std::size_t lastSpace = SIZE_MAX;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t cp = chars[i].codepoint;
    if (cp == '\n' || cp == '\r') {
      line.end = i;
      lines.push_back(line);
      // "\r\n" is one break; the line ends before the '\r', which would otherwise show as '?'.
      if (cp == '\r' && i + 1 < chars.size() && chars[i + 1].codepoint == '\n') ++i;
      line = Line{i + 1, i + 1, 0.0f};
      pen = 0.0f;
      lastSpace = SIZE_MAX;
      continue;
    }
    const float step = advanceOf(chars[i]) + (i > line.begin ? kern(i) : 0.0f);
    // Spaces never trigger a break, so they may hang past the width. The test on line.begin keeps
    // at least one character on a line, without which a character wider than the width would break
    // forever.
    if (wrap > 0.0f && cp != ' ' && pen + step > wrap && i > line.begin) {
      const std::size_t breakAt = lastSpace != SIZE_MAX ? lastSpace : i;
      line.end = breakAt;
      lines.push_back(line);
      const std::size_t next = lastSpace != SIZE_MAX ? breakAt + 1 : breakAt;
      line = Line{next, next, 0.0f};
      lastSpace = SIZE_MAX;
      pen = 0.0f;
      // Measures again what moves to the new line. With advances of 1, no kerning and a wrap of 4,
      // "ab cd" overflows at 'd': the first line ends at the space, 'c' starts the next, and the
      // pen becomes 2 after 'd'.
      for (std::size_t k = next; k < i; ++k)
        pen += advanceOf(chars[k]) + (k > next ? kern(k) : 0.0f);
      pen += advanceOf(chars[i]) + (i > next ? kern(i) : 0.0f);
      continue;
    }
    if (cp == ' ') lastSpace = i;
    pen += step;
  }
  line.end = chars.size();
  // Pushed even when empty, so there is at least one line and lines.size() - 1 below cannot wrap
  // around.
  lines.push_back(line);
  if (settings.maxLines > 0 && lines.size() > static_cast<std::size_t>(settings.maxLines))
    lines.resize(static_cast<std::size_t>(settings.maxLines));

  // Widths without trailing spaces, so that centred and right-aligned lines line up on ink.
  for (Line& l : lines) {
    // Only the measured width is trimmed. l.end stays, as trailing blanks draw nothing when the
    // glyphs are emitted.
    std::size_t end = l.end;
    while (end > l.begin && (chars[end - 1].codepoint == ' ' || chars[end - 1].codepoint == '\t'))
      --end;
    float w = 0.0f;
    for (std::size_t k = l.begin; k < end; ++k) w += advanceOf(chars[k]) + (k > l.begin ? kern(k) : 0.0f);
    l.width = w;
  }

  float blockWidth = 0.0f;
  for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
  const float lineStep = font.lineHeight() * settings.lineSpacing;
  const float blockHeight =
      font.ascent() - font.descent() + static_cast<float>(lines.size() - 1) * lineStep;

  // Relies on the enum's order, three columns to a row. LowerCenter is 7, so column 1 and row 2:
  // the block is shifted left by half its width and raised by its full height, which puts its
  // bottom edge at the origin.
  const int anchor = static_cast<int>(settings.anchor);
  const int column = anchor % 3;  // 0 left, 1 centre, 2 right
  const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
  const float left = column == 0 ? 0.0f : column == 1 ? -blockWidth * 0.5f : -blockWidth;
  const float top = row == 0 ? 0.0f : row == 1 ? blockHeight * 0.5f : blockHeight;

  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& l = lines[n];
    // Alignment shares out the room inside the block, whose widest line has no slack. The anchor
    // has already placed the block itself through left and top.
    const float slack = blockWidth - l.width;
    float x = left + (settings.alignment == TextAlignment::Center  ? slack * 0.5f
                      : settings.alignment == TextAlignment::Right ? slack
                                                                   : 0.0f);
    const float baseline = top - font.ascent() - static_cast<float>(n) * lineStep;
    for (std::size_t k = l.begin; k < l.end; ++k) {
      if (k > l.begin) x += kern(k);
      const Char& c = chars[k];
      const Glyph* g = glyphOf(c.codepoint);
      const TextRun& run = runs[c.run];
      if (g && c.codepoint != ' ' && c.codepoint != '\t' && g->quad.width > 0.0f) {
        LaidGlyph laid;
        laid.rect = Rect((x + g->quad.x) * size, (baseline + g->quad.y) * size,
                         g->quad.width * size, g->quad.height * size);
        laid.uv = g->uv;
        laid.color = run.color;
        laid.bold = run.bold;
        laid.italic = run.italic;
        result.glyphs.push_back(laid);
      }
      x += advanceOf(c);
    }
  }
  result.bounds = Rect(left * size, (top - blockHeight) * size, blockWidth * size,
                       blockHeight * size);
  result.lineCount = static_cast<int>(lines.size());
  return result;
}

}  // namespace engine
