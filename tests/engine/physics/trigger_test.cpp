#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "engine/physics/PolygonCollider2D.h"

namespace engine {
namespace {

// Records the trigger contacts its object hears of; may act on them.
class TriggerProbe : public Component {
  BM_COMPONENT(TriggerProbe, Component)

 public:
  void OnTriggerEnter2D(Collider2D& other) override {
    heard.push_back(Ref<Collider2D>(&other));
    if (onEnter) onEnter(other);
  }

  std::vector<Ref<Collider2D>> heard;
  std::function<void(Collider2D&)> onEnter;
};

void TriggerProbe::Reflect(TypeBuilder<TriggerProbe>&) {}

class TriggerTest : public test::PhysicsTest {
 protected:
  // A static trigger box around the origin.
  BoxCollider2D* Zone(const Vector2& at = {0.0f, 0.0f}) {
    BoxCollider2D* zone = Block(at, {4.0f, 1.0f}, "zone");
    zone->set_isTrigger(true);
    return zone;
  }
};

TEST_F(TriggerTest, BodyFallingIntoATriggerIsReportedOnceToBothObjects) {
  BoxCollider2D* zone = Zone();
  auto* zoneProbe = zone->gameObject()->AddComponent<TriggerProbe>();
  Rigidbody2D* ball = Ball({0.0f, 3.0f}, 0.25f);
  auto* ballCollider = ball->GetComponent<CircleCollider2D>();
  auto* ballProbe = ball->gameObject()->AddComponent<TriggerProbe>();
  ballProbe->set_enabled(false);  // disabled components hear it too

  StepSeconds(1.5);  // falls into the zone and on through it
  ASSERT_LT(ball->position().y, -1.0f);
  ASSERT_EQ(zoneProbe->heard.size(), 1u);
  EXPECT_EQ(zoneProbe->heard[0].get(), ballCollider);
  ASSERT_EQ(ballProbe->heard.size(), 1u);
  EXPECT_EQ(ballProbe->heard[0].get(), zone);
}

TEST_F(TriggerTest, ChildColliderContactsReachTheBodysObjectToo) {
  Zone();
  Rigidbody2D* body = Ball({0.0f, 3.0f}, 0.25f);
  DestroyImmediate(body->GetComponent<CircleCollider2D>());
  auto* bodyProbe = body->gameObject()->AddComponent<TriggerProbe>();
  GameObject* child = GameObject::Create("sensor");
  child->transform()->SetParent(body->transform(), false);
  child->AddComponent<CircleCollider2D>();
  auto* childProbe = child->AddComponent<TriggerProbe>();

  StepSeconds(1.0);
  ASSERT_EQ(childProbe->heard.size(), 1u);
  EXPECT_EQ(bodyProbe->heard.size(), 1u);
}

TEST_F(TriggerTest, ATriggerMadeOfSeveralFixturesIsEnteredOnce) {
  GameObject* zoneObject = GameObject::Create("notched zone");
  auto* zone = zoneObject->AddComponent<PolygonCollider2D>();
  zone->set_points({{-2, -1}, {2, -1}, {2, 1}, {1, 1}, {0, 0}, {-1, 1}, {-2, 1}});
  zone->set_isTrigger(true);
  ASSERT_GT(zone->shapeCount(), 1);
  auto* probe = zoneObject->AddComponent<TriggerProbe>();
  Ball({0.0f, 3.0f}, 1.5f);  // wide enough to touch every piece at once
  StepSeconds(1.0);
  EXPECT_EQ(probe->heard.size(), 1u);
}

TEST_F(TriggerTest, ReceiversThatThrowOrDestroyDoNotStopTheDispatch) {
  // Two balls enter the zone in the same step. A receiver on the zone throws; the next one
  // destroys the zone itself while both contacts still wait for their turn.
  BoxCollider2D* zone = Zone();
  Ref<GameObject> zoneObject(zone->gameObject());
  int killerCalls = 0, laterZoneCalls = 0, ballCalls = 0;
  zone->gameObject()->AddComponent<TriggerProbe>()->onEnter = [](Collider2D&) {
    throw std::runtime_error("boom");
  };
  zone->gameObject()->AddComponent<TriggerProbe>()->onEnter = [&](Collider2D&) {
    ++killerCalls;
    DestroyImmediate(zoneObject.get());
  };
  zone->gameObject()->AddComponent<TriggerProbe>()->onEnter = [&](Collider2D&) {
    ++laterZoneCalls;
  };
  for (float x : {-1.0f, 1.0f}) {
    Rigidbody2D* ball = Ball({x, 1.0f}, 0.25f);
    ball->gameObject()->AddComponent<TriggerProbe>()->onEnter = [&](Collider2D&) { ++ballCalls; };
  }

  StepSeconds(0.5);
  EXPECT_FALSE(zoneObject);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "boom in TriggerProbe.OnTriggerEnter2D"));
  EXPECT_EQ(killerCalls, 1);     // called after the one that threw
  EXPECT_EQ(laterZoneCalls, 0);  // its object was gone by then
  EXPECT_LE(ballCalls, 1);       // only a ball served before the zone went away hears it
}

