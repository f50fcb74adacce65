#include "game/dynamics/ChainCreator.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/JointAngleLimits2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

using engine::GameObject;
using engine::Vector3;

namespace {

// How far each link turns against the one before. The limits of a new hinge (0 to 359 degrees)
// would let the chain bend one way only.
constexpr engine::JointAngleLimits2D kLinkLimits{-45.0f, 45.0f};
constexpr engine::JointAngleLimits2D kObjectLimits{-45.0f, 45.0f};

}  // namespace

void ChainCreator::Reflect(engine::TypeBuilder<ChainCreator>& t) {
  t.Field("StartPositionIsRelative", &ChainCreator::StartPositionIsRelative)
      .Field("IsChainDynamic", &ChainCreator::IsChainDynamic)
      .Field("ChainStartPosition", &ChainCreator::ChainStartPosition)
      .Field("NumberOfChainLinks", &ChainCreator::NumberOfChainLinks)
      // Every link is an object, a body and a hinge.
      .Range(0, kMaxChainLinks)
      .Field("ChainLinkVisual", &ChainCreator::ChainLinkVisual)
      .Operation("CreateChainLinks", &ChainCreator::CreateChainLinks);
}

void ChainCreator::Start() {
  CreateChainLinks(NumberOfChainLinks);
}

void ChainCreator::CreateChainLinks(int /*numberOfLinks*/) {
  int n = NumberOfChainLinks;
  if (n < 0 || n > kMaxChainLinks) {
    engine::Log::Warning("ChainCreator " + gameObject()->name() + ": " + std::to_string(n) +
                         " links is outside 0 to " + std::to_string(kMaxChainLinks) +
                         "; the chain gets " + std::to_string(n < 0 ? 0 : kMaxChainLinks));
    n = n < 0 ? 0 : kMaxChainLinks;
  }

  const Vector3 here = transform()->position();
  const Vector3 start = StartPositionIsRelative ? here + ChainStartPosition : ChainStartPosition;
  const Vector3 toObject = here - start;
  const float distance = toObject.magnitude();
  const Vector3 u = distance > 0.0f ? toObject / distance : Vector3::zero;

  const float halfWidth = ChainLinkVisual ? ChainLinkVisual->bounds().extents.x : 0.0f;
  float spacing = 0.0f;
  float scale = 1.0f;
  if (n > 0) {
    spacing = distance / static_cast<float>(n);
    if (halfWidth > 0.0f) scale = spacing / halfWidth;
  }
  const float angle = std::atan2(u.y, u.x) * engine::Mathf::Rad2Deg;

  // A dynamic chain's links must not hang below what they hold.
  engine::Transform* linkParent = IsChainDynamic ? transform()->parent() : transform();

  engine::Rigidbody2D* previous = nullptr;
  for (int i = 0; i < n; ++i) {
    GameObject* link = GameObject::Create("ChainLink " + std::to_string(i));
    // Built inactive, so that its body and hinge are made once, in their final place.
    link->SetActive(false);
    link->transform()->SetParent(linkParent, false);
    link->transform()->set_localScale({scale, scale, scale});
    link->transform()->set_eulerAngles({0.0f, 0.0f, angle});
    link->transform()->set_position(start + u * (static_cast<float>(i) * spacing));
    auto* sprite = link->AddComponent<engine::SpriteRenderer>();
    sprite->set_sprite(ChainLinkVisual);
    sprite->set_sortingOrder(1);
    if (IsChainDynamic) {
      auto* body = link->AddComponent<engine::Rigidbody2D>();
      body->set_mass(kMass);
      if (i == 0) body->set_bodyType(engine::RigidbodyType2D::Static);
      // A body without a shape cannot turn; a trigger the size of the link gives it the link's
      // inertia without making it collide.
      if (ChainLinkVisual) {
        auto* shape = link->AddComponent<engine::BoxCollider2D>();
        shape->set_size({ChainLinkVisual->size().x, ChainLinkVisual->size().y});
        shape->set_isTrigger(true);
      }
      auto* hinge = link->AddComponent<engine::HingeJoint2D>();
      hinge->set_useLimits(true);
      hinge->set_limits(kLinkLimits);
      if (previous) hinge->set_connectedBody(previous);
      previous = body;
    }
    link->SetActive(true);
  }

  if (!IsChainDynamic) return;
  auto* body = gameObject()->GetComponent<engine::Rigidbody2D>();
  if (!body) body = gameObject()->AddComponent<engine::Rigidbody2D>();
  body->set_mass(kMass);
  body->AddForce(engine::Vector2(u.y, -u.x) * kPush, engine::ForceMode2D::Force);
  auto* hinge = gameObject()->GetComponent<engine::HingeJoint2D>();
  if (!hinge) hinge = gameObject()->AddComponent<engine::HingeJoint2D>();
  hinge->set_connectedBody(previous);
  hinge->set_useLimits(true);
  hinge->set_limits(kObjectLimits);
}

}  // namespace game
