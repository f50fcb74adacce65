/*
 * Keeps one table, keyed by type, of each kind's name, loader and cached assets. Registering a
 * loader and adding an asset both create the type's entry on demand, so they can come in either
 * order. Load looks in the cache first and calls the loader only on a miss.
 */
#include "engine/core/Asset.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/Statics.h"

namespace engine {
namespace {

struct Kind {
  std::string name;
  Assets::Loader loader;
  std::map<std::string, std::shared_ptr<void>, std::less<>> cache;
};

Static<std::map<std::type_index, Kind>>& kinds() {
  static Static<std::map<std::type_index, Kind>> k;
  return k;
}

}  // namespace

void Assets::RegisterLoader(std::type_index type, std::string kind, Loader loader) {
  Kind& k = kinds().get()[type];
  k.name = std::move(kind);
  k.loader = std::move(loader);
}

void Assets::Add(std::type_index type, const std::string& name, std::shared_ptr<void> asset) {
  kinds().get()[type].cache[name] = std::move(asset);
}

std::shared_ptr<void> Assets::Load(std::type_index type, std::string_view name,
                                   std::string& error) {
  auto& all = kinds().get();
  auto it = all.find(type);
  if (it == all.end()) {
    error = fmt::format("no {} named '{}'", type.name(), name);
    return nullptr;
  }
  Kind& k = it->second;
  if (auto cached = k.cache.find(name); cached != k.cache.end()) return cached->second;
  if (!k.loader) {
    error = fmt::format("no {} named '{}'", k.name, name);
    return nullptr;
  }
  // Inserting into a std::map does not move its entries, so k stays valid if the loader loads or
  // adds other assets.
  std::shared_ptr<void> asset = k.loader(std::string(name), error);
  // A null result is not cached, so the next Load of that name calls the loader again.
  if (asset) k.cache.emplace(std::string(name), asset);
  return asset;
}

std::string Assets::KindName(std::type_index type) {
  auto& all = kinds().get();
  auto it = all.find(type);
  // The name is still empty when only Add has created the entry.
  return it == all.end() || it->second.name.empty() ? type.name() : it->second.name;
}

void Assets::Reset() {
  kinds().get().clear();
}

}  // namespace engine
