/*
 * These tests pin down the life of objects and components: creation, references to them,
 * destruction, copying, lookup and messages. Each test builds a small tree in a fresh fixture,
 * acts on it directly or through Step, and then reads back references, fields or the captured log.
 * Timing is the thread through them: a Destroy outside a frame acts at once, one inside a frame
 * waits for the frame's end, and a copy runs Awake after its fields, children and position are in
 * place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using test::Holder;
using test::Recorder;

class ObjectsTest : public test::EngineTest {};

// A Ref must tell the object it was made for from a later one in the same storage. Reading a dead
// Ref gives null, while calling through it throws, so a stale reference can't silently act on "b".
TEST_F(ObjectsTest, RefReadsNullOnceTheObjectIsGoneAndNeverFindsItsSuccessor) {
  GameObject* go = GameObject::Create("a");
  auto* holder = go->AddComponent<Holder>();
  Ref<GameObject> object = go;
  Ref<Holder> component = holder;

  Destroy(go);  // outside a frame: at once
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);

  // The freed slot is reused by the next object; the old references must not see it.
  GameObject* next = GameObject::Create("b");
  EXPECT_FALSE(object);
  EXPECT_NE(object.get(), next);
  // The throw comes from the arrow operator, before name() can run on anything. The cast to void
  // just discards the unused result.
  EXPECT_THROW((void)object->name(), MissingReferenceError);
}

// Destroys its own object from inside Update, which makes the destruction a request raised in the
// middle of a frame.
class SelfDestroyer : public Component {
  BM_COMPONENT(SelfDestroyer, Component)
 public:
  void Update() override {
    Destroy(gameObject());
    stillThere = Ref<GameObject>(gameObject()).get() != nullptr;
  }
  bool stillThere = false;
};
void SelfDestroyer::Reflect(TypeBuilder<SelfDestroyer>&) {}

TEST_F(ObjectsTest, DestroyInsideAFrameTakesEffectAtItsEnd) {
  GameObject* go = GameObject::Create("a");
  GameObject* child = GameObject::Create("child");
  // The child holds no component that destroys it, so childRef can turn null after the step only
  // through its parent.
  child->transform()->SetParent(go->transform());
  auto* d = go->AddComponent<SelfDestroyer>();
  Ref<GameObject> ref = go, childRef = child;
  Ref<SelfDestroyer> dRef = d;
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(dRef);
}

// Destroying a component takes away that component alone, and its neighbour b keeps the same
// address. The transform is the exception: the request is refused with an error and the transform
// stays.
TEST_F(ObjectsTest, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = GameObject::Create("a");
  auto* a = go->AddComponent<Holder>();
  auto* b = go->AddComponent<Recorder>();
  Ref<Holder> aRef = a;
  Destroy(a);
  EXPECT_FALSE(aRef);
  EXPECT_EQ(go->GetComponent<Holder>(), nullptr);
  EXPECT_EQ(go->GetComponent<Recorder>(), b);

  Destroy(go->transform());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Transform alone is not permitted"));
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(ObjectsTest, DelayedDestroyWaitsForTheGameClock) {
  GameObject* go = GameObject::Create("a");
  Ref<GameObject> ref = go;
  Step();
  // The delay counts game time from this call. After 24 steps of 0.02 s it stands at 0.48 s, short
  // of 0.5 s, and the 25th step brings it to 0.50 s, when the object goes.
  Destroy(go, 0.5f);
  Step(24, 0.02);  // 0.48 s
  EXPECT_TRUE(ref);
  Step(1, 0.02);
  EXPECT_FALSE(ref);
}

// Calls through a Ref that the test has let die, so Update throws in every frame. The counter goes
// up before the throwing line and therefore counts the calls, not the successes.
class Reacher : public Component {
  BM_COMPONENT(Reacher, Component)
 public:
  Ref<GameObject> gone;
  int updates = 0;
  void Update() override {
    ++updates;
    gone->SetActive(false);
  }
};
void Reacher::Reflect(TypeBuilder<Reacher>&) {}

TEST_F(ObjectsTest, ReachingThroughADeadRefInAHookIsLoggedAndPlayGoesOn) {
  GameObject* doomed = GameObject::Create("doomed");
  auto* reacher = GameObject::Create("r")->AddComponent<Reacher>();
  reacher->gone = doomed;
  DestroyImmediate(doomed);
  Step(3);
  EXPECT_EQ(reacher->updates, 3);
  // Three frames give three errors: the exception is caught per call, and the component stays
  // enabled and is called again in the next frame.
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "has been destroyed"));
}

// References fall into two kinds here. Those to something inside the copied tree must point to its
// counterpart in the copy, and those to something outside must stay as they are. The test covers
// single Refs to an object, a component and a transform, a list holding both kinds, and an event.
TEST_F(ObjectsTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheCopy) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* root = GameObject::Create("Burger");
  GameObject* child = GameObject::Create("Sphere");
  child->transform()->SetParent(root->transform());
  auto* rootHolder = root->AddComponent<Holder>();
  auto* childHolder = child->AddComponent<Holder>();
  rootHolder->count = 7;
  rootHolder->text = "copied";
  rootHolder->target = child;
  rootHolder->peer = childHolder;
  rootHolder->anchor = child->transform();
  rootHolder->targets = {Ref<GameObject>(root), Ref<GameObject>(outside)};
  // A persistent call names its target by instance id instead of a Ref, so the copy has to
  // translate ids as well. Left as it was, the copied event would touch the original child.
  rootHolder->onHit.persistentCalls().push_back(
      {.target = child->instanceId(), .operation = "Touch"});
  childHolder->target = outside;

  GameObject* copy = Instantiate(root, Vector3(5, 6, 0), Quaternion::identity);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Burger(Clone)");
  GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
  auto* h = copy->GetComponent<Holder>();
  auto* ch = copyChild->GetComponent<Holder>();
  EXPECT_EQ(h->count, 7);
  EXPECT_EQ(h->text, "copied");
  EXPECT_EQ(h->target.get(), copyChild);
  EXPECT_EQ(h->peer.get(), ch);
  EXPECT_EQ(h->anchor.get(), copyChild->transform());
  EXPECT_EQ(h->targets[0].get(), copy);
  EXPECT_EQ(h->targets[1].get(), outside) << "references out of the tree stay";
  EXPECT_EQ(ch->target.get(), outside);
  EXPECT_EQ(copy->transform()->position(), Vector3(5, 6, 0));

  h->onHit.Invoke();
  EXPECT_EQ(ch->touches, 1) << "the copied event calls the copied child";
  EXPECT_EQ(childHolder->touches, 0);
}

// Notes in Awake what the object looks like at that moment. A count of -1 means that no Holder was
// there yet.
class AwakeReader : public Component {
  BM_COMPONENT(AwakeReader, Component)
 public:
  void Awake() override {
    seenCount = GetComponent<Holder>() ? GetComponent<Holder>()->count : -1;
    seenChildren = transform()->childCount();
    seenPosition = transform()->position();
  }
  int seenCount = 0;
  int seenChildren = 0;
  Vector3 seenPosition;
};
void AwakeReader::Reflect(TypeBuilder<AwakeReader>&) {}

TEST_F(ObjectsTest, TheCopyWakesOnlyWhenItIsCompleteAndPlaced) {
  GameObject* original = GameObject::Create("o");
  // The object is inactive while it is put together, so its own AwakeReader doesn't wake half
  // built. The reader is added before the Holder on purpose to the order of waking: a copy that
  // woke its components one by one as it made them would see -1 instead of 3.
  original->SetActive(false);
  original->AddComponent<AwakeReader>();
  original->AddComponent<Holder>()->count = 3;
  GameObject::Create("c")->transform()->SetParent(original->transform());

  GameObject* inactiveCopy = Instantiate(original);
  // A copy takes over the inactive state of its original, and Awake waits until it is activated.
  EXPECT_FALSE(inactiveCopy->GetComponent<AwakeReader>()->awoken());

  original->SetActive(true);
  auto* reader =
      Instantiate(original, Vector3(1, 2, 3), Quaternion::identity)->GetComponent<AwakeReader>();
  EXPECT_EQ(reader->seenCount, 3);
  EXPECT_EQ(reader->seenChildren, 1);
  EXPECT_EQ(reader->seenPosition, Vector3(1, 2, 3));
}

// Passing a component copies its whole object and returns the matching component of the copy. With
// the parent at x = 10, the copy keeps local x = 1; keeping the world position instead would give
// local x = -9.
TEST_F(ObjectsTest, InstantiatingAComponentReturnsItsCounterpart) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_position({10, 0, 0});
  GameObject* go = GameObject::Create("o");
  go->transform()->set_localPosition({1, 0, 0});
  auto* holder = go->AddComponent<Holder>();
  Holder* copy = Instantiate(holder, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, holder);
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 0, 0))
      << "local pose kept under a parent";
}

// Inactive objects are left out of a search by name, tag or type unless FindInactive::Include is
// passed.
TEST_F(ObjectsTest, FindsByNameTagAndTypeActiveOnlyUnlessAsked) {
  GameObject* a = GameObject::Create("Ship");
  a->set_tag("Player");
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<Holder>();
  hidden->SetActive(false);
  GameObject* root = GameObject::Create("Root");
  GameObject::Create("Leaf")->transform()->SetParent(root->transform());

  EXPECT_EQ(GameObject::Find("Ship"), a);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("Hidden", FindInactive::Include), hidden);
  // A slash walks down the hierarchy: "Root" is looked up first, then its child "Leaf".
  EXPECT_EQ(GameObject::Find("Root/Leaf")->name(), "Leaf");
  EXPECT_EQ(GameObject::FindWithTag("Player"), a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  // Two objects now carry the tag, but the plain search still counts one because this one is
  // inactive.
  hidden->set_tag("Player");
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player", FindInactive::Include).size(), 2u);
  EXPECT_EQ(FindObjectOfType<Holder>(), nullptr);
  EXPECT_EQ(FindObjectsOfType<Holder>(FindInactive::Include).size(), 1u);

  EXPECT_EQ(GameObject::FindWithTag("NoSuchTag"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Tag: NoSuchTag is not defined."));
}

// The tree is root with children a and b, and a1 below a. Depth first means a1 comes before b,
// although b is closer to the root.
TEST_F(ObjectsTest, ComponentSearchesGoDepthFirstFromTheObjectItself) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a");
  GameObject* a1 = GameObject::Create("a1");
  GameObject* b = GameObject::Create("b");
  a->transform()->SetParent(root->transform());
  a1->transform()->SetParent(a->transform());
  b->transform()->SetParent(root->transform());
  auto* ha1 = a1->AddComponent<Holder>();
  auto* hb = b->AddComponent<Holder>();

  EXPECT_EQ(root->GetComponentInChildren<Holder>(), ha1);
  // Deactivating a hides a1 too, since a child isn't active under an inactive parent, so the
  // search moves on to b. Passing true brings a1 back.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Holder>(), hb);
  EXPECT_EQ(root->GetComponentInChildren<Holder>(true), ha1);
  EXPECT_EQ(root->GetComponentsInChildren<Holder>(true).size(), 2u);
  EXPECT_EQ(a1->GetComponentInParent<Holder>(true), ha1);
  auto* hr = root->AddComponent<Holder>();
  // Both b and root now have a Holder; the upward search starts at b itself and stops there.
  EXPECT_EQ(b->GetComponentInParent<Holder>(), hb);
  EXPECT_EQ(a1->GetComponentInParent<Recorder>(true), nullptr);
  // The root's Holder was added last but comes first, because the result follows the tree and not
  // the order of creation.
  EXPECT_EQ(root->GetComponentsInChildren<Holder>().front(), hr);
}

TEST_F(ObjectsTest, SendMessageCallsEveryComponentWithTheOperation) {
  GameObject* go = GameObject::Create("a");
  auto* first = go->AddComponent<Holder>();
  auto* second = go->AddComponent<Holder>();
  go->SendMessage("Receive", 0.5f);
  EXPECT_FLOAT_EQ(first->received, 0.5f);
  EXPECT_FLOAT_EQ(second->received, 0.5f);

  go->SendMessage("Touch", 2.0f);  // an operation without argument takes any message
  EXPECT_EQ(first->touches, 1);

  go->SendMessage("Receive");  // a float operation cannot take a message without value
  go->SendMessage("Nothing");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage Receive has no receiver!"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage Nothing has no receiver!"));
  // This option silences the missing-receiver error, so the count below stays at the two from the
  // calls before.
  go->SendMessage("Nothing", SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);

  go->SetActive(false);
  go->SendMessage("Touch", SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(first->touches, 1) << "inactive objects get no messages";
}

}  // namespace
}  // namespace engine
