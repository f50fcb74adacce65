/*
 * Turns .NET type name text into a DotNetTypeName tree and writes such trees back as text. Parse
 * hands the text to a NameParser, whose Whole reads the outer type and its library while Type
 * recurses for each type argument, both moving one shared position forward. A rule that fails ends
 * the parse with nullopt, so no half-read name gets out. In the other direction, ToString and
 * QualifiedName call each other down the arguments.
 */
#include "engine/io/DotNetTypeName.h"

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

class NameParser {
 public:
  explicit NameParser(std::string_view text) : text_(text) {}

  std::optional<DotNetTypeName> Whole() {
    DotNetTypeName t;
    if (!Type(t, 0)) return std::nullopt;
    // The outer library name has commas of its own, so it takes all the remaining text.
    if (Peek() == ',') {
      ++pos_;
      t.assembly = std::string(Trim(text_.substr(pos_)));
      pos_ = text_.size();
      if (t.assembly.empty()) return std::nullopt;
    }
    // Type stops without failing at a stray ']', as in "A]", so leftover text is refused here.
    if (pos_ != text_.size()) return std::nullopt;
    return t;
  }

 private:
  char Peek(std::size_t ahead = 0) const {
    // The '\0' past the end matches none of the punctuation tested for, so callers need no length
    // check.
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  bool Type(DotNetTypeName& t, int depth) {
    // Hostile text could nest brackets without end; no real name nests this deep.
    if (depth > 32) return false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '[' || c == ']' || c == ',') break;
      // An escaped character is kept with its backslash and cannot end the name; ToString then
      // writes both back unchanged.
      if (c == '\\' && pos_ + 1 < text_.size()) t.name += text_[pos_++];
      t.name += text_[pos_++];
    }
    if (Trim(t.name).size() != t.name.size() || t.name.empty()) return false;
    // "A[]", "A[,]" and "A[*]" are arrays, not argument lists, and fall through to the suffix loop
    // below.
    if (Peek() == '[' && Peek(1) != ']' && Peek(1) != ',' && Peek(1) != '*') {
      ++pos_;
      for (;;) {
        DotNetTypeName argument;
        // Only a bracketed argument can name its library; in "A`2[B,C]" the comma separates two
        // arguments.
        if (Peek() == '[') {
          ++pos_;
          if (!Type(argument, depth + 1)) return false;
          if (Peek() == ',') {
            ++pos_;
            const std::size_t end = text_.find(']', pos_);
            if (end == std::string_view::npos) return false;
            argument.assembly = std::string(Trim(text_.substr(pos_, end - pos_)));
            if (argument.assembly.empty()) return false;
            pos_ = end;
          }
          if (Peek() != ']') return false;
          ++pos_;
        } else if (!Type(argument, depth + 1)) {
          return false;
        }
        t.arguments.push_back(std::move(argument));
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        if (Peek() != ']') return false;
        ++pos_;
        break;
      }
    }
    // One bracket pair a round: "A[][,]" gives the suffix "[][,]", while "A[][B]" is refused.
    while (Peek() == '[') {
      const std::size_t end = text_.find(']', pos_);
      if (end == std::string_view::npos) return false;
      const std::string_view inside = text_.substr(pos_ + 1, end - pos_ - 1);
      if (inside.find_first_not_of(",*") != std::string_view::npos) return false;
      t.arraySuffix += text_.substr(pos_, end - pos_ + 1);
      pos_ = end + 1;
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

DotNetTypeName DotNetTypeName::System(std::string name) {
  return Of(std::move(name), std::string(kMscorlib));
}

DotNetTypeName DotNetTypeName::Of(std::string name, std::string assembly) {
  DotNetTypeName t;
  t.name = std::move(name);
  t.assembly = std::move(assembly);
  return t;
}

DotNetTypeName DotNetTypeName::Generic(std::string baseName,
                                       std::vector<DotNetTypeName> arguments) {
  // The count has to be read before the arguments are moved out below.
  DotNetTypeName t = System(std::move(baseName) + "`" + std::to_string(arguments.size()));
  t.arguments = std::move(arguments);
  return t;
}

std::string DotNetTypeName::ToString() const {
  std::string s = name;
  if (!arguments.empty()) {
    s += '[';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0) s += ',';
      // Every argument gets its own brackets, even without a library, so a parsed "A[B]" is
      // written as "A[[B]]".
      s += '[' + arguments[i].QualifiedName() + ']';
    }
    s += ']';
  }
  return s + arraySuffix;
}

std::string DotNetTypeName::QualifiedName() const {
  return assembly.empty() ? ToString() : ToString() + ", " + assembly;
}

std::string_view DotNetTypeName::AssemblySimpleName() const {
  // The result is a view into `assembly`, valid only while that string is alive and unchanged.
  const std::string_view a = assembly;
  return Trim(a.substr(0, a.find(',')));
}

bool DotNetTypeName::Is(std::string_view fullName, std::string_view assemblySimpleName) const {
  return name == fullName && arraySuffix.empty() &&
         (assemblySimpleName.empty() || AssemblySimpleName() == assemblySimpleName);
}

std::optional<DotNetTypeName> DotNetTypeName::Parse(std::string_view text) {
  return NameParser(text).Whole();
}

}  // namespace engine
