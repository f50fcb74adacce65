// How the event system routes the pointer: enter and exit, down, up and click, drags, the
// topmost of overlapping elements, world-space canvases seen through a camera, and the
// selected object.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PointerTest.h"
#include "engine/core/Objects.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
namespace {

// One list serves all the logging components, so the order in it is the order of events across
// objects, not just within one. It is static and outlives a test, which is why SetUp has to clear
// it.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Writes "<object>:<event>" for every pointer event it gets.
class PointerLog : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
  BM_COMPONENT(PointerLog, Component)

 public:
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData& e) override {
    Note("click");
    clickCount = e.clickCount;
  }

  // Stays 0 until the first click, then holds the count carried by the latest click event.
  int clickCount = 0;

 private:
  void Note(const char* what) { Heard().push_back(name() + ":" + what); }
};
void PointerLog::Reflect(TypeBuilder<PointerLog>&) {}

// A separate component from PointerLog, so a test can let a parent handle drags while its child
// handles presses. Both write to the same list, which shows how drag events fall between up and
// click.
class DragLog : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
  BM_COMPONENT(DragLog, Component)

 public:
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }

 private:
  void Note(const char* what) { Heard().push_back(name() + ":" + what); }
};
void DragLog::Reflect(TypeBuilder<DragLog>&) {}

// Notes in Update what the selection is, to show the press has been handled before Update.
class SelectionWatcher : public Component {
  BM_COMPONENT(SelectionWatcher, Component)

 public:
  void Update() override {
    // The current event system may be gone, as when a test destroys it, so null is recorded then
    // instead of being dereferenced.
    seenSelection =
        EventSystem::current() ? EventSystem::current()->currentSelectedGameObject() : nullptr;
    seenClicks = static_cast<int>(Heard().size());
  }
  GameObject* seenSelection = nullptr;
  int seenClicks = 0;
};
void SelectionWatcher::Reflect(TypeBuilder<SelectionWatcher>&) {}

class SelectLog : public Component, public ISelectHandler, public IDeselectHandler {
  BM_COMPONENT(SelectLog, Component)

 public:
  void OnSelect(BaseEventData& e) override {
    Heard().push_back(name() + ":select");
    // The select is noted first, then a second selection is tried while the event system is still
    // inside the first one. With grabOnSelect null the component only logs.
    if (grabOnSelect) e.eventSystem()->SetSelectedGameObject(grabOnSelect);
  }
  void OnDeselect(BaseEventData&) override { Heard().push_back(name() + ":deselect"); }
  GameObject* grabOnSelect = nullptr;
};
void SelectLog::Reflect(TypeBuilder<SelectLog>&) {}

// Throws in the middle of a click's delivery. The text "boom" is what the test later looks for in
// the error log.
class Thrower : public Component, public IPointerClickHandler {
  BM_COMPONENT(Thrower, Component)

 public:
  void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};
void Thrower::Reflect(TypeBuilder<Thrower>&) {}

class EventSystemTest : public test::PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    Heard().clear();
  }

  // The Image gives the pointer something to hit and the PointerLog on the same object hears about
  // it. The log is returned because the object and its other components can be reached through it.
  PointerLog* MakeLogged(const std::string& name, Vector2 size = {100.0f, 100.0f},
                         Vector2 position = {0.0f, 0.0f}, RectTransform* parent = nullptr) {
    return MakeImage(name, size, position, parent)->gameObject()->AddComponent<PointerLog>();
  }

  // Hands over the events so far and leaves an empty list behind, so each check sees only what
  // happened since the one before it.
  static std::vector<std::string> Drain() { return std::exchange(Heard(), {}); }
};

using Events = std::vector<std::string>;

// A spans -50..50 around the centre both ways, so x = -300 and x = 200 are off it while 10 and 20
// are on it. The three idle frames show that a resting pointer gives no further enter either.
TEST_F(EventSystemTest, ThePointerEntersOnceAndLeavesOnce) {
  MakeLogged("A", {100, 100}, {0, 0});
  PointAt(Screen({-300, 0}));
  EXPECT_EQ(Drain(), Events{});
  PointAt(Screen({10, 0}));
  PointAt(Screen({20, 10}));
  Step(3);
  EXPECT_EQ(Drain(), Events{"A:enter"}) << "moving inside is no new entry";
  PointAt(Screen({200, 0}));
  Step();
  EXPECT_EQ(Drain(), Events{"A:exit"});
}

