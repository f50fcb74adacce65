/*
 * Builds objects from scene and template YAML in two passes. Reader first creates the object tree,
 * applying names, ids, tags, layers and transforms on the way and queueing the map of each listed
 * component; ReadAllFields then fills those components, once the ids of the whole file are known.
 * A scene can be parsed ahead by Preread on a background job, whose result ReadScene takes;
 * otherwise ReadScene reads the file itself. Templates go through the same Reader inside
 * Templates::BuildInStore. Each file gets its own Reader, so an id has meaning only within its
 * file.
 */
#include "engine/scenefile/SceneFile.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/Background.h"
#include "engine/core/Cloning.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Statics.h"
#include "engine/core/Tags.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/scenefile/ValueReader.h"

namespace engine::scenefile {
namespace {

// Reads one file: objects first, so that every "#id" exists when fields are read.
class Reader {
 public:
  // The resolver keeps a pointer to this Reader, so a Reader must not be copied or moved. file_ is
  // declared before values_ and is therefore ready when values_ is built from it.
  explicit Reader(std::string file)
      : file_(std::move(file)),
        values_(file_, [this](std::string_view reference) { return Resolve(reference); }) {}

  void ReadScene(const YAML::Node& root) {
    if (!root.IsMap()) Fail(root, "a scene file is a map with the key 'objects'");
    // Keys are checked before anything is created, so a misspelt 'objects' creates no object.
    for (const auto& entry : root) {
      const std::string key = entry.first.as<std::string>();
      if (key != "objects") Fail(entry.first, fmt::format("unknown key '{}'", key));
    }
    const YAML::Node objects = root["objects"];
    // A missing or empty 'objects' is allowed and gives an empty scene.
    if (objects && !objects.IsNull()) {
      if (!objects.IsSequence()) Fail(objects, "'objects' is a list of objects");
      for (const auto& o : objects) CreateObject(o, nullptr);
    }
    // Has to follow the loop over all objects: a field of the first object may refer to the id of
    // the last one.
    ReadAllFields();
  }

  GameObject* ReadTemplate(const YAML::Node& root) {
    if (!root.IsMap())
      Fail(root, "a template file is one object: a map with its name and components");
    GameObject* go = CreateObject(root, nullptr);
    ReadAllFields();
    return go;
  }

 private:
  // A component whose fields are still to be read, with the YAML map they come from. The type name
  // is kept for the keys in messages.
  struct Pending {
    YAML::Node node;
    Component* component;
    std::string typeName;
  };

  [[noreturn]] void Fail(const YAML::Node& node, const std::string& message) const {
    values_.Fail(node, message);
  }

