/*
 * Turns the text of a shader file into render settings, per-pass GLSL sections and a list of
 * uniforms, and later puts GLSL source together from them. Parse runs ParseText, which walks the
 * lines once, hands header directives to ParseDirective and, when every pass is complete, has
 * CollectUniforms scan the stored GLSL. A mistake stops the walk and goes to MarkBroken, so the
 * caller still gets an object, holding whatever was read before the mistake. Afterwards
 * VariantMask turns enabled keywords into bits, and StageSource expects those same bits to write
 * its defines. The two built-in shaders take the same path as files.
 */
#include "engine/render/Shader.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Starts at 1, so a constructed shader never carries the 0 that serial_ has as its initialiser.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// Dropping '\r' lets files with Windows line ends parse, since ParseText splits on '\n' alone. The
// result points into the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Leaves `out` untouched when the word names no blend factor.
bool ParseBlendFactor(const std::string& word, BlendMode& out) {
  if (auto value = EnumInfoFor<BlendMode>().ValueOf(word)) {
    out = static_cast<BlendMode>(*value);
    return true;
  }
  return false;
}

// The numbers of a GLSL initialiser: "0.5", "vec4(1.0, 0.5, 0.0, 1.0)", "vec4(1.0)".
std::vector<float> InitialiserNumbers(std::string_view text) {
  std::vector<float> numbers;
  const auto open = text.find('(');
  // Only what is inside the parentheses is read, or the 4 of "vec4" would count as a number.
  // "vec4(1.0, 0.5, 0.0, 1.0)" gives {1, 0.5, 0, 1}; "0.5" has no parenthesis and is read whole.
  if (open != std::string_view::npos) {
    const auto close = text.rfind(')');
    text = text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                  : close - open - 1);
  }
  // strtof needs a terminated string, which a string_view does not promise.
  std::string rest(text);
  const char* p = rest.c_str();
  while (*p) {
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    // Nothing was converted here, so one character (a comma, a suffix) is stepped over; without
    // this the loop would never end.
    if (end == p) {
      ++p;
      continue;
    }
    // A literal beyond a float (1e50) gives no default rather than an infinite one.
    if (!std::isfinite(v)) return {};
    numbers.push_back(v);
    p = end;
  }
  return numbers;
}

// _Color defaults to white, which leaves the picture untinted. _MainTex_ST has no initialiser and
// GL starts such a uniform at zero, which would map every corner to the same texel, so whoever
// draws with this shader must set it.
constexpr std::string_view kDefaultShader = R"(// Built in: textured, tinted, alpha-blended.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma queue 3000
--- vertex
uniform mat4 bm_MatrixVP;
uniform vec4 _MainTex_ST;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_TexCoord;
out vec4 v_Color;
out vec2 v_TexCoord;
void main() {
  gl_Position = bm_MatrixVP * vec4(a_Position, 1.0);
  v_Color = a_Color;
  v_TexCoord = a_TexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
}
--- fragment
uniform sampler2D _MainTex;
uniform vec4 _Color = vec4(1.0, 1.0, 1.0, 1.0);
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, v_TexCoord) * v_Color * _Color;
}
)";

// The position is used as clip space directly, so no camera matrix is needed. With blending off
// the source replaces what the target held, alpha included.
constexpr std::string_view kPassthroughShader = R"(// Built in: copies the source.
#pragma blend off
--- vertex
in vec3 a_Position;
in vec2 a_TexCoord;
out vec2 v_TexCoord;
void main() {
  gl_Position = vec4(a_Position.xy, 0.0, 1.0);
  v_TexCoord = a_TexCoord;
}
--- fragment
uniform sampler2D _MainTex;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, v_TexCoord);
}
)";

}  // namespace

// Each construction takes a new serial, so parsing the same text twice gives two shaders that a
// cache keyed by serial keeps apart.
Shader::Shader() : serial_(NextSerial()) {}

