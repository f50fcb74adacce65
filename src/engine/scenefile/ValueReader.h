#pragma once
// Reads one YAML value into a reflected C++ value (through its TypeDesc).
//
// Written forms:
//   bool, int, float, double, string   as YAML scalars
//   Vector2/3/4                        [x, y(, z(, w))] or {x: , y: , z: , w: }
//   Quaternion                         Euler degrees [x, y, z], or one number: the z angle
//   Color                              [r, g, b(, a)] in 0..1, "#RRGGBB(AA)" or an HTML colour name
//   Rect                               [x, y, width, height] or {x, y, width, height}
//   AnimationCurve                     [[time, value(, inTangent, outTangent)], ...]
//                                      or {keys: [...], preWrapMode: Loop, postWrapMode: Clamp}
//   LayerMask                          [LayerName, ...], a bit mask number, Everything or Nothing
//   enums                              the member name
//   Ref<GameObject>, Ref<component>    "#id" (an object of the same file, optionally
//   "#id/child/path"),
//                                      "@template" (its root), or null
//   Template                           "@name" or "#id" (a live object used as the template)
//   Asset<T>                           the asset's name
//   lists, string-keyed maps, records  YAML sequences and maps
//   Event                              a list of {target: "#id", operation: Name,
//                                      component: Type, argument: value, dynamic: true}
// Every number is finite and fits its field's type (engine/scenefile/ContentNumber.h), and lies
// within the field's declared range when it has one. A wrong form throws ContentError naming
// file, line and key.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <yaml-cpp/yaml.h>

#include "engine/core/Reflection.h"

namespace engine::scenefile {

class ValueReader {
 public:
  // Finds the object a "#id/path" names, or null.
  using Resolver = std::function<GameObject*(std::string_view reference)>;

  ValueReader(std::string file, Resolver resolver)
      : file_(std::move(file)), resolve_(std::move(resolver)) {}

  // `key` names the value in error messages ("GameCore.burgerCooldown"). `range` bounds the
  // number (or each number of a list or map) read.
  void Read(const YAML::Node& node, const TypeDesc& type, void* value, const std::string& key,
            const std::optional<FieldRange>& range = std::nullopt) const;
  // A reflected field or property of `owner`, with the field's range.
  void ReadField(const YAML::Node& node, const FieldInfo& field, void* owner,
                 const std::string& key) const;

  [[noreturn]] void Fail(const YAML::Node& node, const std::string& message) const;
  const std::string& file() const { return file_; }

 private:
  float Number(const YAML::Node& node, const std::string& key) const;
  double Real(const YAML::Node& node, const std::string& key, double limit) const;
  int Whole(const YAML::Node& node, const std::string& key) const;
  void CheckRange(const YAML::Node& node, double value, const FieldRange& range,
                  const std::string& key) const;
  void ReadReference(const YAML::Node& node, const TypeDesc& type, void* value,
                     const std::string& key) const;
  void ReadEvent(const YAML::Node& node, const TypeDesc& type, void* value,
                 const std::string& key) const;
  void ReadCurve(const YAML::Node& node, void* value, const std::string& key) const;

  std::string file_;
  Resolver resolve_;
};

}  // namespace engine::scenefile
