/*
 * Converts YAML nodes into typed values by following the reflection descriptions. Read switches on
 * the kind of the type and writes through an untyped pointer, which must point to a live value of
 * exactly that type. Lists, maps and records recurse through Read and ReadField, extending the key
 * on the way so that a message names the full path to the mistake. Numeric fields are checked by
 * ContentNumber before they are stored. The checks report through Fail, which throws ContentError;
 * "#id" references are answered by the resolver that the reader was given.
 */
#include "engine/scenefile/ValueReader.h"

#include <climits>

#include <fmt/format.h>

#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/scenefile/ContentNumber.h"

namespace engine::scenefile {
namespace {

int LineOf(const YAML::Node& node) {
  // YAML marks count lines from zero, people from one.
  return node.Mark().line + 1;
}

}  // namespace

// Does not return. Callers rely on that: the code after a failed check assumes that the check has
// passed.
void ValueReader::Fail(const YAML::Node& node, const std::string& message) const {
  throw ContentError(fmt::format("{}:{}: {}", file_, LineOf(node), message));
}

// Shared by float and double fields, which differ only in `limit`. The text is parsed from the
// scalar directly, not with as<double>(), so that ParseNumber can refuse NaN and infinities.
double ValueReader::Real(const YAML::Node& node, const std::string& key, double limit) const {
  if (!node.IsScalar()) Fail(node, fmt::format("{} expects a number", key));
  double value = 0.0;
  const NumberProblem problem = ParseNumber(node.Scalar(), limit, value);
  if (problem != NumberProblem::None)
    Fail(node, fmt::format("{} {}", key, DescribeNumberProblem(problem, node.Scalar(), limit)));
  return value;
}

float ValueReader::Number(const YAML::Node& node, const std::string& key) const {
  // The limit makes the cast fit: a double beyond the float range has been refused before it gets
  // here.
  return static_cast<float>(Real(node, key, kFloatLimit));
}

int ValueReader::Whole(const YAML::Node& node, const std::string& key) const {
  if (!node.IsScalar()) Fail(node, fmt::format("{} expects a whole number", key));
  long long value = 0;
  // The int limits are passed in, so the cast below cannot lose anything: 2147483648 is reported
  // as out of range instead of wrapping.
  switch (ParseWhole(node.Scalar(), INT_MIN, INT_MAX, value)) {
    case WholeProblem::None:
      return static_cast<int>(value);
    case WholeProblem::OutOfRange:
      Fail(node, fmt::format("{} is out of range: {} (a whole number from {} to {})", key,
                             node.Scalar(), INT_MIN, INT_MAX));
    case WholeProblem::NotAWholeNumber:
      break;
  }
  Fail(node, fmt::format("{} expects a whole number, not '{}'", key, node.Scalar()));
}

// Both ends belong to the range: with 1 to 100, the values 1 and 100 pass and 101 fails.
void ValueReader::CheckRange(const YAML::Node& node, double value, const FieldRange& range,
                             const std::string& key) const {
  if (value < range.min || value > range.max)
    Fail(node,
         fmt::format("{} is {}, outside its range {} to {}", key, value, range.min, range.max));
}

// Reads one field of `owner`, which must be an object of the type that the field belongs to.
void ValueReader::ReadField(const YAML::Node& node, const FieldInfo& field, void* owner,
                            const std::string& key) const {
  if (field.isProperty()) {
    // A property has no address to write to, so it is read into a temporary. That starts from the
    // current value, because a record may name only some of its fields and the others must
    // survive. The setter runs once, after the whole value has been read, and not at all when
    // reading throws.
    std::shared_ptr<void> value = field.type->make();
    field.get(owner, value.get());
    Read(node, *field.type, value.get(), key, field.range);
    field.set(owner, value.get());
  } else {
    Read(node, *field.type, field.address(owner), key, field.range);
  }
}

// `key` serves messages only. `range` applies to Int, Float and Double values and is handed down
// to the elements of lists and maps, so a ranged list checks each of its numbers.
void ValueReader::Read(const YAML::Node& node, const TypeDesc& type, void* value,
                       const std::string& key, const std::optional<FieldRange>& range) const {
  // Collects between min and max numbers from a list or from a map with the given part names. The
  // caller can index up to min without checking and has to test the size beyond that.
  auto numbers = [&](std::size_t min, std::size_t max, std::initializer_list<const char*> names) {
    std::vector<float> out;
    if (node.IsSequence()) {
      if (node.size() < min || node.size() > max)
        Fail(node, fmt::format("{} expects {} to {} numbers, got {}", key, min, max, node.size()));
      for (const auto& n : node) out.push_back(Number(n, key));
    } else if (node.IsMap()) {
      // Names are checked before any value is taken, so a misspelt part is reported as unknown
      // rather than as another one missing.
      for (const auto& entry : node) {
        const std::string name = entry.first.as<std::string>();
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) Fail(entry.first, fmt::format("{} has no part '{}'", key, name));
      }
      // Goes by the order of `names`, not of the file: {y: 2, x: 1} gives 1, 2. A Vector2 with
      // only x fails at y, since one number is fewer than the two it needs.
      for (const char* name : names) {
        if (node[name])
          out.push_back(Number(node[name], key));
        else if (out.size() < min)
          Fail(node, fmt::format("{} needs '{}'", key, name));
        else
          break;
      }
    } else {
      Fail(node, fmt::format("{} expects a list of numbers", key));
    }
    return out;
  };