TEST_F(TriggerTest, ReceiverDeactivatedByAnEarlierCallbackHearsNothing) {
  BoxCollider2D* zone = Zone();
  auto* zoneProbe = zone->gameObject()->AddComponent<TriggerProbe>();
  Rigidbody2D* ball = Ball({0.0f, 1.0f}, 0.25f);
  auto* ballProbe = ball->gameObject()->AddComponent<TriggerProbe>();
  // Whichever side is told first switches the other one off.
  zoneProbe->onEnter = [&](Collider2D& other) { other.gameObject()->SetActive(false); };
  ballProbe->onEnter = [&](Collider2D& other) { other.gameObject()->SetActive(false); };
  StepSeconds(0.5);
  EXPECT_EQ(zoneProbe->heard.size() + ballProbe->heard.size(), 1u);
}

TEST_F(TriggerTest, LayersThatIgnoreEachOtherNeitherCollideNorTrigger) {
  struct Case {
    const char* name;
    bool ignore;
    bool stopsOnFloor;
    std::size_t triggers;
  };
  const Case cases[] = {{"colliding layers", false, true, 1}, {"ignoring layers", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Physics2D::IgnoreLayerCollision(8, 9, c.ignore);
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(9, 8), c.ignore);
    BoxCollider2D* floor = Floor();
    floor->gameObject()->set_layer(9);
    BoxCollider2D* zone = Zone({0.0f, 2.0f});
    zone->gameObject()->set_layer(9);
    auto* probe = zone->gameObject()->AddComponent<TriggerProbe>();
    Rigidbody2D* ball = Ball({0.0f, 4.0f}, 0.25f);
    ball->gameObject()->set_layer(8);
    StepSeconds(1.5);
    EXPECT_EQ(ball->position().y > 0.0f, c.stopsOnFloor);
    EXPECT_EQ(probe->heard.size(), c.triggers);
    for (GameObject* go : {floor->gameObject(), zone->gameObject(), ball->gameObject()})
      DestroyImmediate(go);
  }
}

TEST_F(TriggerTest, ChangingALayerOrTheMatrixAtRunTimeRefiltersExistingContacts) {
  Physics2D::IgnoreLayerCollision(8, 9);
  Floor()->gameObject()->set_layer(9);
  Rigidbody2D* ball = Ball({0.0f, 1.0f}, 0.25f);
  StepSeconds(1.0);
  ASSERT_NEAR(ball->position().y, 0.25f, 0.05f);  // resting on the floor

  ball->gameObject()->set_layer(8);
  StepSeconds(0.5);
  EXPECT_LT(ball->position().y, -0.5f);  // the resting contact ended: it fell through

  Rigidbody2D* other = Ball({5.0f, 1.0f}, 0.25f);
  other->gameObject()->set_layer(8);
  Physics2D::IgnoreLayerCollision(8, 9, false);
  StepSeconds(1.0);
  ASSERT_NEAR(other->position().y, 0.25f, 0.05f);
  Physics2D::IgnoreLayerCollision(8, 9, true);
  StepSeconds(0.5);
  EXPECT_LT(other->position().y, -0.5f);
}

}  // namespace
}  // namespace engine
