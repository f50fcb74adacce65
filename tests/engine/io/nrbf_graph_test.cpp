// Copying part of one graph into another, as a store writes back values it kept from a file.

#include <gtest/gtest.h>

#include "engine/io/NrbfGraph.h"
#include "engine/io/NrbfTestSupport.h"

namespace engine {
namespace {

using test::Dump;

// These tests build small object graphs by hand and import parts of them into another graph,
// comparing text dumps since references differ between graphs. The helper below makes one class
// object whose members are named m0, m1 and so on, in slot order, and returns the reference the
// graph gave it.
NrbfRef Node(NrbfGraph& g, const std::string& name, std::vector<NrbfValue> slots) {
  NrbfClass c;
  c.name = name;
  for (std::size_t i = 0; i < slots.size(); ++i)
    c.members.push_back({"m" + std::to_string(i), NrbfTypeInfo::Object(), slots[i]});
  return g.Add(std::move(c));
}

TEST(NrbfGraph, ImportKeepsCyclesAndSharingAcrossCallsWithOneMap) {
  NrbfGraph source;
  const NrbfRef text = source.AddString("shared");
  // The second slot starts out null because B does not exist yet; it is filled in below to close
  // the cycle.
  const NrbfRef a = Node(source, "A", {text, {}});
  const NrbfRef b = Node(source, "B", {a, text, NrbfPrimitive(std::int64_t{7})});
  std::get<NrbfClass>(source.at(a)).members[1].value = b;  // A -> B -> A

  NrbfGraph target;
  target.AddString("already here");
  std::map<std::uint32_t, NrbfRef> copied;
  const NrbfValue first = target.Import(source, a, copied);
  // The shared map already holds B from the first call, so this adds no object: the target keeps
  // its own string plus "shared", A and B, which makes 4.
  const NrbfValue second = target.Import(source, b, copied);
  EXPECT_EQ(Dump(target, first), Dump(source, a));
  EXPECT_EQ(Dump(target, second), Dump(source, b));
  EXPECT_EQ(target.size(), 4u) << "B was copied with A and is referred to the second time";
  EXPECT_EQ(target.ClassAt(first)->members[1].value, second);

  EXPECT_EQ(target.Import(source, NrbfPrimitive(true), copied), NrbfValue(NrbfPrimitive(true)));
  EXPECT_TRUE(target.Import(source, NrbfValue(), copied).isNull());
  EXPECT_TRUE(target.Import(source, NrbfRef{99}, copied).isNull()) << "outside the source";
}

}  // namespace
}  // namespace engine