  switch (type.kind) {
    case TypeKind::Bool:
      try {
        *static_cast<bool*>(value) = node.as<bool>();
      } catch (const YAML::Exception&) {
        // Replaces the YAML library's own message with one that names the key.
        Fail(node, fmt::format("{} expects true or false", key));
      }
      return;
    case TypeKind::Int: {
      const int v = Whole(node, key);
      // Checked before the assignment, so a value outside the range leaves the old one in place.
      if (range) CheckRange(node, v, *range, key);
      *static_cast<int*>(value) = v;
      return;
    }
    case TypeKind::Float: {
      const float v = Number(node, key);
      if (range) CheckRange(node, v, *range, key);
      *static_cast<float*>(value) = v;
      return;
    }
    case TypeKind::Double: {
      const double v = Real(node, key, kDoubleLimit);
      if (range) CheckRange(node, v, *range, key);
      *static_cast<double*>(value) = v;
      return;
    }
    case TypeKind::String:
      // A key with nothing after it is null in YAML and means an empty text here.
      if (node.IsNull()) {
        static_cast<std::string*>(value)->clear();
        return;
      }
      if (!node.IsScalar()) Fail(node, fmt::format("{} expects a text", key));
      *static_cast<std::string*>(value) = node.Scalar();
      return;
    case TypeKind::Vector2: {
      auto v = numbers(2, 2, {"x", "y"});
      *static_cast<Vector2*>(value) = {v[0], v[1]};
      return;
    }
    case TypeKind::Vector3: {
      // z is optional and becomes 0, so [3, 4] reads as (3, 4, 0).
      auto v = numbers(2, 3, {"x", "y", "z"});
      *static_cast<Vector3*>(value) = {v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
      return;
    }
    case TypeKind::Vector4: {
      auto v = numbers(2, 4, {"x", "y", "z", "w"});
      // Fills the missing parts with 0: [1, 2] becomes (1, 2, 0, 0).
      v.resize(4, 0.0f);
      *static_cast<Vector4*>(value) = {v[0], v[1], v[2], v[3]};
      return;
    }
    case TypeKind::Quaternion: {
      // A single number is a turn about z, the usual case in 2D: 30 means the same as [0, 0, 30].
      if (node.IsScalar()) {
        *static_cast<Quaternion*>(value) = Quaternion::Euler(0, 0, Number(node, key));
        return;
      }
      auto v = numbers(3, 3, {"x", "y", "z"});
      *static_cast<Quaternion*>(value) = Quaternion::Euler(v[0], v[1], v[2]);
      return;
    }
    case TypeKind::Color: {
      if (node.IsScalar()) {
        // Parsed into a local, so the field is not touched when the text is no colour.
        Color c;
        if (!TryParseHtmlString(node.Scalar(), c))
          Fail(node, fmt::format("{} expects a colour, not '{}'", key, node.Scalar()));
        *static_cast<Color*>(value) = c;
        return;
      }
      // Without a fourth number the colour is opaque: [1, 0.5, 0] gets an alpha of 1.
      auto v = numbers(3, 4, {"r", "g", "b", "a"});
      *static_cast<Color*>(value) = Color(v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f);
      return;
    }
    case TypeKind::Rect: {
      auto v = numbers(4, 4, {"x", "y", "width", "height"});
      *static_cast<Rect*>(value) = Rect(v[0], v[1], v[2], v[3]);
      return;
    }
    case TypeKind::Curve:
      ReadCurve(node, value, key);
      return;
    case TypeKind::LayerMask: {
      // Starts from a new mask, so the file's layers replace the previous ones instead of being
      // added to them.
      LayerMask mask;
      if (node.IsScalar()) {
        const std::string& s = node.Scalar();
        if (s == "Everything")
          mask = LayerMask::Everything();
        else if (s == "Nothing")
          mask = LayerMask();
        else {
          try {
            // Any other scalar must be a number, which is taken as the bits of the mask; a single
            // layer name has to be written as a list.
            mask = LayerMask(node.as<std::uint32_t>());
          } catch (const YAML::Exception&) {
            Fail(node, fmt::format("{} expects a list of layer names", key));
          }
        }
      } else if (node.IsSequence()) {
        for (const auto& n : node) {
          const int layer = LayerMask::NameToLayer(n.as<std::string>());
          if (layer < 0) Fail(n, fmt::format("{}: no layer named '{}'", key, n.as<std::string>()));
          // Each layer sets its own bit: layers 0 and 3 give 1 + 8 = 9.
          mask.value |= 1u << layer;
        }
      } else {
        Fail(node, fmt::format("{} expects a list of layer names", key));
      }
      *static_cast<LayerMask*>(value) = mask;
      return;
    }
    case TypeKind::Enum: {
      if (!node.IsScalar()) Fail(node, fmt::format("{} expects a member of {}", key, type.name));
      // Members are matched by name; a number in the file does not stand for an enum value.
      if (auto v = type.enumInfo->ValueOf(node.Scalar())) {
        type.setEnum(value, *v);
        return;
      }
      // The message lists the valid names, so that the file can be corrected without looking at
      // the source.
      std::string members;
      for (const auto& [name, v] : type.enumInfo->members)
        members += (members.empty() ? "" : ", ") + name;
      Fail(node, fmt::format("{}: {} has no member '{}' (members: {})", key, type.name,
                             node.Scalar(), members));
    }
    case TypeKind::ObjectRef:
    case TypeKind::ComponentRef:
    case TypeKind::Template:
      ReadReference(node, type, value, key);
      return;
    case TypeKind::Asset: {
      if (node.IsNull()) {
        // Null resets the field to the state of a newly made value.
        type.copy(value, type.make().get());
        return;
      }
      if (!node.IsScalar()) Fail(node, fmt::format("{} expects the name of a {}", key, type.name));
      std::string error;
      // The asset type looks the name up; its reason for a failure is reported at this node.
      if (!type.setAsset(value, node.Scalar(), error))
        Fail(node, fmt::format("{}: {}", key, error));
      return;
    }
    case TypeKind::List: {
      if (node.IsNull()) {
        type.resize(value, 0);
        return;
      }
      if (!node.IsSequence()) Fail(node, fmt::format("{} expects a list", key));
      // Sized before reading, so that type.at has an element to give for each index. An element's
      // key carries its index, as in "points[2]".
      type.resize(value, node.size());
      for (std::size_t i = 0; i < node.size(); ++i)
        Read(node[i], *type.element, type.at(value, i), fmt::format("{}[{}]", key, i), range);
      return;
    }
    case TypeKind::Map: {
      // Cleared first, so the file's map replaces the old entries altogether, and null leaves it
      // empty.
      type.clear(value);
      if (node.IsNull()) return;
      if (!node.IsMap()) Fail(node, fmt::format("{} expects a map", key));
      for (const auto& entry : node) {
        const std::string k = entry.first.as<std::string>();
        Read(entry.second, *type.element, type.insert(value, k), fmt::format("{}.{}", key, k),
             range);
      }
      return;
    }
    case TypeKind::Record: {
      if (!node.IsMap()) Fail(node, fmt::format("{} expects the fields of {}", key, type.name));
      // Fields that are not named keep their values, unlike the entries of a map, which are
      // replaced as a whole.
      for (const auto& entry : node) {
        const std::string name = entry.first.as<std::string>();
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : type.record->fields)
          if (f.name == name) field = &f;
        if (!field) Fail(entry.first, fmt::format("{} has no field '{}'", type.name, name));
        // Goes through ReadField rather than Read, so that properties of nested records use their
        // getter and setter and each field's own range applies.
        ReadField(entry.second, *field, value, key + "." + name);
      }
      return;
    }
    case TypeKind::Event:
      ReadEvent(node, type, value, key);
      return;
  }
}

