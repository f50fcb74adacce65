/*
 * Connects a content folder to the engine. Register remembers the folder, applies project.yaml at
 * once, and hands scenes and templates over as callbacks that open their files later. The folder
 * has to be stored first, because ShownName builds the paths in messages from it. Record assets
 * take their own path through ReadRecordFile, which checks the name before it touches the disk.
 * Mistakes in project settings are thrown as ContentError, while templates and record assets hand
 * their errors back as text.
 */
#include "engine/scenefile/Content.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/ContentError.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Tags.h"
#include "engine/core/Template.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/ValueReader.h"

namespace engine::scenefile {
namespace fs = std::filesystem;

namespace {

Static<fs::path>& contentRoot() {
  static Static<fs::path> root;
  return root;
}

// Names of the .yaml files of a folder, sorted so that every machine sees the same order.
std::vector<std::pair<std::string, fs::path>> YamlFiles(const fs::path& folder) {
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  // A missing folder gives an empty list, so a content folder without scenes or templates is no
  // error.
  if (!fs::is_directory(folder, ec)) return files;
  // Subfolders are not entered. The name is the file's stem, so scenes/level1.yaml is listed as
  // "level1".
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".yaml")
      files.emplace_back(entry.path().stem().string(), entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The map from name to path is filled once, in the constructor, so a file added to the folder
// afterwards is not found. Has and Names answer from the map; the files themselves are opened in
// Build.
class FolderTemplates : public TemplateSource {
 public:
  explicit FolderTemplates(fs::path folder) {
    for (auto& [name, path] : YamlFiles(folder)) files_.emplace(name, path);
  }
  bool Has(std::string_view name) const override { return files_.count(std::string(name)) > 0; }
  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    for (const auto& [name, path] : files_) names.push_back(name);
    return names;
  }
  // Returns null with `error` filled both for an unknown name and for a file with a content error.
  GameObject* Build(const std::string& name, std::string& error) override {
    auto it = files_.find(name);
    if (it == files_.end()) {
      error = fmt::format("no template named '{}'", name);
      return nullptr;
    }
    try {
      return SceneFile::ReadTemplate(it->second, Content::ShownName(it->second));
    } catch (const ContentError& e) {
      // SceneFile reports by throwing, but a template source reports by text, so the message is
      // carried over here. Other kinds of exception pass through.
      error = e.what();
      return nullptr;
    }
  }

 private:
  std::map<std::string, fs::path> files_;
};

}  // namespace

std::string Content::ShownName(const fs::path& file) {
  // Stays empty until Register has run; files are then shown by their path as given.
  const fs::path& root = contentRoot().get();
  if (root.empty()) return file.string();
  std::error_code ec;
  // Measured from the folder's parent, so the content folder's own name stays in the message: with
  // the root game/content, the file game/content/scenes/a.yaml is shown as content/scenes/a.yaml.
  fs::path relative = fs::relative(file, root.parent_path(), ec);
  return ec || relative.empty() ? file.string() : relative.string();
}

void Content::Register(const fs::path& contentDir) {
  // Must come before the ShownName calls below, which would otherwise give full paths or ones
  // relative to an earlier root.
  contentRoot() = contentDir;
  const fs::path project = contentDir / "project.yaml";
  std::error_code ec;
  // The project file is optional; without it the settings stay as they are. An error in it is
  // thrown from here, before any scene of this folder is registered.
  if (fs::exists(project, ec)) ReadProjectFile(project, ShownName(project));

  for (const auto& file : YamlFiles(contentDir / "scenes")) {
    // Copies, not the pair's bindings: lambdas may not capture those in every compiler the
    // project builds with (the fuzzers' clang).
    const std::string& name = file.first;
    const fs::path path = file.second;
    const std::string shown = ShownName(path);
    // Nothing of the scene is read yet. Both callbacks own their path and shown name, since they
    // run long after this loop's variables are gone, and both use the same path because SceneFile
    // matches a Preread to its ReadScene by it.
    SceneManager::Register(
        name, [path, shown] { SceneFile::ReadScene(path, shown); }, path.string(),
        [path, shown] { SceneFile::Preread(path, shown); });
  }
  Templates::SetSource(std::make_shared<FolderTemplates>(contentDir / "templates"));
}

// Applies the entries in file order, each as soon as it is read, so those before a faulty entry
// have already taken effect when the error is thrown.
void Content::ReadProjectFile(const fs::path& file, const std::string& shownName) {
  // Every physics step runs the solver this many times: beyond a hundred nothing settles
  // better, and two billion would never end a step.
  constexpr FieldRange kIterations{1, 100};
  YAML::Node root;
  try {
    root = YAML::LoadFile(file.string());
  } catch (const YAML::ParserException& e) {
    // The parser counts lines from zero, hence the added one.
    throw ContentError(fmt::format("{}:{}: {}", shownName, e.mark.line + 1, e.msg));
  } catch (const YAML::Exception& e) {
    // Reached for example when the file cannot be opened; there is no position to report then, so
    // the line number is left out.
    throw ContentError(fmt::format("{}: {}", shownName, e.what()));
  }
  // A project file has no objects, so the resolver finds nothing and any "#id" is refused.
  ValueReader values(shownName, [](std::string_view) { return nullptr; });
  // An empty file parses as null, not as a map, and is refused here too.
  if (!root.IsMap()) values.Fail(root, "project.yaml is a map");
  try {
    for (const auto& entry : root) {
      const std::string key = entry.first.as<std::string>();
      const YAML::Node& value = entry.second;
      if (key == "startScene") {
        ProjectSettings::startScene() = value.as<std::string>();
      } else if (key == "layers") {
        if (!value.IsMap()) values.Fail(value, "layers map numbers to names: {8: MetaBalls}");
        for (const auto& layer : value) {
          const int number = layer.first.as<int>();
          // Checked before SetLayerName, so it is called with numbers from 0 up to kLayerCount - 1
          // only.
          if (number < 0 || number >= LayerMask::kLayerCount)
            values.Fail(layer.first, fmt::format("layer {} is outside 0 to 31", number));
          LayerMask::SetLayerName(number, layer.second.as<std::string>());
        }
      } else if (key == "sortingLayers") {
        // Back to front; "Default" stays where the list puts it, or first when it is left out.
        if (!value.IsSequence()) values.Fail(value, "sortingLayers is a list of names, back to front");
        std::vector<std::string> layers;
        for (const auto& layer : value) layers.push_back(layer.as<std::string>());
        // The list [Back, Front] becomes Default, Back, Front, while [Back, Default, Front] is
        // kept as written.
        if (std::find(layers.begin(), layers.end(), "Default") == layers.end())
          layers.insert(layers.begin(), "Default");
        ProjectSettings::sortingLayers() = layers;
      } else if (key == "tags") {
        if (!value.IsSequence()) values.Fail(value, "tags is a list of names");
        for (const auto& tag : value) Tags::Define(tag.as<std::string>());
      } else if (key == "physics") {
        // A reference to the live settings: each value below is changed in place, and settings
        // that the file does not mention keep what they had.
        Physics2DSettings& p = ProjectSettings::physics2D();
        for (const auto& setting : value) {
          const std::string name = setting.first.as<std::string>();
          const YAML::Node& v = setting.second;
          if (name == "gravity")
            values.Read(v, TypeOf<Vector2>(), &p.gravity, "physics.gravity");
          else if (name == "velocityIterations")
            values.Read(v, TypeOf<int>(), &p.velocityIterations, "physics.velocityIterations",
                        kIterations);
          else if (name == "positionIterations")
            values.Read(v, TypeOf<int>(), &p.positionIterations, "physics.positionIterations",
                        kIterations);
          else if (name == "continuousCollision")
            p.continuousCollision = v.as<bool>();
          else if (name == "sleeping")
            p.sleeping = v.as<bool>();
          else if (name == "queriesHitTriggers")
            p.queriesHitTriggers = v.as<bool>();
          else if (name == "ignore") {
            // Pairs of layers that never touch: [[MetaBalls, UI], ...]
            for (const auto& pair : v) {
              if (!pair.IsSequence() || pair.size() != 2)
                values.Fail(pair, "physics.ignore lists pairs of layer names");
              // Names are looked up at the moment this entry is read, so layers named in this file
              // have to stand above the physics key.
              const int a = LayerMask::NameToLayer(pair[0].as<std::string>());
              const int b = LayerMask::NameToLayer(pair[1].as<std::string>());
              if (a < 0 || b < 0)
                values.Fail(pair, "physics.ignore names a layer that is not defined");
              p.SetIgnore(a, b, true);
            }
          } else {
            values.Fail(setting.first, fmt::format("unknown physics setting '{}'", name));
          }
        }
      } else {
        values.Fail(entry.first, fmt::format("unknown key '{}'", key));
      }
    }
  } catch (const YAML::Exception& e) {
    // Catches failed conversions such as a text where as<bool>() needs true or false. The
    // ContentErrors from Fail already carry their place and are not rewritten.
    throw ContentError(fmt::format("{}:{}: {}", shownName, e.mark.line + 1, e.msg));
  }
}

// Fills `value` from <folder>/<name>.yaml and returns true, or returns false with `error` set.
// After a failed read `value` may be partly filled, so the caller has to drop it, as
// RegisterRecordAssets does.
bool Content::ReadRecordFile(const fs::path& folder, const std::string& name, const char* kind,
                             const TypeDesc& type, void* value, std::string& error) {
  // A name comes from a content file; it must not reach outside its folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..") {
    error = fmt::format("'{}' is not a valid asset name", name);
    return false;
  }
  const fs::path file = folder / (name + ".yaml");
  const std::string shown = ShownName(file);
  std::error_code ec;
  // Tested apart from loading so that a misspelt name gets a message with the asset kind and the
  // expected path.
  if (!fs::exists(file, ec)) {
    error = fmt::format("no {} named '{}' ({} does not exist)", kind, name, shown);
    return false;
  }
  try {
    const YAML::Node root = YAML::LoadFile(file.string());
    // The asset's name is the starting key, so a bad field is reported as name.field. As in
    // project.yaml, "#id" finds nothing here. Fields missing from the file keep the values `value`
    // came with.
    ValueReader(shown, [](std::string_view) { return nullptr; }).Read(root, type, value, name);
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  } catch (const YAML::Exception& e) {
    error = fmt::format("{}:{}: {}", shown, e.mark.line + 1, e.msg);
    return false;
  }
  return true;
}

}  // namespace engine::scenefile
