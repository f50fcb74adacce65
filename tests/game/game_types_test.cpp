// The reflection tables of the game's component types, which scene files, cloning, messages by
// name and the inspector all read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "support/EngineTest.h"

namespace game {
namespace {

class GameTypesTest : public engine::test::EngineTest {};

// A table entry that names the wrong member (a copy and paste that writes "appleCooldown" into
// burgerCooldown) or lists the fields out of their order compiles and loads; only their
// addresses in a live instance tell.
TEST_F(GameTypesTest, EveryReflectedFieldIsAMemberOfItsOwnInDeclarationOrder) {
  RegisterGameTypes();
  int checked = 0;
  for (const engine::ComponentType* type : engine::ComponentTypes::All()) {
    if (type->create == nullptr) continue;
    const std::unique_ptr<engine::Component> instance(type->create());
    std::uintptr_t previous = 0;
    std::string previousName = "(the start of " + type->name + ")";
    for (const engine::FieldInfo& field : type->fields) {
      if (field.isProperty()) continue;
      const auto at = reinterpret_cast<std::uintptr_t>(field.address(instance.get()));
      EXPECT_GT(at, previous) << type->name << "." << field.name << " comes after " << previousName
                              << " in the table but not in the class";
      previous = at;
      previousName = field.name;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100) << "the game's types were registered";
}

}  // namespace
}  // namespace game
