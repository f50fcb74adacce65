/*
 * Checks how Event orders, removes and calls its handlers, what happens to changes made during a
 * raise, and how persistent calls find an operation by name. The first tests need no engine and
 * collect strings in a local vector. The later ones use a fixture built on EngineTest, because
 * their receivers are components on game objects and one check reads the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Event.h"
#include "engine/core/Objects.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void On(int v) { out->push_back(name + std::to_string(v)); }
  void Other(int v) { out->push_back(name + "other" + std::to_string(v)); }
};

// A free function has no object to carry the list, so it goes through this global, which must be
// set before the event is raised.
std::vector<std::string>* g_free = nullptr;
void FreeHandler(int v) {
  g_free->push_back("free" + std::to_string(v));
}

TEST(EventTest, HandlersRunInOrderAndAreRemovedByIdentity) {
  std::vector<std::string> out;
  g_free = &out;
  Listener a{&out, "a"}, b{&out, "b"};
  Event<int> e;
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  e.Add(&a, &Listener::Other);
  e.Add(&FreeHandler);
  const ListenerToken token = e.Add([&](int v) { out.push_back("lambda" + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_THAT(out, ElementsAre("a1", "b1", "aother1", "free1", "lambda1"));

  out.clear();
  e.Remove(&a, &Listener::On);  // not a.Other, not b.On
  e.Remove(&FreeHandler);
  e.Remove(token);
  e.Remove(&b, &Listener::Other);  // never added: nothing happens
  e.Invoke(2);
  EXPECT_THAT(out, ElementsAre("b2", "aother2"));
}

TEST(EventTest, ChangesDuringARaiseApplyFromTheNextRaise) {
  std::vector<std::string> out;
  Event<> e;
  ListenerToken second = 0;
  // The handler edits the list it is being called from. During the first raise the removed handler
  // still runs and the added one does not.
  e.Add([&] {
    out.push_back("first");
    e.Remove(second);
    e.Add([&] { out.push_back("added"); });
  });
  // The first handler captures this variable by reference, so it sees the token assigned here
  // although it was added earlier.
  second = e.Add([&] { out.push_back("second"); });
  e.Invoke();
  EXPECT_THAT(out, ElementsAre("first", "second"));
  out.clear();
  // This raise adds one more handler, which again has to wait for the next raise, so "added"
  // appears once and not twice.
  e.Invoke();
  EXPECT_THAT(out, ElementsAre("first", "added"));
}

class EventWorldTest : public test::EngineTest {};

class Subscriber : public Component {
  BM_COMPONENT(Subscriber, Component)
 public:
  // Static, so the count can still be read after the component itself is gone.
  static inline int heard = 0;
  void Hear() { ++heard; }
};
void Subscriber::Reflect(TypeBuilder<Subscriber>&) {}

TEST_F(EventWorldTest, ADestroyedReceiverIsSkipped) {
  Event<> e;
  Subscriber::heard = 0;
  auto* s = GameObject::Create("s")->AddComponent<Subscriber>();
  e.Add(s, &Subscriber::Hear);
  e.Invoke();
  // Nothing removes the handler by hand. The event has to notice that the receiver is gone, which
  // keeps the count at 1.
  DestroyImmediate(s->gameObject());
  e.Invoke();
  EXPECT_EQ(Subscriber::heard, 1);
}

TEST_F(EventWorldTest, PersistentCallsRunFirstAndReachOperationsByName) {
  GameObject* target = GameObject::Create("t");
  auto* holder = target->AddComponent<test::Holder>();
  Event<float> e;
  int code = 0;
  // Added before the persistent calls, yet it must run after them: it copies touches, which is 1
  // only once Touch has run.
  e.Add([&](float) { code = holder->touches; });
  e.persistentCalls().push_back({.target = target->instanceId(), .operation = "Touch"});
  // Dynamic passes on the raised value, 0.75, while the Static call below passes its stored
  // argument, false. Touch and SetActive name no component; the first is still found on Holder and
  // the second acts on the game object.
  e.persistentCalls().push_back({.target = target->instanceId(),
                                 .component = "Holder",
                                 .operation = "Receive",
                                 .mode = PersistentCall::Mode::Dynamic});
  e.persistentCalls().push_back({.target = target->instanceId(),
                                 .operation = "SetActive",
                                 .mode = PersistentCall::Mode::Static,
                                 .argument = Argument(false)});
  e.Invoke(0.75f);
  EXPECT_EQ(holder->touches, 1);
  EXPECT_FLOAT_EQ(holder->received, 0.75f);
  EXPECT_FALSE(target->activeSelf());
  EXPECT_EQ(code, 1) << "code handlers run after the persistent calls";

  Event<> broken;
  broken.persistentCalls().push_back(
      {.target = target->instanceId(), .operation = "NoSuchOperation"});
  // An unknown operation must not stop the raise with an exception; it leaves an error in the log
  // instead.
  broken.Invoke();
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "has no operation NoSuchOperation"));
}

}  // namespace
}  // namespace engine
