// ButtonGeneric: food hits, multi-click series with their countdown messages, the store click,
// messages by name and the pointer's enter and leave.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiWorldTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "game/progress/ValueStore.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::LogLevel;

// Counts the messages it receives by name.
class Receiver : public engine::Component {
  BM_COMPONENT(Receiver, engine::Component)

 public:
  void Touch() { ++touched; }
  int touched = 0;
};

// Binds the text "Touch" to the method. The button knows its target method only by such a name, so
// the binding is what lets the message arrive.
void Receiver::Reflect(engine::TypeBuilder<Receiver>& t) {
  t.Operation("Touch", &Receiver::Touch);
}

// Sets up two sound groups, so that tests can tell the activation sound from the leave sound by
// which group is playing.
class ButtonGenericTest : public UiWorldTest {
 protected:
  void SetUp() override {
    UiWorldTest::SetUp();
    // Done after the base SetUp(), like the other component types, and before a test creates a
    // Receiver.
    engine::ComponentTypes::Add(engine::ComponentTypeOf<Receiver>());
    positive = Group("sndsPositive", {0.01});
    leave = Group("sndsLeave", {0.01});
    Manager({positive, leave}, 0.25);
  }

  // A button whose clicks are counted in `clicks`.
  ButtonGeneric* CountingButton(int& clicks) {
    // The listener holds a reference to the caller's counter, which must therefore outlive the
    // last press of the button.
    ButtonGeneric* button = MakeButton();
    button->btn->onClick().Add([&clicks] { ++clicks; });
    return button;
  }

  // The texts of the countdown messages now in the scene, oldest first.
  static std::vector<std::string> Countdowns() {
    std::vector<std::string> texts;
    // Reads each message through its text pointer, which MessageTemplate() sets to the Text on the
    // same object.
    for (DiegeticMessage* m : engine::FindObjectsOfType<DiegeticMessage>())
      texts.push_back(m->text->text());
    return texts;
  }

  GameObject* positive = nullptr;
  GameObject* leave = nullptr;
};

TEST_F(ButtonGenericTest, AMultiClickButtonFiresOnlyOnAQuickSeriesAndCountsDown) {
  struct Case {
    const char* name;
    // A gap of 0.0 runs no frame at all, so the first hit comes straight after the button is made.
    std::vector<double> gaps;  // seconds of real time before each hit
    // Running total of clicks, with one entry per gap.
    std::vector<int> clicksAfterHit;
    std::vector<std::string> countdowns;
    // Length of the series after the last hit; a slow hit begins a new series at 1.
    int count;
  };
  // The exact gap comes first, while the clock holds only exact quarter seconds.
  const std::vector<Case> cases = {
      {"a gap of exactly 1 s starts anew", {0.0, 1.0}, {0, 0}, {"2", "2"}, 1},
      {"0.0 0.5 1.2 fires on the third", {0.0, 0.5, 0.7}, {0, 0, 1}, {"2", "1", "0"}, 3},
      {"a fourth hit 0.3 s later fires again",
       {0.0, 0.5, 0.7, 0.3},
       {0, 0, 1, 2},
       {"2", "1", "0", "-1"},
       4},
      {"a slow third hit starts anew", {0.0, 0.5, 1.5}, {0, 0, 0}, {"2", "1", "2"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    ButtonGeneric* button = CountingButton(clicks);
    button->isMultiClickNecessary = true;
    button->templateMultiClickMsg = MessageTemplate();
    button->transform()->set_position({2.0f, 1.0f, 0.0f});
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      // One frame as long as the whole gap, so the time between two hits is the number in the
      // table.
      if (c.gaps[i] > 0.0) Step(1, c.gaps[i]);
      button->OnBurgerOrAppleSpawn();
      EXPECT_EQ(clicks, c.clicksAfterHit[i]) << "after hit " << i + 1;
    }
    EXPECT_EQ(Countdowns(), c.countdowns);
    EXPECT_EQ(button->multiClickNrSuccessfulClicks, c.count);
    EXPECT_TRUE(log.Contains(
        LogLevel::Info, "MultiClick ON! multiClickNrSuccessfulClicks " + std::to_string(c.count)));
    for (DiegeticMessage* m : engine::FindObjectsOfType<DiegeticMessage>()) {
      const engine::Vector3 at = m->transform()->position();
      EXPECT_NEAR(at.x, 2.0f, 1e-5f);
      // The button stands at y = 1, so the message appears half a unit above it.
      EXPECT_NEAR(at.y, 1.5f, 1e-5f);
      const float z = m->transform()->eulerAngles().z;
      // Angles read back between 0 and 360, so a tilt of -30 degrees appears as 330. That is why
      // both ends of the range are accepted.
      EXPECT_TRUE(z <= 45.0f + 1e-3f || z >= 315.0f - 1e-3f) << "tilted by at most 45 degrees";
      // Messages must be gone before the next case, whose countdown list would otherwise begin
      // with these.
      engine::DestroyImmediate(m->gameObject());
    }
    engine::DestroyImmediate(button->gameObject());
  }
}

TEST_F(ButtonGenericTest, ASingleHitButtonFiresAndStoresItsClickOnEveryHit) {
  struct Case {
    bool stores;
    bool stored;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.stores);
    int clicks = 0;
    ButtonGeneric* button = CountingButton(clicks);
    button->StoresClickInValueStore = c.stores;
    button->ValueStoreName = "PressedTheRedButton";
    // Both cases use the same id, so a value left from the first would blur the second.
    ValueStore::It().Clear();
    for (int hit = 1; hit <= 2; ++hit) {
      button->OnBurgerOrAppleSpawn();
      EXPECT_EQ(clicks, hit);
      // In the case that doesn't store, the first read finds no entry and answers the default
      // false.
      EXPECT_EQ(ValueStore::It().GetValue<bool>("PressedTheRedButton"), c.stored);
      // Set back to false, so that the second hit has to store true again and can't pass on the
      // first hit's value.
      ValueStore::It().StoreValue<bool>("PressedTheRedButton", false);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OnBurgerOrAppleSpawn"));
    engine::DestroyImmediate(button->gameObject());
  }
}

TEST_F(ButtonGenericTest, AStoreIdOfAnotherKindIsLoggedAndTheButtonStillFires) {
  int clicks = 0;
  ButtonGeneric* button = CountingButton(clicks);
  button->StoresClickInValueStore = true;
  button->ValueStoreName = "BurgersSpawned";
  // The id now holds an Int32, so the button's attempt to store a Boolean is refused. The refusal
  // must end in a log line and not keep the click from its listeners.
  ValueStore::It().StoreValue<int>("BurgersSpawned", 7);
  button->OnBurgerOrAppleSpawn();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ValueStore::It().GetValue<int>("BurgersSpawned"), 7);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "BurgersSpawned"));
}

