/*
 * Turns the YAML text of a material into a Material by applying each recognised key to it as the
 * key is met. Read loads the bytes and passes them to Parse, which makes a named material with the
 * default shader and lets a temporary Reader walk the parsed tree and write into it. A value
 * Reader cannot use is logged and skipped, so what was already set stays and the walk goes on.
 * Only a file that cannot be opened yields null.
 */
#include "engine/render/MaterialFile.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scenefile/Content.h"
#include "engine/scenefile/ContentNumber.h"

namespace engine {
namespace {

// Holds references to the file name and the material, so both must outlive it; Parse uses it for a
// single Top call.
class Reader {
 public:
  Reader(const std::string& file, Material& material) : file_(file), material_(material) {}

  void Top(const YAML::Node& root) {
    // An empty file parses to a null root, which leaves the default material without a message.
    if (root.IsNull()) return;
    if (!root.IsMap()) {
      Problem(root, "a material file is a map (shader, renderQueue, keywords, properties)");
      return;
    }
    // Keys apply in file order, but shader may follow properties, because set_shader keeps the
    // properties already set.
    for (const auto& entry : root) {
      const std::string key = entry.first.Scalar();
      const YAML::Node& value = entry.second;
      if (key == "shader")
        ReadShader(value);
      else if (key == "renderQueue")
        ReadQueue(value);
      else if (key == "keywords")
        ReadKeywords(value);
      else if (key == "properties")
        ReadProperties(value);
      else
        Problem(entry.first, fmt::format("unknown key '{}' (shader, renderQueue, keywords, "
                                         "properties)",
                                         key));
    }
  }

 private:
  void Problem(const YAML::Node& node, const std::string& what) {
    // yaml-cpp counts lines from zero, hence the + 1.
    Log::Error(fmt::format("{}:{}: {}", file_, node.Mark().line + 1, what));
  }

  void ReadShader(const YAML::Node& value) {
    if (!value.IsScalar()) {
      Problem(value, "shader takes a shader's name");
      return;
    }
    std::string error;
    Asset<Shader> shader = Asset<Shader>::Load(value.Scalar(), error);
    // Returning before set_shader keeps the default shader the material was made with.
    if (!shader) {
      Problem(value, fmt::format("{}; the material draws with the default shader", error));
      return;
    }
    material_.set_shader(shader);
  }

  void ReadQueue(const YAML::Node& value) {
    int queue = 0;
    // The range is tested only once decoding has filled queue. Negatives are refused here because
    // set_renderQueue would take them as a return to the shader's own queue.
    if (!value.IsScalar() || !YAML::convert<int>::decode(value, queue) || queue < 0 ||
        queue > 5000) {
      Problem(value, "renderQueue takes a whole number from 0 to 5000");
      return;
    }
    material_.set_renderQueue(queue);
  }

  void ReadKeywords(const YAML::Node& value) {
    if (!value.IsSequence()) {
      Problem(value, "keywords is a list of names: [_ALPHABLEND_ON]");
      return;
    }
    for (const auto& k : value) {
      if (k.IsScalar())
        material_.EnableKeyword(k.Scalar());
      else
        Problem(k, "a keyword is a name");
    }
  }

  void ReadProperties(const YAML::Node& value) {
    if (!value.IsMap()) {
      Problem(value, "properties is a map of names to values");
      return;
    }
    for (const auto& entry : value) ReadProperty(entry.first.Scalar(), entry.second);
  }

  // Leaves `out` untouched on failure, and logs nothing, so callers can try another reading of the
  // same node.
  static bool Number(const YAML::Node& node, float& out) {
    double v = 0.0;
    if (!node.IsScalar() || scenefile::ParseNumber(node.Scalar(), scenefile::kFloatLimit, v) !=
                                scenefile::NumberProblem::None)
      return false;
    out = static_cast<float>(v);
    return true;
  }

  // Succeeds only when every element is a number. On failure `out` may hold the elements before
  // the bad one: [1, 2, x] leaves 1 and 2. An empty list succeeds, so callers check the size
  // themselves.
  bool Numbers(const YAML::Node& node, std::vector<float>& out) {
    if (!node.IsSequence()) return false;
    out.clear();
    for (const auto& n : node) {
      float v = 0.0f;
      if (!Number(n, v)) return false;
      out.push_back(v);
    }
    return true;
  }

