// The loaders of the drawing module's assets.
#include "engine/render/RenderAssets.h"

#include <fstream>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scenefile/Content.h"
#include "engine/scenefile/ContentNumber.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Names come from content files; they must stay inside their folder.
bool ValidName(const std::string& kind, const std::string& name, std::string& error) {
  // Both slashes are refused whatever the platform, so 'ui/button' is not a name. Dots within a
  // longer name, as in 'a..b', pass.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos) {
    error = fmt::format("'{}' is not a valid {} name", name, kind);
    return false;
  }
  return true;
}

std::string Shown(const fs::path& file) {
  return scenefile::Content::ShownName(file);
}

// Textures that content may leave out: play goes on with one made in code.
std::shared_ptr<Texture2D> MadeInCode(const std::string& name, bool& expected) {
  // `expected` tells LoadTexture how loudly to report a missing file: a warning for the names
  // listed here, an error for others, which get plain white.
  expected = true;
  if (name == "particle") return Texture2D::MakeSoftDisc(64);
  expected = name == "white" || name == "liquid_pattern";
  return Texture2D::MakeWhite();
}

std::shared_ptr<void> LoadTexture(const std::string& name, std::string& error) {
  if (!ValidName("Texture2D", name, error)) return nullptr;
  const fs::path relative = fs::path("art") / (name + ".png");
  const fs::path file = Application::FindContentFile(relative);
  std::shared_ptr<Texture2D> texture;
  if (!file.empty()) {
    std::string why;
    texture = Texture2D::Load(file, why);
    if (!texture)
      Log::Error(fmt::format("{}; drawn as plain white instead", why));
  }
  if (!texture) {
    bool expected = false;
    texture = MadeInCode(name, expected);
    // Only a missing file is reported here; a damaged one has been logged above.
    if (file.empty()) {
      const std::string text =
          fmt::format("{} was not found in the content or the generated art; {}", relative.string(),
                      expected ? "using one made in code" : "drawn as plain white instead");
      if (expected)
        Log::Warning(text);
      else
        Log::Error(text);
    }
  }
  texture->set_name(name);
  return texture;
}

// Leaves `out` as it was when the value is not one of the enum's names, so the caller's default
// stays in force.
template <class E>
bool ReadEnum(const YAML::Node& node, E& out) {
  if (!node.IsScalar()) return false;
  if (auto v = EnumInfoFor<E>().ValueOf(node.Scalar())) {
    out = static_cast<E>(*v);
    return true;
  }
  return false;
}

// The numbers of a sprite file's setting: one scalar (count 0) or a list of `count`, each
// finite and within a float. `why` tells what is wrong beyond the form, for the log line.
bool SidecarNumbers(const YAML::Node& node, std::size_t count, float* out, std::string& why) {
  // Fills `why` only when the text is a number that cannot be used, such as one beyond the float
  // limit. For text that is no number, the caller's message about the form is enough.
  auto one = [&](const YAML::Node& n, float& v) {
    double d = 0.0;
    const auto problem = n.IsScalar()
                             ? scenefile::ParseNumber(n.Scalar(), scenefile::kFloatLimit, d)
                             : scenefile::NumberProblem::NotANumber;
    if (problem == scenefile::NumberProblem::None) {
      v = static_cast<float>(d);
      return true;
    }
    if (problem != scenefile::NumberProblem::NotANumber)
      why = fmt::format(" (one {})", scenefile::DescribeNumberProblem(problem, n.Scalar(),
                                                                      scenefile::kFloatLimit));
    return false;
  };
  // A lone number must be a plain scalar: 100 passes, [100] does not.
  if (count == 0) return one(node, out[0]);
  if (!node.IsSequence() || node.size() != count) return false;
  // Stops at the first bad number with the earlier ones already written, so callers may use `out`
  // only after true.
  for (std::size_t i = 0; i < count; ++i)
    if (!one(node[i], out[i])) return false;
  return true;
}