TEST_F(ButtonGenericTest, AButtonThatIsNotInteractableIgnoresFoodEntirely) {
  int clicks = 0;
  ButtonGeneric* button = CountingButton(clicks);
  button->isMultiClickNecessary = true;
  // One hit would be enough to fire, so the zero clicks below can only come from the button not
  // being interactable.
  button->multiClickNrNecessary = 1;
  button->btn->set_interactable(false);
  button->OnBurgerOrAppleSpawn();
  EXPECT_EQ(clicks, 0);
  // The hit isn't even counted, so it can't shorten a series once the button is interactable
  // again.
  EXPECT_EQ(button->multiClickNrSuccessfulClicks, 0);
  EXPECT_FALSE(Playing(positive));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "OnBurgerOrAppleSpawn"));
}

TEST_F(ButtonGenericTest, TheActivationSoundPlaysAtOnceAndLaterAgainUnlessItsGroupIsEmpty) {
  // Counts the log lines of the later plays, which Playing() couldn't tell apart from the first
  // one.
  auto delayed = [&] {
    int n = 0;
    for (const std::string& line : log.Lines(LogLevel::Info))
      if (line == "now play the delayed sound") ++n;
    return n;
  };
  struct Case {
    const char* group;
    bool plays;
  };
  for (const Case c : {Case{"sndsPositive", true}, Case{"", false}}) {
    SCOPED_TRACE(c.group);
    // The counter looks through the whole captured log, so the lines of the previous case have to
    // go first.
    log.Clear();
    ButtonGeneric* button = MakeButton();
    button->sndsOnEnter = c.group;
    button->OnBurgerOrAppleSpawn();
    EXPECT_EQ(Playing(positive), c.plays) << "at once";
    EXPECT_EQ(delayed(), 0) << "the later plays wait";
    // Two frames reach 0.125 s and 0.25 s, passing the delays of 0.1 s and 0.2 s one after the
    // other.
    Step(2, 0.125);
    // For the empty group this asks for fewer than two such lines.
    EXPECT_EQ(delayed() >= 2, c.plays) << "after 0.1 s and 0.2 s";
    // Silences the group, so that the next case doesn't find it still playing.
    Member(positive)->Stop();
    engine::DestroyImmediate(button->gameObject());
  }
}

TEST_F(ButtonGenericTest, ThePointerEnteringSendsTheMessageAndLeavingPlaysTheLeaveSound) {
  // The object's name is the only link to the button, which looks for "Target" when the pointer
  // enters.
  auto* receiver = GameObject::Create("Target")->AddComponent<Receiver>();
  ButtonGeneric* button = MakeButton();
  button->sendMessageOnEnterNameGo = "Target";
  button->sendMessageOnEnterNameMethod = "Touch";
  button->sndsOnLeave = "sndsLeave";
  engine::PointerEventData pointer;

  button->OnPointerEnter(pointer);
  EXPECT_EQ(receiver->touched, 1);
  EXPECT_FALSE(Playing(positive)) << "entering plays nothing";
  EXPECT_FALSE(Playing(leave));
  button->OnPointerExit(pointer);
  EXPECT_TRUE(Playing(leave));
  // Still 1: leaving plays a sound but sends no message.
  EXPECT_EQ(receiver->touched, 1);

  // Either name missing, or no such object: no message, and play goes on.
  button->sendMessageOnEnterNameMethod = "";
  button->OnPointerEnter(pointer);
  button->sendMessageOnEnterNameMethod = "Touch";
  button->sendMessageOnEnterNameGo = "Nobody";
  button->OnPointerEnter(pointer);
  EXPECT_EQ(receiver->touched, 1);
}

TEST_F(ButtonGenericTest, AFoodPressSendsTheMessageBeforeTheClickListenersRun) {
  auto* receiver = GameObject::Create("Target")->AddComponent<Receiver>();
  // -1 means the listener never ran, and 0 would mean it ran before the message. Only 1 proves the
  // order.
  int touchedAtClick = -1;
  ButtonGeneric* button = MakeButton();
  button->sendMessageOnEnterNameGo = "Target";
  button->sendMessageOnEnterNameMethod = "Touch";
  button->btn->onClick().Add([&] { touchedAtClick = receiver->touched; });
  button->OnBurgerOrAppleSpawn();
  EXPECT_EQ(touchedAtClick, 1);
}

}  // namespace
}  // namespace game::test
