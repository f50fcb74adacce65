#pragma once
// What a class member or an array element is declared as: the format's binary type and, where
// the binary type needs it, the primitive type or the class name and its library.

#include <cstdint>
#include <string>

#include "engine/io/NrbfPrimitive.h"

namespace engine {

enum class NrbfBinaryType : std::uint8_t {
  Primitive = 0,  // the value is written in place, without a record
  String = 1,
  Object = 2,          // any record: a boxed primitive, a string, an object, an array or null
  SystemClass = 3,     // a class of the system library (mscorlib)
  Class = 4,           // a class of another library
  ObjectArray = 5,     // object[]
  StringArray = 6,     // string[]
  PrimitiveArray = 7,  // an array of one primitive type
};

struct NrbfTypeInfo {
  NrbfBinaryType binaryType = NrbfBinaryType::Object;
  // Primitive and PrimitiveArray only.
  NrbfPrimitiveType primitiveType = NrbfPrimitiveType::Int32;
  // SystemClass and Class only: the full class name ("System.Collections.Generic.List`1[[...]]",
  // "LevelData[]" for an array of a class).
  std::string className;
  // Class only: the library's full name ("Blubbermere, Version=0.0.0.0, ...").
  std::string libraryName;

  static NrbfTypeInfo Primitive(NrbfPrimitiveType type) {
    return {NrbfBinaryType::Primitive, type, {}, {}};
  }
  static NrbfTypeInfo String() { return {NrbfBinaryType::String, {}, {}, {}}; }
  static NrbfTypeInfo Object() { return {NrbfBinaryType::Object, {}, {}, {}}; }
  static NrbfTypeInfo SystemClass(std::string name) {
    return {NrbfBinaryType::SystemClass, {}, std::move(name), {}};
  }
  static NrbfTypeInfo Class(std::string name, std::string library) {
    return {NrbfBinaryType::Class, {}, std::move(name), std::move(library)};
  }
  static NrbfTypeInfo ObjectArray() { return {NrbfBinaryType::ObjectArray, {}, {}, {}}; }
  static NrbfTypeInfo StringArray() { return {NrbfBinaryType::StringArray, {}, {}, {}}; }
  static NrbfTypeInfo PrimitiveArray(NrbfPrimitiveType type) {
    return {NrbfBinaryType::PrimitiveArray, type, {}, {}};
  }

  // Two infos are equal when they declare the same thing; fields the binary type does not use
  // are ignored.
  friend bool operator==(const NrbfTypeInfo& a, const NrbfTypeInfo& b) {
    if (a.binaryType != b.binaryType) return false;
    switch (a.binaryType) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        return a.primitiveType == b.primitiveType;
      case NrbfBinaryType::SystemClass:
        return a.className == b.className;
      case NrbfBinaryType::Class:
        return a.className == b.className && a.libraryName == b.libraryName;
      default:
        return true;
    }
  }
};

}  // namespace engine