std::shared_ptr<Shader> Shader::Parse(std::string_view text, std::string name,
                                      std::string shownFile) {
  // The constructor is private, which rules out make_shared. The name and file are set before
  // parsing because the error messages use them.
  std::shared_ptr<Shader> shader(new Shader());
  shader->name_ = std::move(name);
  shader->file_ = std::move(shownFile);
  std::string error;
  if (!shader->ParseText(text, error)) shader->MarkBroken(error);
  return shader;
}

// `error` covers only a file that does not open. Mistakes in the text come back as a broken shader
// with `error` untouched, so callers need to check isSupported() as well. An empty file opens,
// then fails in ParseText for want of sections.
std::shared_ptr<Shader> Shader::Load(const std::filesystem::path& file, std::string name,
                                     std::string shownFile, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be opened", shownFile);
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), std::move(name), std::move(shownFile));
}

const std::shared_ptr<Shader>& Shader::Default() {
  // Parsed on the first call and shared by all later ones.
  static const std::shared_ptr<Shader> shader = Parse(kDefaultShader, "Default", "(built in)");
  return shader;
}

const std::shared_ptr<Shader>& Shader::Passthrough() {
  static const std::shared_ptr<Shader> shader =
      Parse(kPassthroughShader, "Passthrough", "(built in)");
  return shader;
}

bool Shader::ParseText(std::string_view text, std::string& error) {
  enum class Target { Header, Common, Vertex, Fragment } target = Target::Header;
  Section* current = nullptr;
  int lineNumber = 0;
  std::size_t pos = 0;
  // `<=` lets a last line without '\n' through, and a text ending in '\n' yields one more, empty
  // line. At the end `pos` becomes size + 1, which stops the loop.
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    const std::string_view line = Trim(raw);

    if (line.starts_with("---")) {
      const std::vector<std::string> words = Words(line.substr(3));
      if (words.empty() || words.size() > 2) {
        error = fmt::format("{}:{}: a section line reads \"--- vertex\", \"--- fragment\", "
                            "\"--- common\" or names a pass (\"--- fragment 1\")",
                            file_, lineNumber);
        return false;
      }
      int pass = 0;
      if (words.size() == 2) {
        char* endp = nullptr;
        const long n = std::strtol(words[1].c_str(), &endp, 10);
        // A leftover character rejects words like "1x", and a number too large for long is clamped
        // by strtol and fails the range test.
        if (*endp != '\0' || n < 0 || n > 31) {
          error = fmt::format("{}:{}: '{}' is not a pass number (0 to 31)", file_, lineNumber,
                              words[1]);
          return false;
        }
        pass = static_cast<int>(n);
      }
      if (words[0] == "common" && words.size() == 1) {
        target = Target::Common;
        current = &common_;
      } else if (words[0] == "vertex" || words[0] == "fragment") {
        // A pass may be an existing one or the next new one, so passes_ has no gaps. With only
        // pass 0 present, "--- fragment 2" fails because 2 > 1.
        if (pass > static_cast<int>(passes_.size())) {
          error = fmt::format("{}:{}: pass {} comes before pass {}", file_, lineNumber, pass,
                              passes_.size());
          return false;
        }
        // Growing the vector may move the passes and leave `current` dangling, so it is pointed at
        // its section again below before any text is added.
        if (pass == static_cast<int>(passes_.size())) passes_.emplace_back();
        Pass& p = passes_[pass];
        const bool vertex = words[0] == "vertex";
        if (vertex ? p.hasVertex : p.hasFragment) {
          error = fmt::format("{}:{}: pass {} has two {} sections", file_, lineNumber, pass,
                              words[0]);
          return false;
        }
        (vertex ? p.hasVertex : p.hasFragment) = true;
        target = vertex ? Target::Vertex : Target::Fragment;
        current = vertex ? &p.vertex : &p.fragment;
      } else {
        error = fmt::format("{}:{}: unknown section '{}' (common, vertex or fragment)", file_,
                            lineNumber, words[0]);
        return false;
      }
      current->firstLine = lineNumber + 1;
      continue;
    }

    if (target == Target::Header) {
      if (line.empty() || line.starts_with("//")) continue;
      if (line.starts_with("#pragma")) {
        if (!ParseDirective(line.substr(7), lineNumber, error)) return false;
        continue;
      }
      error = fmt::format("{}:{}: GLSL before the first section (start one with \"--- vertex\")",
                          file_, lineNumber);
      return false;
    }
    // The raw line is kept, blank lines and comments included, so that the line count after
    // "#line" stays true to the file. The added '\n' also makes each section end on a full line,
    // which StageSource relies on.
    current->text.append(raw);
    current->text.push_back('\n');
  }

  if (passes_.empty()) {
    error = fmt::format("{}: no \"--- vertex\" and \"--- fragment\" sections", file_);
    return false;
  }
  // Pass 0 must have a vertex stage because later passes without one borrow it.
  if (!passes_[0].hasVertex) {
    error = fmt::format("{}: pass 0 has no vertex section", file_);
    return false;
  }
  for (std::size_t i = 0; i < passes_.size(); ++i) {
    if (!passes_[i].hasFragment) {
      error = fmt::format("{}: pass {} has no fragment section", file_, i);
      return false;
    }
  }
  // Common text goes first, then the passes in order; the first declaration of a name decides its
  // kind and default.
  CollectUniforms(common_.text);
  for (const Pass& p : passes_) {
    CollectUniforms(p.vertex.text);
    CollectUniforms(p.fragment.text);
  }
  return true;
}

