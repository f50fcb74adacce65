/*
 * Turns text with inline tags into runs of uniform style. Parse looks for each '<' and asks
 * ReadTag whether a known tag starts there. A recognised tag changes the style state, a stack of
 * colours and four nesting counters, and anything else goes out as text. All text passes through
 * one helper that joins it to the last run when the style is unchanged. StripTags reuses the same
 * walk and keeps only the text.
 */
#include "engine/render/RichText.h"

#include <optional>

namespace engine {
namespace {

struct Style {
  Color color;
  bool bold = false;
  bool italic = false;
  bool operator==(const Style&) const = default;
};

struct Tag {
  enum class Kind { Color, Bold, Italic, Size, Material, Quad } kind;
  bool closing = false;
  Color color;
  std::size_t length = 0;  // of the tag text, brackets included
};

// Takes off one pair of matching quotes. The size test keeps a lone quote character, which is its
// own front and back, from being cut as a pair.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Expects `at` to be the index of a '<'. The tag ends at the first '>' after it, even one inside
// quotes. For "<b>" at 0, close is 2, inner is "b" and length is 3. Nothing here checks whether a
// closing tag has an open partner; Parse does that.
std::optional<Tag> ReadTag(std::string_view text, std::size_t at) {
  const std::size_t close = text.find('>', at);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view inner = text.substr(at + 1, close - at - 1);
  Tag tag{};
  tag.length = close - at + 1;
  if (!inner.empty() && inner.front() == '/') {
    tag.closing = true;
    inner.remove_prefix(1);
  }
  std::string_view name = inner;
  std::string_view value;
  if (const auto eq = inner.find('='); eq != std::string_view::npos) {
    name = inner.substr(0, eq);
    value = Unquote(inner.substr(eq + 1));
  }
  // Comparing inner with name refuses "<b=>", whose value is empty but which still has an equals
  // sign.
  if (name == "b" && value.empty() && inner == name) {
    tag.kind = Tag::Kind::Bold;
  } else if (name == "i" && value.empty() && inner == name) {
    tag.kind = Tag::Kind::Italic;
  } else if (name == "color") {
    tag.kind = Tag::Kind::Color;
    if (!tag.closing && !TryParseHtmlString(value, tag.color)) return std::nullopt;
    if (tag.closing && inner != name) return std::nullopt;
  } else if (name == "size") {
    tag.kind = Tag::Kind::Size;
    if (!tag.closing && value.empty()) return std::nullopt;
  } else if (name == "material") {
    tag.kind = Tag::Kind::Material;
    if (!tag.closing && value.empty()) return std::nullopt;
  } else if (inner.starts_with("quad") && !tag.closing) {
    // Matched by prefix because attributes follow the word: in "quad size=20" the name cut at '='
    // is "quad size".
    tag.kind = Tag::Kind::Quad;
  } else {
    return std::nullopt;
  }
  return tag;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, const Color& baseColor,
                                     bool richText) {
  std::vector<TextRun> runs;
  Style base{baseColor, false, false};
  if (!richText) {
    if (!text.empty()) runs.push_back({std::string(text), baseColor, false, false});
    return runs;
  }
  // Colours need a stack, since closing one brings back the one outside it. The other kinds only
  // need a depth, so tags of different kinds may overlap without being properly nested.
  std::vector<Color> colors;
  int bold = 0, italic = 0, sizes = 0, materials = 0;
  auto current = [&] {
    Style s = base;
    if (!colors.empty()) s.color = colors.back();
    s.bold = bold > 0;
    s.italic = italic > 0;
    return s;
  };
  // Merging here is what keeps neighbouring runs different: "a<size=9>b</size>" gives the single
  // run "ab", as the dropped tag changes no style.
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    const Style s = current();
    if (!runs.empty()) {
      TextRun& last = runs.back();
      if (last.color == s.color && last.bold == s.bold && last.italic == s.italic) {
        last.text.append(piece);
        return;
      }
    }
    runs.push_back({std::string(piece), s.color, s.bold, s.italic});
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, open - i));
    const std::optional<Tag> tag = ReadTag(text, open);
    bool consumed = false;
    if (tag) {
      consumed = true;
      switch (tag->kind) {
        case Tag::Kind::Color:
          if (!tag->closing) {
            // The alpha is scaled by the base colour, not by the enclosing tag. With a base alpha
            // of 0.5, two nested opaque colours both come out at 0.5, not 0.5 and 0.25.
            colors.push_back(
                Color(tag->color.r, tag->color.g, tag->color.b, tag->color.a * baseColor.a));
          } else if (!colors.empty()) {
            colors.pop_back();
          } else {
            consumed = false;
          }
          break;
        case Tag::Kind::Bold:
          if (!tag->closing)
            ++bold;
          else if (bold > 0)
            --bold;
          else
            consumed = false;
          break;
        case Tag::Kind::Italic:
          if (!tag->closing)
            ++italic;
          else if (italic > 0)
            --italic;
          else
            consumed = false;
          break;
        case Tag::Kind::Size:
          if (!tag->closing)
            ++sizes;
          else if (sizes > 0)
            --sizes;
          else
            consumed = false;
          break;
        case Tag::Kind::Material:
          if (!tag->closing)
            ++materials;
          else if (materials > 0)
            --materials;
          else
            consumed = false;
          break;
        case Tag::Kind::Quad:
          break;
      }
    }
    if (consumed) {
      i = open + tag->length;
    } else {
      // Only the bracket becomes text and the scan resumes right behind it, so a tag inside the
      // refused stretch is still found: "a<x<b>c" gives "a<x" plain and "c" bold.
      append("<");
      i = open + 1;
    }
  }
  return runs;
}

// The base colour passed here has no effect on the result, as only the text of the runs is used.
std::string RichText::StripTags(std::string_view text) {
  std::string out;
  for (const TextRun& run : Parse(text, Color::white)) out += run.text;
  return out;
}

}  // namespace engine