// Loads the texture of the same name, then lets the sidecar change the defaults. A bad setting is
// logged and keeps its default, and the sprite is still made.
std::shared_ptr<void> LoadSprite(const std::string& name, std::string& error) {
  if (!ValidName("Sprite", name, error)) return nullptr;
  Asset<Texture2D> texture = Asset<Texture2D>::Load(name, error);
  if (!texture) return nullptr;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  Vector4 border;
  bool explicitDensity = false;
  // Without a filterMode in the sidecar the texture keeps its own filter, whereas the wrap mode
  // becomes Clamp unless the sidecar names another.
  FilterMode filter = texture->filterMode();
  TextureWrapMode wrap = TextureWrapMode::Clamp;

  const fs::path sidecar = Application::FindContentFile(fs::path("art") / (name + ".yaml"));
  if (!sidecar.empty()) {
    const std::string shown = Shown(sidecar);
    auto problem = [&](const YAML::Node& node, const std::string& what) {
      // yaml-cpp counts lines from 0, and editors from 1.
      Log::Error(fmt::format("{}:{}: {}", shown, node.Mark().line + 1, what));
    };
    try {
      // The whole file is parsed before the first setting is taken, so a syntax error leaves every
      // default in place.
      const YAML::Node root = YAML::LoadFile(sidecar.string());
      // An empty file parses as null and is accepted without a message: all defaults apply.
      if (!root.IsMap() && !root.IsNull()) problem(root, "a sprite's file is a map");
      if (root.IsMap()) {
        for (const auto& entry : root) {
          const std::string key = entry.first.Scalar();
          const YAML::Node& v = entry.second;
          // Made afresh for each entry, so numbers or a reason from an earlier key cannot leak
          // into this one.
          float n[4] = {};
          std::string why;
          if (key == "pixelsPerUnit") {
            if (SidecarNumbers(v, 0, n, why) && n[0] > 0.0f) {
              pixelsPerUnit = n[0];
              // Remembered apart from the value, because a density written in the file must also
              // win when the picture is missing, even if it is 100.
              explicitDensity = true;
            } else {
              problem(v, "pixelsPerUnit takes a number above 0" + why);
            }
          } else if (key == "pivot") {
            if (SidecarNumbers(v, 2, n, why))
              pivot = Vector2(n[0], n[1]);
            else
              problem(v, "pivot takes two numbers [x, y], 0..1 of the sprite" + why);
          } else if (key == "rect") {
            if (SidecarNumbers(v, 4, n, why))
              rect = Rect(n[0], n[1], n[2], n[3]);
            else
              problem(v, "rect takes four numbers [x, y, width, height] in pixels" + why);
          } else if (key == "filterMode") {
            if (!ReadEnum(v, filter)) problem(v, "filterMode is Point, Bilinear or Trilinear");
          } else if (key == "wrapMode") {
            if (!ReadEnum(v, wrap)) problem(v, "wrapMode is Repeat, Clamp or Mirror");
          } else if (key == "border") {
            if (SidecarNumbers(v, 4, n, why))
              border = Vector4(n[0], n[1], n[2], n[3]);
            else
              problem(v, "border takes four numbers [left, bottom, right, top] in pixels" + why);
          } else {
            // Reported at the key's own line; the other keys still count.
            problem(entry.first, fmt::format("unknown key '{}' (pixelsPerUnit, pivot, rect, "
                                             "filterMode, wrapMode, border)",
                                             key));
          }
        }
      }
    } catch (const YAML::Exception& e) {
      Log::Error(fmt::format("{}:{}: {}; the sprite keeps its defaults", shown, e.mark.line + 1,
                             e.msg));
    }
  }
  // Both modes are set on the texture itself, not on the sprite, so whatever else holds this
  // texture gets them as well.
  texture->set_filterMode(filter);
  texture->set_wrapMode(wrap);
  // A sprite whose picture is missing still shows as a unit square, not as a speck of the
  // stand-in texture's few pixels.
  const bool missing = Application::FindContentFile(fs::path("art") / (name + ".png")).empty();
  if (missing && !explicitDensity) pixelsPerUnit = static_cast<float>(texture->width());
  return Sprite::Create(texture.shared(), rect, pivot, pixelsPerUnit, border);
}

