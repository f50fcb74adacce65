#pragma once
// An object graph as MS-NRBF stores it: nodes (class objects, arrays, strings) owned by the
// graph, slots that refer to them by NrbfRef, and a root. Sharing and cycles are expressed by
// two slots holding one NrbfRef, so the graph owns everything and nothing leaks.
//
//   NrbfGraph g;
//   NrbfRef names = g.Add(NrbfArray::Single(NrbfTypeInfo::String(), {g.AddString("lvl1")}));
//   g.root = names;
//
// The graph is a plain value; it is not safe to change it from two threads at once.

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <variant>

#include "engine/io/NrbfArray.h"
#include "engine/io/NrbfClass.h"
#include "engine/io/NrbfValue.h"

namespace engine {

using NrbfObject = std::variant<NrbfClass, NrbfArray, std::string>;

class NrbfGraph {
 public:
  // Adds a node and returns its reference. References to nodes stay valid as nodes are added.
  NrbfRef Add(NrbfObject object) {
    objects_.push_back(std::move(object));
    return NrbfRef{static_cast<std::uint32_t>(objects_.size() - 1)};
  }
  NrbfRef AddString(std::string text) { return Add(NrbfObject(std::move(text))); }

  // The node; `ref` must come from this graph.
  NrbfObject& at(NrbfRef ref) { return objects_.at(ref.index); }
  const NrbfObject& at(NrbfRef ref) const { return objects_.at(ref.index); }
  std::size_t size() const { return objects_.size(); }

  // The node a slot refers to, when it is of that kind; nullptr for null, a primitive or
  // another kind.
  const NrbfClass* ClassAt(const NrbfValue& value) const { return NodeAt<NrbfClass>(value); }
  const NrbfArray* ArrayAt(const NrbfValue& value) const { return NodeAt<NrbfArray>(value); }
  const std::string* StringAt(const NrbfValue& value) const { return NodeAt<std::string>(value); }

  // A short account of what a slot holds, for error messages: "null", "Int32 7",
  // "class \"PlayerData\" of library \"Blubbermere, ...\"", "a string", "an array of ...".
  std::string Describe(const NrbfValue& value) const;

  // Copies the slot `value` of `source`, with every node it reaches, into this graph and
  // returns the slot that holds it here. `copied` maps nodes of `source` to their copies: a
  // node copied by an earlier call with the same map is referred to, not copied again, so that
  // objects shared in `source` stay shared. `source` must not be this graph.
  NrbfValue Import(const NrbfGraph& source, const NrbfValue& value,
                   std::map<std::uint32_t, NrbfRef>& copied);

  // The root object; null in an empty graph.
  NrbfValue root;

 private:
  template <class T>
  const T* NodeAt(const NrbfValue& value) const {
    const NrbfRef* ref = value.ref();
    if (!ref || ref->index >= objects_.size()) return nullptr;
    return std::get_if<T>(&objects_[ref->index]);
  }

  std::deque<NrbfObject> objects_;
};

}  // namespace engine