// Handles null, "@template" and "#id". Other text is refused, so a forgotten "#" is noticed
// instead of leaving the reference unset.
void ValueReader::ReadReference(const YAML::Node& node, const TypeDesc& type, void* value,
                                const std::string& key) const {
  if (node.IsNull()) {
    type.setRef(value, nullptr);
    return;
  }
  if (!node.IsScalar()) Fail(node, fmt::format("{} expects \"#id\" or \"@template\"", key));
  const std::string& text = node.Scalar();
  GameObject* go = nullptr;
  if (text.starts_with("@")) {
    std::string error;
    // Looked up for both uses below, so a template field naming a missing template already fails
    // while the file is read.
    Template t = Template::Find(text.substr(1), error);
    if (!t) Fail(node, fmt::format("{}: {}", key, error));
    if (type.kind == TypeKind::Template) {
      type.setTemplate(value, text.substr(1), error);
      return;
    }
    // An object or component field given "@name" refers to the template's own root, not to a new
    // instance of it.
    go = t.root();
  } else if (text.starts_with("#")) {
    go = resolve_(std::string_view(text).substr(1));
    if (!go)
      Fail(node, fmt::format("{}: no object with id '{}' in this file", key, text.substr(1)));
  } else {
    Fail(node, fmt::format("{} expects \"#id\" or \"@template\", not '{}'", key, text));
  }
  // Turns the object into what the field holds. Null means that the object has nothing of that
  // type, as when a component field points to an object without that component.
  Object* target = type.pick(go);
  if (!target) Fail(node, fmt::format("{}: '{}' has no {}", key, text, type.name));
  type.setRef(value, target);
}

