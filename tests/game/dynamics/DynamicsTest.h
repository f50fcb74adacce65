#pragma once
// A headless world for the level dynamics: the game's project settings (layers, tags, the
// physics ignore list) and templates, the component types they use, render assets, and a
// scripted screen and pointer.

#include <memory>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scenefile/Content.h"
#include "game/core/LiquidManager.h"
#include "game/dynamics/ActionLine.h"
#include "game/dynamics/ChainCreator.h"
#include "game/dynamics/LiquidParticle.h"
#include "game/dynamics/LiquidParticleGenerator.h"
#include "support/ScriptedScreenTest.h"

namespace game::test {

class DynamicsTest : public engine::test::ScriptedScreenTest {
 protected:
  void SetUp() override {
    ScriptedScreenTest::SetUp();
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterRenderAssets();
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    using engine::ComponentTypeOf;
    engine::ComponentTypes::Add(ComponentTypeOf<LiquidManager>());
    engine::ComponentTypes::Add(ComponentTypeOf<ActionLine>());
    engine::ComponentTypes::Add(ComponentTypeOf<ChainCreator>());
    engine::ComponentTypes::Add(ComponentTypeOf<LiquidParticle>());
    engine::ComponentTypes::Add(ComponentTypeOf<LiquidParticleGenerator>());
  }

  // A sprite `width` x `height` world units, pivot in the middle.
  static engine::Asset<engine::Sprite> SpriteOfSize(float width, float height) {
    auto texture = engine::Texture2D::Create(static_cast<int>(width * 100.0f),
                                             static_cast<int>(height * 100.0f));
    return engine::Asset<engine::Sprite>("test sprite",
                                         engine::Sprite::Create(texture, {}, {0.5f, 0.5f}, 100.0f));
  }

  static engine::GameObject* At(const char* name, engine::Vector3 position) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->set_position(position);
    return go;
  }
};

}  // namespace game::test