// The child covers x 75..125 inside the parent's -150..150, so a pointer at x = 100 is over both
// and at x = -100 over the parent alone. Enters run from the innermost object outwards. Coming
// back enters only the child, because the parent was never left.
TEST_F(EventSystemTest, MovingFromAChildToItsParentLeavesOnlyTheChild) {
  PointerLog* parent = MakeLogged("Parent", {300, 300});
  MakeLogged("Child", {50, 50}, {100, 0}, parent->GetComponent<RectTransform>());
  PointAt(Screen({100, 0}));
  EXPECT_EQ(Drain(), (Events{"Child:enter", "Parent:enter"}));
  PointAt(Screen({-100, 0}));
  EXPECT_EQ(Drain(), Events{"Child:exit"}) << "the parent still has the pointer";
  PointAt(Screen({100, 0}));
  EXPECT_EQ(Drain(), Events{"Child:enter"});
}

TEST_F(EventSystemTest, AClickIsAPressAndAReleaseOnTheSameElement) {
  MakeLogged("A", {100, 100}, {-100, 0});
  MakeLogged("B", {100, 100}, {100, 0});
  struct Case {
    const char* what;
    Vector2 press;
    Vector2 release;
    Events heard;
  };
  // Dragging from A to B moves the hover to B, but the up still goes to A, which took the press,
  // and nobody gets a click. A press on empty space belongs to no element, so releasing it over A
  // gives A neither up nor click.
  for (const Case& c : {
           Case{"on A", {-100, 0}, {-90, 10}, {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
           Case{"A to B",
                {-100, 0},
                {100, 0},
                {"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}},
           Case{"empty to A", {0, 200}, {-100, 0}, {"A:enter", "A:exit"}},
       }) {
    PointAt(Screen(c.press));
    Press();
    PointAt(Screen(c.release));
    Release();
    // Moves the pointer off both elements so the next case starts with nothing hovered. This move
    // also produces the exit that ends each expected list.
    PointAt(Screen({0, -250}));
    EXPECT_EQ(Drain(), c.heard) << c.what;
  }
}

// The icon is what the pointer hits, but it has no handler of its own. Press, release and click
// climb to the panel, and the release still counts as being on the same element because both
// resolve to the panel.
TEST_F(EventSystemTest, EventsGoToTheNearestAncestorThatHandlesThem) {
  PointerLog* panel = MakeLogged("Panel", {300, 300});
  MakeImage("Icon", {50, 50}, {0, 0}, panel->GetComponent<RectTransform>());
  ClickAt(Screen());
  EXPECT_EQ(Drain(), (Events{"Panel:enter", "Panel:down", "Panel:up", "Panel:click"}));
}

TEST_F(EventSystemTest, TheTopmostOfOverlappingElementsGetsThePointer) {
  // Later siblings are drawn over earlier ones; a canvas of higher sortingOrder over the other.
  MakeLogged("Under", {200, 200});
  MakeLogged("Over", {100, 100});
  Canvas* front = MakeCanvas(RenderMode::ScreenSpaceOverlay, "Front");
  front->set_sortingOrder(5);
  // The popup covers x 120..180 and Side, made after it on the other canvas, covers 100..200. At x
  // = 150 the popup must win by its canvas's sorting order although it is the older of the two; at
  // 190 only Side is left.
  MakeUI("Popup", front, {60, 60}, {150, 0})->gameObject()->AddComponent<Image>();
  MakeLogged("Side", {100, 100}, {150, 0});
  // The loop calls RaycastAll directly with no frame in between, so the UI pass is run by hand
  // first.
  UpdateUI();
  struct Case {
    Vector2 at;
    const char* top;
  };
  // The point (-80, 80) lies within Under's -100..100 but outside Over's -50..50, so it shows that
  // Over hides only the part it covers.
  for (const Case& c : {Case{{0, 0}, "Over"}, Case{{-80, 80}, "Under"}, Case{{150, 0}, "Popup"},
                        Case{{190, 0}, "Side"}, Case{{0, 250}, ""}}) {
    PointerEventData data(eventSystem_);
    data.position = Screen(c.at);
    std::vector<RaycastResult> hits;
    eventSystem_->RaycastAll(data, hits);
    // Hits come sorted with the topmost first, so the front one is the element that would get the
    // pointer.
    EXPECT_EQ(hits.empty() ? std::string() : hits.front().gameObject->name(), c.top)
        << c.at.ToString();
  }
  ClickAt(Screen({0, 0}));
  EXPECT_EQ(Drain(), (Events{"Over:enter", "Over:down", "Over:up", "Over:click"}))
      << "the element below gets nothing";
}

TEST_F(EventSystemTest, InactiveObjectsAndDisabledGraphicsAreNotHit) {
  MakeLogged("Under", {200, 200});
  PointerLog* over = MakeLogged("Over", {100, 100});
  over->gameObject()->SetActive(false);
  ClickAt(Screen());
  EXPECT_EQ(Drain(), (Events{"Under:enter", "Under:down", "Under:up", "Under:click"}));
  over->gameObject()->SetActive(true);
  // Over is active again but stops being a raycast target before another frame runs, so it never
  // gets an enter in between.
  over->GetComponent<Image>()->set_raycastTarget(false);
  ClickAt(Screen({5, 5}));
  // No second enter is heard: the pointer was on Under from the first click on and only moved
  // within it.
  EXPECT_EQ(Drain(), (Events{"Under:down", "Under:up", "Under:click"}))
      << "a graphic that is no raycast target lets the pointer through";
}

TEST_F(EventSystemTest, AWorldSpaceCanvasIsReachedThroughItsCamera) {
  // The main camera sees 10 x 7.5 world units around (0, 0); the canvas is 4 x 2 units at
  // (2, 1), 100 canvas units to a world unit.
  Camera* main = MakeCamera({0, 0, -10}, 3.75f);
  Canvas* world = MakeCanvas(RenderMode::WorldSpace, "World");
  world->rectTransform().set_sizeDelta({400, 200});
  world->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  world->transform()->set_position({2, 1, 0});
  // The pad sits 100 canvas units left of the canvas's middle, which is one world unit: 2 - 1 = 1,
  // so its centre is at (1, 1) and it covers x 0.5..1.5. The point at x = 1.8 is still on the
  // canvas but beside the pad.
  PointerLog* pad = MakeUI("Pad", world, {100, 100}, {-100, 0})
                        ->gameObject()
                        ->AddComponent<Image>()
                        ->gameObject()
                        ->AddComponent<PointerLog>();
  UpdateUI();
  const Vector2 padOnScreen = main->WorldToScreenPoint({1, 1, 0});
  const Vector2 besidePad = main->WorldToScreenPoint({1.8f, 1, 0});
  ClickAt(padOnScreen);
  EXPECT_EQ(Drain(), (Events{"Pad:enter", "Pad:down", "Pad:up", "Pad:click"}));
  PointAt(besidePad);
  EXPECT_EQ(Drain(), Events{"Pad:exit"});

  // A camera of the canvas's own wins over the main camera: centred on the pad, it shows it
  // where the main camera shows empty space.
  Camera* own = MakeCamera({1, 1, -10}, 3.75f, "Own");
  // Without this tag change the new camera could be taken for the main camera, and the next click
  // would not show what the main camera alone leads to.
  own->gameObject()->set_tag("Untagged");
  ClickAt(Screen());
  EXPECT_EQ(Drain(), Events{}) << "through the main camera the centre is beside the pad";
  world->set_worldCamera(own);
  ClickAt(Screen());
  EXPECT_EQ(Drain(), (Events{"Pad:enter", "Pad:down", "Pad:up", "Pad:click"}));
  EXPECT_EQ(pad->name(), "Pad");
}

// Both elements lie under the screen's centre, one on an overlay canvas and one in the world, so
// only the order of the two hits is in question.
TEST_F(EventSystemTest, AnOverlayCanvasLiesOverAWorldSpaceCanvas) {
  Camera* main = MakeCamera({0, 0, -10}, 3.75f);
  Canvas* world = MakeCanvas(RenderMode::WorldSpace, "World");
  world->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  MakeUI("InWorld", world, {100, 100})->gameObject()->AddComponent<Image>();
  MakeLogged("OnScreen", {50, 50});
  UpdateUI();
  // If the world origin did not land on the screen's centre, the ray would miss the world element
  // and the order check would mean nothing. The z of 10 is the depth from the camera at z = -10,
  // the same number expected as the hit's distance.
  ASSERT_EQ(main->WorldToScreenPoint({0, 0, 0}), Vector3(400, 300, 10));
  PointerEventData data(eventSystem_);
  data.position = Screen();
  std::vector<RaycastResult> hits;
  eventSystem_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject->name(), "OnScreen");
  EXPECT_EQ(hits[1].gameObject->name(), "InWorld");
  EXPECT_FLOAT_EQ(hits[1].distance, 10.0f);
}

TEST_F(EventSystemTest, DragsBeginPastTheThreshold) {
  MakeLogged("A", {300, 300})->gameObject()->AddComponent<DragLog>();
  PointAt(Screen());
  Press();
  PointAt(Screen({5, 0}));
  EXPECT_EQ(Drain(), (Events{"A:enter", "A:down"})) << "within 10 pixels no drag begins";
  // The first move past the threshold begins the drag, and the two moves give one drag event each.
  // The end comes last, after up and click.
  PointAt(Screen({30, 0}));
  PointAt(Screen({60, 0}));
  Release();
  EXPECT_EQ(Drain(), (Events{"A:begin", "A:drag", "A:drag", "A:up", "A:click", "A:end"}))
      << "the dragged element itself still gets its click";
}

// Item has no drag handler, so the drag goes to List, its nearest ancestor with one. Since the
// dragged object is not the pressed one, Item's press is closed with an up as the drag starts, and
// the release brings no click.
TEST_F(EventSystemTest, ADragOfAParentTakesTheClickAwayFromTheChild) {
  PointerLog* list = MakeLogged("List", {300, 300});
  list->gameObject()->AddComponent<DragLog>();
  MakeLogged("Item", {100, 100}, {0, 0}, list->GetComponent<RectTransform>());
  PointAt(Screen());
  Press();
  // 40 pixels up is still inside Item, which reaches 50 from its centre, so it is the drag and not
  // leaving the element that costs the click.
  PointAt(Screen({0, 40}));
  Release();
  EXPECT_EQ(Drain(), (Events{"Item:enter", "List:enter", "Item:down", "List:begin", "Item:up",
                             "List:drag", "List:end"}));
}

TEST_F(EventSystemTest, QuickClicksOnTheSameElementAreCounted) {
  PointerLog* a = MakeLogged("A");
  PointAt(Screen());
  for (int i = 1; i <= 3; ++i) {
    Press();
    Release();
    EXPECT_EQ(a->clickCount, i);
  }
  // The pointer stays where it is; the idle frames alone carry the pause past the limit, so the
  // next click counts as 1.
  Step(20);
  Press();
  Release();
  EXPECT_EQ(a->clickCount, 1) << "0.3 s or more apart starts counting anew";
}

// The touch is fed frame by frame: begun, ended at the same place, then gone. Unlike the mouse,
// which stays over the element after a click, a lifted finger also gives an exit.
TEST_F(EventSystemTest, TheFirstTouchClicksLikeTheMouse) {
  MakeLogged("A");
  Touch t;
  t.position = Screen({10, 10});
  t.phase = TouchPhase::Began;
  input_.SetTouches({t});
  Step();
  t.phase = TouchPhase::Ended;
  input_.SetTouches({t});
  Step();
  input_.SetTouches({});
  Step();
  EXPECT_EQ(Drain(), (Events{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
}

// The thrower sits between two logs on the same object. Two clicks heard mean that the handler
// after the throwing one was still called.
TEST_F(EventSystemTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
  PointerLog* a = MakeLogged("A");
  a->gameObject()->AddComponent<Thrower>();
  a->gameObject()->AddComponent<PointerLog>();
  ClickAt(Screen());
  const Events heard = Drain();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "A:click"), 2);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "boom"));
}

TEST_F(EventSystemTest, WithoutAnEventSystemNothingHears) {
  MakeLogged("A");
  // Destroyed at once, not at the end of a frame, because the next line already checks that no
  // event system is current.
  DestroyImmediate(eventSystem_->gameObject());
  EXPECT_EQ(EventSystem::current(), nullptr);
  ClickAt(Screen());
  EXPECT_EQ(Drain(), Events{});
}

TEST_F(EventSystemTest, OnlyTheCurrentEventSystemProcesses) {
  MakeLogged("A");
  auto* second = GameObject::Create("EventSystem 2")->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), eventSystem_) << "the first enabled one";
  ClickAt(Screen());
  EXPECT_EQ(Drain(), (Events{"A:enter", "A:down", "A:up", "A:click"})) << "heard once";
  // The exit is heard without running a frame, so disabling itself has to release the hovered
  // element. The pointer has not moved, and the second system then enters A anew with the next
  // press.
  eventSystem_->set_enabled(false);
  EXPECT_EQ(Drain(), Events{"A:exit"}) << "an event system that stops lets go of the pointer";
  EXPECT_EQ(EventSystem::current(), second);
  Press();
  Release();
  EXPECT_EQ(Drain(), (Events{"A:enter", "A:down", "A:up", "A:click"}));
}

