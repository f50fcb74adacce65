#pragma once
// Makes a content folder known to the engine:
//   project.yaml           start scene, layers, tags, physics settings
//   scenes/<name>.yaml     registered with SceneManager under <name>
//   templates/<name>.yaml  read on first use as the template <name> ("@name")
//   <folder>/<name>.yaml   assets of kinds registered with RegisterRecordAssets
// Content errors in project.yaml are thrown at once (ContentError); scene and template files
// are read when first used.

#include <filesystem>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace engine::scenefile {

class Content {
 public:
  static void Register(const std::filesystem::path& contentDir);
  static void ReadProjectFile(const std::filesystem::path& file, const std::string& shownName);

  // Assets of kind T, each a YAML map of T's record fields, in <contentDir>/<folder>/<name>.yaml.
  template <class T>
  static void RegisterRecordAssets(const std::filesystem::path& folder) {
    static_assert(ReflectedRecord<T>, "record assets are reflected records");
    Assets::RegisterLoader(
        typeid(T), T::kAssetKind, [folder](const std::string& name, std::string& error) {
          auto asset = std::make_shared<T>();
          if (!ReadRecordFile(folder, name, T::kAssetKind, TypeOf<T>(), asset.get(), error))
            return std::shared_ptr<void>();
          return std::shared_ptr<void>(asset);
        });
  }

  // The name used in messages for a file: relative to the content folder's parent.
  static std::string ShownName(const std::filesystem::path& file);

 private:
  static bool ReadRecordFile(const std::filesystem::path& folder, const std::string& name,
                             const char* kind, const TypeDesc& type, void* value,
                             std::string& error);
};

}  // namespace engine::scenefile