std::shared_ptr<void> LoadFont(const std::string& name, std::string& error) {
  if (!ValidName("Font", name, error)) return nullptr;
  // The first file found decides the result, .otf before .ttf; the other extension is tried only
  // when the first does not exist.
  for (const char* extension : {".otf", ".ttf"}) {
    const fs::path file = Application::FindContentFile(fs::path("fonts") / (name + extension));
    if (file.empty()) continue;
    if (auto font = Font::Load(file, error)) {
      // A drawing backend will draw its text: its atlas bakes while the scene loads.
      if (Texture2D::decodeAhead.get()) font->BakeInBackground();
      return font;
    }
    // A damaged font file is the game's to mend, not the player's: its text still shows.
    std::string fallbackError;
    Asset<Font> fallback;
    // The fallback comes through this same loader, so a damaged Fallback must not ask for itself
    // again.
    if (name != "Fallback") fallback = Asset<Font>::Load("Fallback", fallbackError);
    // `error` still names the font that was asked for; the fallback's own error is dropped.
    if (!fallback) return nullptr;
    Log::Error(
        fmt::format("{}; text in the font {} is shown in the built-in font instead", error, name));
    // The Fallback font object itself is handed out, so both names then share it.
    return fallback.shared();
  }
  error = fmt::format("no Font named '{}' (fonts/{}.otf or .ttf is in neither content folder)",
                      name, name);
  return nullptr;
}

std::shared_ptr<void> LoadShader(const std::string& name, std::string& error) {
  if (!ValidName("Shader", name, error)) return nullptr;
  const fs::path file = Application::FindContentFile(fs::path("shaders") / (name + ".shader"));
  if (file.empty()) {
    // The built-in shaders serve only when there is no file: a Default.shader in the content takes
    // their place, and if it fails to load, the built-in one does not step in.
    if (name == "Default") return Shader::Default();
    if (name == "Passthrough") return Shader::Passthrough();
    error = fmt::format("no Shader named '{}' (shaders/{}.shader does not exist)", name, name);
    return nullptr;
  }
  return Shader::Load(file, name, Shown(file), error);
}

std::shared_ptr<void> LoadMaterial(const std::string& name, std::string& error) {
  if (!ValidName("Material", name, error)) return nullptr;
  const fs::path file = Application::FindContentFile(fs::path("materials") / (name + ".yaml"));
  if (file.empty()) {
    error = fmt::format("no Material named '{}' (materials/{}.yaml does not exist)", name, name);
    return nullptr;
  }
  return MaterialFile::Read(file, name, error);
}

}  // namespace

// The loaders return shared_ptr<void>, so the compiler cannot check the pairs: the type registered
// must be the one its loader makes. The order of the lines does not matter, since LoadSprite asks
// for its texture only when a sprite is loaded.
void RegisterRenderAssets() {
  Assets::RegisterLoader(typeid(Texture2D), Texture2D::kAssetKind, LoadTexture);
  Assets::RegisterLoader(typeid(Sprite), Sprite::kAssetKind, LoadSprite);
  Assets::RegisterLoader(typeid(Font), Font::kAssetKind, LoadFont);
  Assets::RegisterLoader(typeid(Shader), Shader::kAssetKind, LoadShader);
  Assets::RegisterLoader(typeid(Material), Material::kAssetKind, LoadMaterial);
}

// When "Default" misses and "Fallback" is found, `error` still holds the first miss, so test the
// returned font and not the text. A damaged Default file has already been replaced inside
// LoadFont; the second try here is for a Default that is absent.
Asset<Font> DefaultFont(std::string& error) {
  std::string fallbackError;
  Asset<Font> font = Asset<Font>::Load("Default", error);
  if (!font) font = Asset<Font>::Load("Fallback", fallbackError);
  if (!font) error = fmt::format("{}; {}", error, fallbackError);
  return font;
}

Asset<Material> DefaultMaterial(std::string_view name) {
  std::string error;
  Asset<Material> material = Asset<Material>::Load(name, error);
  if (material) return material;
  Log::Warning(fmt::format("{}; drawing with the built-in default shader instead", error));
  auto made = std::make_shared<Material>();
  made->set_name(std::string(name));
  // Adding it under the name lets the next Load find it. Otherwise each call would warn again and
  // make another material, and users of the name would not share one.
  Asset<Material>::Add(std::string(name), made);
  return Asset<Material>(std::string(name), made);
}

}  // namespace engine