// ---- Selection ------------------------------------------------------------------------------

TEST_F(EventSystemTest, APressSelectsAButtonAndAPressElsewhereClearsIt) {
  Button* ok = MakeButton("OK", {100, 100}, {-100, 0});
  MakeImage("Decoration", {100, 100}, {100, 0});
  struct Case {
    Vector2 press;
    GameObject* selected;
  };
  // Each clearing press follows one that selected the button, so there is something to clear. The
  // last case hits an image that cannot be selected, which clears the selection just as empty
  // space does.
  for (const Case& c : {Case{{-100, 0}, ok->gameObject()}, Case{{0, 200}, nullptr},
                        Case{{-100, 0}, ok->gameObject()}, Case{{100, 0}, nullptr}}) {
    ClickAt(Screen(c.press));
    EXPECT_EQ(selected(), c.selected) << c.press.ToString();
  }
}

TEST_F(EventSystemTest, ThePressIsHandledBeforeUpdateInTheSameFrame) {
  Button* ok = MakeButton("OK");
  auto* watcher = GameObject::Create("Watcher")->AddComponent<SelectionWatcher>();
  PointAt(Screen());
  Press();
  // The watcher holds what Update saw while Press ran. Had the press been handled after Update,
  // the old value would still be here: null in this check, the button in the one below.
  EXPECT_EQ(watcher->seenSelection, ok->gameObject());
  Release();
  PointAt(Screen({0, 250}));
  Press();
  EXPECT_EQ(watcher->seenSelection, nullptr) << "a press on empty space clears before Update";
}

