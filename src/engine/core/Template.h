#pragma once
// A blueprint that Instantiate copies: the object tree of a template file
// (content/templates/<name>.yaml, written `@name` in scene files), or a live object.
// Template files are read once per run, at first use, into objects that never run.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

class Template {
 public:
  Template() = default;
  // A live object or a prototype used as the blueprint.
  explicit Template(GameObject* root, std::string name = {});

  GameObject* root() const;
  const std::string& name() const { return name_; }
  explicit operator bool() const { return root() != nullptr; }
  Ref<GameObject>& ref() { return root_; }
  const Ref<GameObject>& ref() const { return root_; }

  friend bool operator==(const Template& a, const Template& b) { return a.root_ == b.root_; }

  // The template of that name, read on first use; empty with an error line when there is no
  // such template or its file is broken.
  static Template Named(std::string_view name);
  // The same without the error line; `error` says what went wrong.
  static Template Find(std::string_view name, std::string& error);

 private:
  Ref<GameObject> root_;
  std::string name_;
};

// Where template files come from; the scene-file reader provides it.
class TemplateSource {
 public:
  virtual ~TemplateSource() = default;
  virtual bool Has(std::string_view name) const = 0;
  virtual std::vector<std::string> Names() const = 0;
  // Builds the prototype tree (objects in the template store, never awake) or returns null
  // with `error` set.
  virtual GameObject* Build(const std::string& name, std::string& error) = 0;
};

class Templates {
 public:
  static void SetSource(std::shared_ptr<TemplateSource> source);
  static TemplateSource* source();
  static bool Has(std::string_view name);
  // Runs `build` with GameObject::Create placing objects in the template store, where they
  // never run; TemplateSource implementations build their trees inside it.
  static GameObject* BuildInStore(const std::function<GameObject*()>& build);
  // Drops the cache (the prototypes die with the runtime's template store).
  static void Reset();
};

}  // namespace engine