bool Shader::ParseDirective(std::string_view line, int lineNumber, std::string& error) {
  const std::vector<std::string> words = Words(line);
  if (words.empty()) {
    error = fmt::format("{}:{}: an empty #pragma", file_, lineNumber);
    return false;
  }
  const std::string& what = words[0];
  if (what == "blend") {
    if (words.size() == 2 && words[1] == "off") {
      srcBlend_ = BlendMode::One;
      dstBlend_ = BlendMode::Zero;
      return true;
    }
    // The first factor is stored before the second is checked, so a bad second word can leave
    // srcBlend_ changed in a shader that is then broken.
    if (words.size() == 3 && ParseBlendFactor(words[1], srcBlend_) &&
        ParseBlendFactor(words[2], dstBlend_))
      return true;
    error = fmt::format("{}:{}: #pragma blend takes two factors (SrcAlpha OneMinusSrcAlpha) "
                        "or off",
                        file_, lineNumber);
    return false;
  }
  if (what == "queue") {
    char* end = nullptr;
    const long q = words.size() == 2 ? std::strtol(words[1].c_str(), &end, 10) : -1;
    // The word count has to be tested first: `end` is still null unless strtol ran.
    if (words.size() != 2 || *end != '\0' || q < 0 || q > 5000) {
      error = fmt::format("{}:{}: #pragma queue takes a number from 0 to 5000", file_,
                          lineNumber);
      return false;
    }
    renderQueue_ = static_cast<int>(q);
    return true;
  }
  if (what == "keywords") {
    // Replaces the list of an earlier keywords line. A keyword's place here is its bit in the
    // variant mask, so the order matters.
    keywords_.assign(words.begin() + 1, words.end());
    if (keywords_.size() > 16) {
      error = fmt::format("{}:{}: at most 16 variant keywords", file_, lineNumber);
      return false;
    }
    return true;
  }
  if (what == "liquid" && words.size() == 1) {
    liquid_ = true;
    return true;
  }
  error = fmt::format("{}:{}: unknown directive '#pragma {}' (blend, queue, keywords, liquid)",
                      file_, lineNumber, what);
  return false;
}

