/*
 * Turns template names into prototype object trees, building one through the installed source on
 * first use and caching its root. Source, cache and the list of names under construction live in
 * one shared state, so a source that looks up further templates while building re-enters Find and
 * meets the same lists.
 */
#include "engine/core/Template.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

struct TemplateState {
  std::shared_ptr<TemplateSource> source;
  // Find treats an entry whose Ref tests false as missing, then builds the template again and
  // overwrites the entry.
  std::map<std::string, Ref<GameObject>, std::less<>> cache;
  std::vector<std::string> building;  // names being read now, to catch a template naming itself
};

Static<TemplateState>& state() {
  static Static<TemplateState> s;
  return s;
}

}  // namespace

Template::Template(GameObject* root, std::string name) : root_(root), name_(std::move(name)) {
  if (name_.empty() && root) name_ = root->name();
}

GameObject* Template::root() const {
  return root_.get();
}

Template Template::Find(std::string_view name, std::string& error) {
  TemplateState& s = state().get();
  if (auto it = s.cache.find(name); it != s.cache.end() && it->second)
    return Template(it->second.get(), std::string(name));
  if (!s.source || !s.source->Has(name)) {
    error = fmt::format("no template named '{}'", name);
    return {};
  }
  // If A names B and B names A, the list holds A and B when A is asked for again, so the lookup
  // fails here instead of recursing without end.
  if (std::find(s.building.begin(), s.building.end(), name) != s.building.end()) {
    error = fmt::format("template '{}' refers to itself", name);
    return {};
  }
  s.building.emplace_back(name);
  GameObject* root = s.source->Build(std::string(name), error);
  // Also runs when Build returned null, so a later call tries again rather than reporting a
  // self-reference.
  std::erase(state().get().building, std::string(name));
  if (!root) return {};
  s.cache[std::string(name)] = root;
  return Template(root, std::string(name));
}

Template Template::Named(std::string_view name) {
  std::string error;
  Template t = Find(name, error);
  if (!t) Log::Error(fmt::format("Template '{}' cannot be used: {}", name, error));
  return t;
}

void Templates::SetSource(std::shared_ptr<TemplateSource> source) {
  state().get().source = std::move(source);
  // Prototypes from the former source must not answer for the new one.
  state().get().cache.clear();
}

TemplateSource* Templates::source() {
  return state().get().source.get();
}

bool Templates::Has(std::string_view name) {
  const TemplateState& s = state().get();
  return s.source && s.source->Has(name);
}

GameObject* Templates::BuildInStore(const std::function<GameObject*()>& build) {
  auto& state = RuntimeState();
  // Put back on both exits, so a build nested in another returns to the outer target.
  SceneData* previous = state.building;
  SceneData& store = *state.store;
  // If the build throws, roots beyond this count are popped, which destroys them.
  const std::size_t rootsBefore = store.roots.size();
  state.building = &store;
  GameObject* root = nullptr;
  try {
    root = build();
  } catch (...) {
    // Nothing of a broken template stays in the store.
    state.building = previous;
    while (store.roots.size() > rootsBefore) store.roots.pop_back();
    throw;
  }
  state.building = previous;
  return root;
}

void Templates::Reset() {
  state().get() = TemplateState{};
}

}  // namespace engine