// Reads a list of calls, each a map with a target and an operation and, if wanted, component,
// argument and dynamic.
void ValueReader::ReadEvent(const YAML::Node& node, const TypeDesc& type, void* value,
                            const std::string& key) const {
  std::vector<PersistentCall>& calls = *type.calls(value);
  // The file's list replaces the calls that were there, including those copied from a template.
  calls.clear();
  if (node.IsNull()) return;
  if (!node.IsSequence()) Fail(node, fmt::format("{} expects a list of calls", key));
  for (const auto& entry : node) {
    if (!entry.IsMap())
      Fail(entry, fmt::format("{} expects calls as {{target: , operation: }}", key));
    PersistentCall call;
    for (const auto& part : entry) {
      const std::string name = part.first.as<std::string>();
      if (name != "target" && name != "operation" && name != "component" && name != "argument" &&
          name != "dynamic")
        Fail(part.first, fmt::format("{}: a call has no key '{}'", key, name));
    }
    if (!entry["target"] || !entry["operation"])
      Fail(entry, fmt::format("{}: a call needs a target and an operation", key));
    const std::string target = entry["target"].as<std::string>();
    // Unlike a reference field, a call accepts no "@template" as its target.
    if (!target.starts_with("#"))
      Fail(entry["target"], fmt::format("{}: a call's target is \"#id\"", key));
    GameObject* go = resolve_(std::string_view(target).substr(1));
    if (!go)
      Fail(entry["target"],
           fmt::format("{}: no object with id '{}' in this file", key, target.substr(1)));
    // The call keeps the target's instance id, not a pointer to it.
    call.target = go->instanceId();
    call.operation = entry["operation"].as<std::string>();
    if (entry["component"]) {
      call.component = entry["component"].as<std::string>();
      // "GameObject" is let through by hand because it is not a component type. The operation's
      // name is not checked here.
      if (call.component != "GameObject" && !ComponentTypes::Find(call.component))
        Fail(entry["component"], fmt::format("{}: no component type '{}'", key, call.component));
    }
    if (entry["dynamic"] && entry["dynamic"].as<bool>()) call.mode = PersistentCall::Mode::Dynamic;
    if (const YAML::Node arg = entry["argument"]) {
      // Set after 'dynamic' has been looked at, so a call that gives both keys ends up Static with
      // its argument.
      call.mode = PersistentCall::Mode::Static;
      // The scalar's own form decides the kind: true/false, whole number, number, text. What
      // reads as a number but is not finite or too large is a mistake, not a text.
      bool b;
      int i;
      double f = 0.0;
      // Worked out ahead of the chain below because two of its branches need it. A list or a map
      // counts as no number.
      const NumberProblem problem =
          arg.IsScalar() ? ParseNumber(arg.Scalar(), kFloatLimit, f) : NumberProblem::NotANumber;
      // The order matters, since each later form accepts more: 5 becomes an int, 5.0 is refused as
      // an int and becomes a float, and "fast" stays a text. Words that YAML takes as booleans,
      // such as yes, become true or false.
      if (YAML::convert<bool>::decode(arg, b))
        call.argument = b;
      else if (YAML::convert<int>::decode(arg, i))
        call.argument = i;
      else if (problem == NumberProblem::None)
        call.argument = static_cast<float>(f);
      else if (problem != NumberProblem::NotANumber)
        Fail(arg, fmt::format("{}: the argument {}", key,
                              DescribeNumberProblem(problem, arg.Scalar(), kFloatLimit)));
      else
        call.argument = arg.as<std::string>();
    }
    calls.push_back(std::move(call));
  }
}