void Shader::CollectUniforms(const std::string& text) {
  static const std::regex declaration(
      R"(\buniform\s+(float|int|bool|vec2|vec3|vec4|mat4|sampler2D)\s+(\w+)\s*(=\s*([^;]*))?;)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::string name = m[2];
    // A uniform declared in several stages is listed once.
    if (FindUniform(name)) continue;
    ShaderUniform u;
    u.name = name;
    const std::string type = m[1];
    if (type == "float")
      u.kind = ShaderUniform::Kind::Float;
    else if (type == "int" || type == "bool")
      u.kind = ShaderUniform::Kind::Int;
    else if (type == "mat4")
      u.kind = ShaderUniform::Kind::Matrix;
    else if (type == "sampler2D")
      u.kind = ShaderUniform::Kind::Texture;
    else
      u.kind = ShaderUniform::Kind::Vector;
    if (m[3].matched) {
      const std::vector<float> n = InitialiserNumbers(m[4].str());
      if (!n.empty() && u.kind != ShaderUniform::Kind::Matrix) {
        u.hasDefault = true;
        // A lone number fills the whole vector, as a GLSL constructor does: vec4(1.0) gives (1, 1,
        // 1, 1), while vec2(0.5, 2.0) gives (0.5, 2, 0, 0).
        const bool splat = n.size() == 1 && u.kind == ShaderUniform::Kind::Vector;
        u.value = Vector4(n[0], splat ? n[0] : (n.size() > 1 ? n[1] : 0.0f),
                          splat ? n[0] : (n.size() > 2 ? n[2] : 0.0f),
                          splat ? n[0] : (n.size() > 3 ? n[3] : 0.0f));
      } else if (n.size() == 1 && u.kind == ShaderUniform::Kind::Matrix) {
        u.hasDefault = true;
        u.matrix = Matrix4x4::zero;
        for (int i = 0; i < 4; ++i) u.matrix(i, i) = n[0];
      }
    }
    uniforms_.push_back(std::move(u));
  }
}

// The pointer leads into uniforms_, so it lasts only as long as the shader and an unchanged list.
const ShaderUniform* Shader::FindUniform(std::string_view name) const {
  for (const auto& u : uniforms_)
    if (u.name == name) return &u;
  return nullptr;
}

void Shader::MarkBroken(const std::string& reason) const {
  // The first reason is kept; later calls neither replace it nor log again.
  if (broken_) return;
  broken_ = true;
  brokenReason_ = reason;
  Log::Error(fmt::format("Shader '{}' is broken and will not be used: {}", name_, reason));
}

// With keywords A and B, enabling B alone gives mask 2. Enabled names that the shader does not
// declare are ignored.
std::uint32_t Shader::VariantMask(const std::set<std::string, std::less<>>& enabled) const {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < keywords_.size(); ++i)
    if (enabled.contains(keywords_[i])) mask |= 1u << i;
  return mask;
}

std::string Shader::StageSource(int pass, ShaderStage stage, std::uint32_t variantMask) const {
  // GLSL wants #version ahead of everything but comments and white space, and the defines must
  // precede the common text so that its #ifs see them. Mask 2 with keywords A and B writes
  // "#define B 1" only.
  std::string out = "#version 330 core\n";
  for (std::size_t i = 0; i < keywords_.size(); ++i)
    if (variantMask & (1u << i)) out += fmt::format("#define {} 1\n", keywords_[i]);
  // Also protects the passes_[0] access below when a broken shader has no passes.
  if (pass < 0 || pass >= passCount()) return out;
  if (!common_.text.empty()) out += fmt::format("#line {}\n{}", common_.firstLine, common_.text);
  const Pass& p = passes_[pass];
  const Section& s = stage == ShaderStage::Fragment
                         ? p.fragment
                         : (p.hasVertex ? p.vertex : passes_[0].vertex);
  // A second "#line" is needed because the common text has moved the count away from this
  // section's place in the file.
  out += fmt::format("#line {}\n{}", s.firstLine, s.text);
  return out;
}

}  // namespace engine