  // Takes the reference without its "#". For "ship/Visual" it looks up the id "ship" and asks that
  // object's transform to find "Visual"; without a slash the object with the id is the answer.
  // Null means not found, and ValueReader makes the error of it.
  GameObject* Resolve(std::string_view reference) const {
    const auto slash = reference.find('/');
    auto it = ids_.find(std::string(reference.substr(0, slash)));
    if (it == ids_.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second;
    Transform* t = it->second->transform()->Find(reference.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
  }

  // Creates one object and, by recursion, its children. The keys are handled in the fixed order
  // below, whatever their order in the file. Component fields are not read here but queued by
  // AddComponents.
  GameObject* CreateObject(const YAML::Node& node, GameObject* parent) {
    if (!node.IsMap()) Fail(node, "an object is a map (name, transform, components, children)");
    static const std::vector<std::string> kKeys = {
        "name", "id", "tag", "layer", "active", "transform", "components", "children", "template"};
    for (const auto& entry : node) {
      const std::string key = entry.first.as<std::string>();
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
        Fail(entry.first, fmt::format("unknown key '{}' of an object", key));
    }

    GameObject* go = nullptr;
    if (const YAML::Node t = node["template"]) {
      const std::string name = t.as<std::string>();
      std::string error;
      // The lookup explains a failure in `error`, which is then reported at the line of the
      // 'template' key.
      Template prototype = Template::Find(name, error);
      if (!prototype) Fail(t, error);
      // The copy is requested without waking it, since the keys below and the queued component
      // fields have not been applied to it yet.
      go = detail::CopyObjectTree(
          *prototype.root(), parent,
          {.appendCloneToName = false, .wake = false, .keepWorldPose = false});
    } else {
      go = GameObject::Create(node["name"] ? node["name"].as<std::string>() : "GameObject");
      if (parent) go->transform()->SetParent(parent->transform(), false);
    }
    // For an instance this replaces the name copied from the template; without the key the copied
    // name stays.
    if (node["name"]) go->set_name(node["name"].as<std::string>());

    if (const YAML::Node id = node["id"]) {
      const std::string key = id.as<std::string>();
      // emplace keeps the first entry when the id exists already, and the file is then refused,
      // because "#id" would be ambiguous.
      if (!ids_.emplace(key, go).second) Fail(id, fmt::format("the id '{}' is used twice", key));
    }
    if (const YAML::Node tag = node["tag"]) {
      const std::string value = tag.as<std::string>();
      if (!Tags::IsDefined(value))
        Fail(tag, fmt::format("tag '{}' is not defined in project.yaml", value));
      go->set_tag(value);
    }
    if (const YAML::Node layer = node["layer"]) go->set_layer(Layer(layer));
    // A YAML node tests true when the key is present, whatever its value, so "active: false" also
    // enters this branch.
    if (const YAML::Node active = node["active"]) {
      bool value = true;
      values_.Read(active, TypeOf<bool>(), &value, "active");
      go->SetActive(value);
    }
    if (const YAML::Node t = node["transform"]) ReadTransform(t, *go->transform());
    if (const YAML::Node components = node["components"]) AddComponents(components, *go);
    if (const YAML::Node children = node["children"]) {
      if (!children.IsSequence()) Fail(children, "'children' is a list of objects");
      // Children listed for a template instance are new objects under it, next to the ones the
      // template brought along.
      for (const auto& child : children) CreateObject(child, go);
    }
    return go;
  }

  int Layer(const YAML::Node& node) const {
    if (!node.IsScalar()) Fail(node, "a layer is a name or a number from 0 to 31");
    int number;
    // A number is tried first: "8" is layer 8 even if some layer is named "8", and "32" is refused
    // instead of being looked up as a name.
    if (YAML::convert<int>::decode(node, number)) {
      if (number < 0 || number >= LayerMask::kLayerCount)
        Fail(node, fmt::format("layer {} is outside 0 to 31", number));
      return number;
    }
    const int layer = LayerMask::NameToLayer(node.Scalar());
    if (layer < 0) Fail(node, fmt::format("no layer named '{}' in project.yaml", node.Scalar()));
    return layer;
  }

  // Sets just the parts that are listed, so an instance that gives only a position keeps the
  // template's rotation and scale.
  void ReadTransform(const YAML::Node& node, Transform& t) {
    if (!node.IsMap()) Fail(node, "'transform' is a map of position, rotation and scale");
    for (const auto& entry : node) {
      const std::string key = entry.first.as<std::string>();
      if (key == "position") {
        Vector3 v;
        values_.Read(entry.second, TypeOf<Vector3>(), &v, "transform.position");
        t.set_localPosition(v);
      } else if (key == "rotation") {
        Quaternion q;
        values_.Read(entry.second, TypeOf<Quaternion>(), &q, "transform.rotation");
        t.set_localRotation(q);
      } else if (key == "scale") {
        // One number scales all axes alike: "scale: 2" gives (2, 2, 2).
        if (entry.second.IsScalar()) {
          float s = 1.0f;
          values_.Read(entry.second, TypeOf<float>(), &s, "transform.scale");
          t.set_localScale({s, s, s});
        } else {
          Vector3 v;
          values_.Read(entry.second, TypeOf<Vector3>(), &v, "transform.scale");
          // Reading two numbers as a Vector3 leaves z at 0, which would flatten the object; [2, 3]
          // becomes (2, 3, 1) instead.
          if (entry.second.IsSequence() && entry.second.size() == 2) v.z = 1.0f;
          t.set_localScale(v);
        }
      } else {
        Fail(entry.first, fmt::format("unknown key '{}' of a transform", key));
      }
    }
  }

  // Finds or adds the component for each entry and queues its fields. If a template has one
  // Attractor and the list names two, the first entry changes the existing one and the second adds
  // another.
  void AddComponents(const YAML::Node& list, GameObject& go) {
    if (!list.IsSequence()) Fail(list, "'components' is a list of {type: ..., fields...}");
    // The n-th entry of a type overrides the n-th component of that type (template instances).
    std::map<const ComponentType*, int> seen;
    for (const auto& entry : list) {
      if (!entry.IsMap() || !entry["type"]) Fail(entry, "a component needs its 'type'");
      const std::string typeName = entry["type"].as<std::string>();
      const ComponentType* type = ComponentTypes::Find(typeName);
      if (!type) Fail(entry["type"], fmt::format("no component type '{}'", typeName));
      if (!type->create)
        Fail(entry["type"], fmt::format("{} cannot be added: it is abstract", typeName));
      // Counts the entries of this type seen so far in this list, so index is 0 for the first one.
      const int index = seen[type]++;
      Component* component = nullptr;
      int found = 0;
      for (const auto& c : go.components()) {
        // Types are compared by identity, so a component of a derived type does not count as one
        // of its base type.
        if (&c->type() != type) continue;
        if (found++ == index) {
          component = c.get();
          break;
        }
      }
      if (!component) {
        if (type->cppType == typeid(Transform))
          Fail(entry["type"], "the transform is written under the object's 'transform' key");
        component = go.AddComponent(*type);
      }
      // The fields may hold "#id" references to objects that are created later, so the entry waits
      // for ReadAllFields.
      pending_.push_back({entry, component, typeName});
    }
  }

  // Works through the queue in the order the components were listed. Fields that an entry does not
  // name are left alone, which is how an instance keeps its template's values.
  void ReadAllFields() {
    for (const Pending& p : pending_) {
      const ComponentType& type = p.component->type();
      for (const auto& entry : p.node) {
        const std::string key = entry.first.as<std::string>();
        // Already used by AddComponents to choose the component.
        if (key == "type") continue;
        if (key == "enabled") {
          bool enabled = true;
          // Enabled is set through the component's own setter, not looked up among the type's
          // fields, so it gets its own branch.
          values_.Read(entry.second, TypeOf<bool>(), &enabled, p.typeName + ".enabled");
          p.component->set_enabled(enabled);
          continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) Fail(entry.first, fmt::format("{} has no field '{}'", p.typeName, key));
        // The key becomes for example "Rigidbody2D.mass", which is what an error message shows.
        values_.ReadField(entry.second, *field, p.component, p.typeName + "." + key);
      }
    }
    pending_.clear();
  }

  std::string file_;
  ValueReader values_;
  std::map<std::string, GameObject*> ids_;
  std::vector<Pending> pending_;
};

YAML::Node Parse(std::string_view text, const std::string& shownName) {
  try {
    return YAML::Load(std::string(text));
  } catch (const YAML::ParserException& e) {
    throw ContentError(fmt::format("{}:{}: {}", shownName, e.mark.line + 1, e.msg));
  }
}

std::string ReadFile(const std::filesystem::path& file, const std::string& shownName) {
  // Binary mode passes the bytes to the parser as they are, without translating line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(fmt::format("{}: cannot be read", shownName));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

namespace {

void ReadSceneRoot(const YAML::Node& root, const std::string& shownName) {
  try {
    // The Reader lives for this one statement; its ids and its queue are gone when the scene has
    // been read.
    Reader(shownName).ReadScene(root);
  } catch (const YAML::Exception& e) {
    throw ContentError(fmt::format("{}:{}: {}", shownName, e.mark.line + 1, e.msg));
  }
}

// A scene file read and parsed ahead, or what went wrong; the message is a ContentError's.
struct Parsed {
  // Holds the document only when `error` is empty.
  YAML::Node root;
  std::string error;
};

// By file: the parses that Preread started and no ReadScene has taken yet.
Static<std::map<std::filesystem::path, Background::Job<std::shared_ptr<Parsed>>>>& Prereads() {
  static Static<std::map<std::filesystem::path, Background::Job<std::shared_ptr<Parsed>>>> jobs;
  return jobs;
}

}  // namespace

void SceneFile::ReadSceneText(std::string_view yaml, const std::string& shownName) {
  ReadSceneRoot(Parse(yaml, shownName), shownName);
}

// The map of jobs has no lock. The job itself does not touch it, but Preread and ReadScene both
// do, so they have to be called from the same thread.
void SceneFile::Preread(const std::filesystem::path& file, const std::string& shownName) {
  auto& jobs = Prereads().get();
  // A second call before ReadScene has taken the result keeps the job that is already there.
  if (jobs.contains(file)) return;
  // The path and the name are captured by value, because the job may run after this call has
  // returned and the caller's strings are gone.
  jobs[file] = Background::Run([file, shownName] {
    auto parsed = std::make_shared<Parsed>();
    try {
      parsed->root = Parse(ReadFile(file, shownName), shownName);
    } catch (const ContentError& e) {
      // The error is kept as text for ReadScene to throw on the thread that wants the scene.
      parsed->error = e.what();
    }
    return parsed;
  });
}

void SceneFile::ReadScene(const std::filesystem::path& file, const std::string& shownName) {
  auto& jobs = Prereads().get();
  if (const auto found = jobs.find(file); found != jobs.end()) {
    // Waits if the job has not finished. The local pointer keeps the document alive after the job
    // is erased.
    const std::shared_ptr<Parsed> parsed = found->second.get();
    // Erased before the error is thrown, so a parse is used once, good or bad: a later ReadScene
    // reads the file anew and sees a corrected version.
    jobs.erase(found);
    if (!parsed->error.empty()) throw ContentError(parsed->error);
    ReadSceneRoot(parsed->root, shownName);
    return;
  }
  ReadSceneText(ReadFile(file, shownName), shownName);
}

GameObject* SceneFile::ReadTemplateText(std::string_view yaml, const std::string& shownName) {
  // Parsed before BuildInStore is entered, so a syntax error is thrown without starting a build.
  const YAML::Node root = Parse(yaml, shownName);
  return Templates::BuildInStore([&]() -> GameObject* {
    Reader reader(shownName);
    try {
      return reader.ReadTemplate(root);
    } catch (const YAML::Exception& e) {
      // Converted inside the callback, so that a YAML error leaves it as a ContentError, which is
      // the kind FolderTemplates::Build catches.
      throw ContentError(fmt::format("{}:{}: {}", shownName, e.mark.line + 1, e.msg));
    }
  });
}

GameObject* SceneFile::ReadTemplate(const std::filesystem::path& file,
                                    const std::string& shownName) {
  return ReadTemplateText(ReadFile(file, shownName), shownName);
}

}  // namespace engine::scenefile
