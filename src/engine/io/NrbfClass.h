#pragma once
// A class object of a graph: its .NET class name, its library and its members in order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/NrbfTypeInfo.h"
#include "engine/io/NrbfValue.h"

namespace engine {

struct NrbfMember {
  std::string name;
  // Ignored for a class without member types.
  NrbfTypeInfo type;
  NrbfValue value;
};

class NrbfClass {
 public:
  // The full name with namespace and type arguments.
  std::string name;
  // The library's full name; empty for the system library (mscorlib).
  std::string library;
  std::vector<NrbfMember> members;
  // False for a class read from a record without member types; the writer then writes every
  // member as a record of its own, as such records require.
  bool hasMemberTypes = true;
  // A .NET struct: written in place wherever it is held, never by reference, so that a .NET
  // reader rebuilds it as a value. Two slots holding the node are written as two copies. The
  // reader sets it for a class written in place that no reference refers to.
  bool isValueType = false;

  // The first member of that name, or nullptr.
  const NrbfMember* Find(std::string_view memberName) const {
    for (const NrbfMember& m : members)
      if (m.name == memberName) return &m;
    return nullptr;
  }
};

}  // namespace engine