  // A number that is NaN, infinite or too large for a float, anywhere in a property's value
  // (texture offsets included), leaves the whole property out; true when it did.
  bool RefusedNumber(const std::string& name, const YAML::Node& node, int depth = 0) {
    if (node.IsScalar()) {
      double v = 0.0;
      const auto problem = scenefile::ParseNumber(node.Scalar(), scenefile::kFloatLimit, v);
      // Only these two problems refuse the property. With any other, the scalar passes, so that
      // ReadProperty can still try it as a colour or a name.
      if (problem != scenefile::NumberProblem::NotFinite &&
          problem != scenefile::NumberProblem::OutOfRange)
        return false;
      Problem(node, fmt::format("property '{}' {}", name,
                                scenefile::DescribeNumberProblem(problem, node.Scalar(),
                                                                 scenefile::kFloatLimit)));
      return true;
    }
    // Scalars are tested above this limit, so numbers at depth 3 are still checked while lists and
    // maps there are not opened. The offsets of a texture lie at depth 2: map, list, number.
    if (depth > 2) return false;
    if (node.IsSequence())
      for (const auto& n : node)
        if (RefusedNumber(name, n, depth + 1)) return true;
    if (node.IsMap())
      for (const auto& entry : node)
        if (RefusedNumber(name, entry.second, depth + 1)) return true;
    return false;
  }

  bool Vector(const YAML::Node& node, Vector4& out) {
    std::vector<float> n;
    if (!Numbers(node, n) || n.size() < 2 || n.size() > 4) return false;
    // Missing components become 0, so a bare [1, 0.8, 0.75] ends with a fourth component of 0,
    // whereas {color: [1, 0.8, 0.75]} goes through ColorValue and ends with 1.
    n.resize(4, 0.0f);
    out = Vector4(n[0], n[1], n[2], n[3]);
    return true;
  }

  bool ColorValue(const YAML::Node& node, Vector4& out) {
    if (node.IsScalar()) {
      Color c;
      if (!TryParseHtmlString(node.Scalar(), c)) return false;
      out = Vector4(c.r, c.g, c.b, c.a);
      return true;
    }
    std::vector<float> n;
    if (!Numbers(node, n) || n.size() < 3 || n.size() > 4) return false;
    out = Vector4(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f);
    return true;
  }

  bool MatrixValue(const YAML::Node& node, Matrix4x4& out) {
    std::vector<float> n;
    if (!Numbers(node, n) || n.size() != 16) return false;
    // The numbers are listed row by row: n[7] lands in row 1, column 3.
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) out(row, column) = n[row * 4 + column];
    return true;
  }

  // Each key is applied on its own, so a texture that fails to load still leaves a valid offset or
  // scale in place. Key order does not matter, since SetTexture keeps the slot's offset and scale.
  void ReadTexture(const std::string& name, const YAML::Node& node) {
    for (const auto& entry : node) {
      const std::string key = entry.first.Scalar();
      const YAML::Node& v = entry.second;
      Vector4 pair;
      if (key == "texture") {
        if (!v.IsScalar()) {
          Problem(v, fmt::format("property '{}': texture takes a texture's name", name));
          continue;
        }
        std::string error;
        Asset<Texture2D> texture = Asset<Texture2D>::Load(v.Scalar(), error);
        if (!texture) {
          Problem(v, fmt::format("property '{}': {}", name, error));
          continue;
        }
        material_.SetTexture(name, texture.shared());
      } else if ((key == "offset" || key == "scale") && Numbers(v, numbers_) &&
                 numbers_.size() == 2) {
        const Vector2 xy(numbers_[0], numbers_[1]);
        if (key == "offset")
          material_.SetTextureOffset(name, xy);
        else
          material_.SetTextureScale(name, xy);
      } else if (key == "offset" || key == "scale") {
        // Reached when the value was not a list of exactly two numbers.
        Problem(v, fmt::format("property '{}': {} takes two numbers [x, y]", name, key));
      } else {
        Problem(entry.first, fmt::format("property '{}': unknown key '{}' of a texture "
                                         "(texture, offset, scale)",
                                         name, key));
      }
    }
  }

