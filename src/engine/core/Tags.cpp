/*
 * Keeps one shared list of tag names, seeded with the built-in ones; lookup is an exact,
 * case-sensitive linear search, and a reset drops the tags that were defined later.
 */
#include "engine/core/Tags.h"

#include <algorithm>

#include "engine/core/Statics.h"

namespace engine {
namespace {

std::vector<std::string> BuiltIn() {
  return {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

Static<std::vector<std::string>>& tags() {
  static Static<std::vector<std::string>> t(BuiltIn());
  return t;
}

}  // namespace

bool Tags::IsDefined(std::string_view tag) {
  const auto& list = tags().get();
  return std::find(list.begin(), list.end(), tag) != list.end();
}

void Tags::Define(std::string tag) {
  // A tag already present is ignored, so the list gains no duplicates.
  if (!IsDefined(tag)) tags().get().push_back(std::move(tag));
}

std::vector<std::string> Tags::All() {
  return tags().get();
}

void Tags::Reset() {
  tags().get() = BuiltIn();
}

}  // namespace engine