TEST_F(EventSystemTest, ASelectionThatGoesAwayIsCleared) {
  struct Case {
    const char* what;
    void (*away)(Button&);
  };
  for (const Case& c : {
           Case{"destroyed", [](Button& b) { Destroy(b.gameObject()); }},
           Case{"deactivated", [](Button& b) { b.gameObject()->SetActive(false); }},
           Case{"parent deactivated",
                [](Button& b) { b.transform()->parent()->gameObject()->SetActive(false); }},
           Case{"not interactable", [](Button& b) { b.set_interactable(false); }},
           Case{"disabled", [](Button& b) { b.set_enabled(false); }},
       }) {
    RectTransform* panel = MakeUI("Panel", canvas_, {300, 300});
    Button* b = MakeButton("B", {100, 100}, {0, 0}, panel);
    b->Select();
    // Without a selection to begin with, the null check below would pass for the wrong reason.
    ASSERT_EQ(selected(), b->gameObject()) << c.what;
    c.away(*b);
    // The selection need not be gone the moment the button goes away; one frame is allowed for it,
    // which also lets the deferred Destroy finish.
    Step();
    EXPECT_EQ(selected(), nullptr) << c.what;
    DestroyImmediate(panel->gameObject());
  }
}

// The first click gives the selection to On, so the press on Off can be seen to clear it and not
// merely to leave it unchanged.
TEST_F(EventSystemTest, ANonInteractableButtonIsNotSelectedAndClearsTheSelection) {
  Button* on = MakeButton("On", {100, 100}, {-100, 0});
  Button* off = MakeButton("Off", {100, 100}, {100, 0});
  off->set_interactable(false);
  ClickAt(Screen({-100, 0}));
  ASSERT_EQ(selected(), on->gameObject());
  ClickAt(Screen({100, 0}));
  EXPECT_EQ(selected(), nullptr);
}