  // Picks the kind from the shape of the value: a scalar is a number or else a colour, a list is a
  // vector or a matrix by its length, and a map is a texture or a single explicit kind.
  void ReadProperty(const std::string& name, const YAML::Node& value) {
    const std::string expected = fmt::format(
        "property '{}' is not a number, {{int: n}}, a colour, a vector of 2 to 4 numbers, a "
        "matrix of 16 numbers or {{texture: name}}",
        name);
    // Must come first: Number fails without saying why, so a number out of range would otherwise
    // be tried as a colour and reported with the general message.
    if (RefusedNumber(name, value)) return;
    if (value.IsScalar()) {
      float f = 0.0f;
      Vector4 c;
      if (Number(value, f))
        material_.SetFloat(name, f);
      else if (ColorValue(value, c))
        material_.SetVector(name, c);
      else
        Problem(value, expected);
      return;
    }
    if (value.IsSequence()) {
      // The accepted lengths, 2 to 4 and 16, do not overlap, so a list fits at most one of the
      // two.
      Vector4 v;
      Matrix4x4 m;
      if (Vector(value, v))
        material_.SetVector(name, v);
      else if (MatrixValue(value, m))
        material_.SetMatrix(name, m);
      else
        Problem(value, expected);
      return;
    }
    // A property with no value is null in YAML, so it ends here too.
    if (!value.IsMap() || value.size() == 0) {
      Problem(value, expected);
      return;
    }
    // Tested before the size check because a texture map may hold up to three keys. Any one of
    // them is enough, so {offset: [0, 0]} sets an offset without naming a texture.
    if (value["texture"] || value["offset"] || value["scale"]) {
      ReadTexture(name, value);
      return;
    }
    if (value.size() != 1) {
      Problem(value, expected);
      return;
    }
    // Copies: the pair an iterator points at lives only as long as the iterator.
    const YAML::const_iterator only = value.begin();
    const std::string kind = only->first.Scalar();
    const YAML::Node v = only->second;
    float f = 0.0f;
    int i = 0;
    Vector4 vec;
    Matrix4x4 m;
    // Each test pairs the kind with a successful read, so a known kind with an unfit value gets
    // the same message as an unknown kind.
    if (kind == "float" && Number(v, f))
      material_.SetFloat(name, f);
    else if (kind == "int" && v.IsScalar() && YAML::convert<int>::decode(v, i))
      material_.SetInt(name, i);
    else if (kind == "vector" && Vector(v, vec))
      material_.SetVector(name, vec);
    else if (kind == "color" && ColorValue(v, vec))
      material_.SetVector(name, vec);
    else if (kind == "matrix" && MatrixValue(v, m))
      material_.SetMatrix(name, m);
    else
      Problem(value, fmt::format("property '{}': {{{}: ...}} is not a float, int, vector, "
                                 "color or matrix written as such",
                                 name, kind));
  }

  const std::string& file_;
  Material& material_;
  // Scratch for an offset or scale pair, overwritten by each such key.
  std::vector<float> numbers_;
};

}  // namespace

std::shared_ptr<Material> MaterialFile::Read(const std::filesystem::path& file,
                                             const std::string& name, std::string& error) {
  const std::string shown = scenefile::Content::ShownName(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("no Material named '{}' ({} cannot be opened)", name, shown);
    return nullptr;
  }
  // Reads the whole file into memory, since Parse works on complete text.
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), name, shown);
}

std::shared_ptr<Material> MaterialFile::Parse(std::string_view yaml, const std::string& name,
                                              const std::string& shownFile) {
  // Made before parsing, so that text which is not YAML still has a material to return.
  auto material = std::make_shared<Material>();
  material->set_name(name);
  YAML::Node root;
  try {
    // YAML::Load takes a string, and a string_view need not end in a null, hence the copy.
    root = YAML::Load(std::string(yaml));
  } catch (const YAML::Exception& e) {
    // Built from the exception's mark and bare message to match the file:line form Problem writes.
    Log::Error(fmt::format("{}:{}: {}; the material draws with the default shader", shownFile,
                           e.mark.line + 1, e.msg));
    return material;
  }
  Reader(shownFile, *material).Top(root);
  return material;
}

}  // namespace engine