// The curve is built in a local and moved into the field at the very end, so a faulty key leaves
// the field as it was.
void ValueReader::ReadCurve(const YAML::Node& node, void* value, const std::string& key) const {
  AnimationCurve curve;
  YAML::Node keys = node;
  if (node.IsMap()) {
    for (const auto& part : node) {
      const std::string name = part.first.as<std::string>();
      if (name != "keys" && name != "preWrapMode" && name != "postWrapMode")
        Fail(part.first, fmt::format("{}: a curve has no key '{}'", key, name));
    }
    keys = node["keys"];
    const TypeDesc& wrap = TypeOf<WrapMode>();
    if (node["preWrapMode"])
      Read(node["preWrapMode"], wrap, &curve.preWrapMode, key + ".preWrapMode");
    if (node["postWrapMode"])
      Read(node["postWrapMode"], wrap, &curve.postWrapMode, key + ".postWrapMode");
  }
  if (keys && !keys.IsNull()) {
    if (!keys.IsSequence()) Fail(keys, fmt::format("{} expects a list of keys", key));
    for (const auto& k : keys) {
      if (!k.IsSequence() || (k.size() != 2 && k.size() != 4))
        Fail(k, fmt::format("{}: a key is [time, value] or [time, value, inTangent, outTangent]",
                            key));
      // A key of two numbers has flat tangents: [0, 1] is time 0, value 1 and both tangents 0.
      // Four numbers set them one by one.
      Keyframe frame{Number(k[0], key), Number(k[1], key), 0.0f, 0.0f};
      if (k.size() == 4) {
        frame.inTangent = Number(k[2], key);
        frame.outTangent = Number(k[3], key);
      }
      // A negative result means that the key was not added because its time is taken, so the
      // second of two keys at one time is reported, not dropped.
      if (curve.AddKey(frame) < 0) Fail(k, fmt::format("{}: two keys at time {}", key, frame.time));
    }
  }
  *static_cast<AnimationCurve*>(value) = std::move(curve);
}

}  // namespace engine::scenefile