TEST_F(EventSystemTest, SelectAndDeselectHandlersHearTheChange) {
  SelectLog* a = MakeImage("A")->gameObject()->AddComponent<SelectLog>();
  SelectLog* b = MakeImage("B")->gameObject()->AddComponent<SelectLog>();
  eventSystem_->SetSelectedGameObject(a->gameObject());
  // The repeated call must add nothing to the list. The calls after it show the order of a change:
  // the old object is deselected before the new one is selected.
  eventSystem_->SetSelectedGameObject(a->gameObject());
  eventSystem_->SetSelectedGameObject(b->gameObject());
  eventSystem_->SetSelectedGameObject(nullptr);
  EXPECT_EQ(Drain(), (Events{"A:select", "A:deselect", "B:select", "B:deselect"}))
      << "selecting the selected object again says nothing";
}

TEST_F(EventSystemTest, SelectingFromInsideASelectHandlerIsRefused) {
  SelectLog* a = MakeImage("A")->gameObject()->AddComponent<SelectLog>();
  SelectLog* b = MakeImage("B")->gameObject()->AddComponent<SelectLog>();
  // Makes A's select handler ask for B while A is being selected. The inner request must be
  // dropped with a logged error and A must stay selected.
  a->grabOnSelect = b->gameObject();
  eventSystem_->SetSelectedGameObject(a->gameObject());
  EXPECT_EQ(selected(), a->gameObject());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "while already selecting"));
}

}  // namespace
}  // namespace engine
