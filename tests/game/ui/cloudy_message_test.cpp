// CloudyMessage: choosing a cloud, bringing it over and blowing it up to fill the view, and
// giving it its size back when stopped.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiWorldTest.h"
#include "engine/core/Objects.h"
#include "engine/core/Tags.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "game/ui/CloudyMessage.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

// Sets up an 800 x 600 screen, an orthographic main camera and one CloudyMessage that has already
// had its first frame, so each test only adds clouds.
class CloudyMessageTest : public UiWorldTest {
 protected:
  void SetUp() override {
    UiWorldTest::SetUp();
    engine::RegisterRenderAssets();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<CloudyMessage>());
    // The tag is defined before any cloud is given it.
    engine::Tags::Define("Cloud");
    scripted.SetScreenSize(800, 600);
    runtime().GetSystem<engine::InputSystem>().SetBackend(&scripted);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->transform()->set_position({0.0f, 0.0f, -10.0f});
    camera->AddComponent<engine::Camera>()->set_orthographicSize(5.0f);
    message = GameObject::Create("Message")->AddComponent<CloudyMessage>();
    Step();
  }
  void TearDown() override {
    // Detached first, because the scripted input is a member of this fixture and the runtime must
    // not keep a pointer to it.
    runtime().GetSystem<engine::InputSystem>().SetBackend(nullptr);
    UiWorldTest::TearDown();
  }

  // A cloud at x = 10 drawn as a box of `size` world units in a child.
  static GameObject* Cloud(const std::string& name, engine::Vector2 size,
                           const std::string& tag = "Untagged") {
    GameObject* cloud = GameObject::Create(name);
    if (tag != "Untagged") cloud->set_tag(tag);
    cloud->transform()->set_position({10.0f, 0.0f, 0.0f});
    // The renderer is on a child and not on the cloud itself, so the cloud's size can be found
    // only by looking below it.
    GameObject* look = GameObject::Create("Look");
    look->transform()->SetParent(cloud->transform(), false);
    auto* shape = look->AddComponent<engine::MeshRenderer>();
    shape->set_shape(engine::MeshShape::Box);
    shape->set_size(size);
    return cloud;
  }

  engine::ScriptedInput scripted;
  CloudyMessage* message = nullptr;
};

// Each case follows one cloud from its start through growing to the stop, where the size returns
// to 1 but the position does not go back to x = 10.
TEST_F(CloudyMessageTest, TheCloudComesOverAndGrowsUntilItFillsTheView) {
  struct Case {
    engine::Vector2 size;
    float fill;  // the scale factor that fills an 800 x 600 view of orthographic size 5
  };
  // Wider than the screen: the width decides (5 / 4); taller: the height ((5 / (4/3)) / 4).
  for (const Case c : {Case{{4.0f, 2.0f}, 1.25f}, Case{{1.0f, 4.0f}, 0.9375f}}) {
    SCOPED_TRACE(c.size.x);
    GameObject* cloud = Cloud("Cloud", c.size, "Cloud");
    message->StartCloudMessage();
    // The first step runs at once: a tenth of the way in position and in size.
    EXPECT_NEAR(cloud->transform()->position().x, 9.0f, 1e-4f);
    // A tenth of the way from scale 1 to the fill: 1 + 0.1 * 0.25 = 1.025 for the wide cloud and 1
    // - 0.1 * 0.0625 = 0.99375 for the tall one, which shrinks. The position moves likewise from
    // 10 to 9.
    EXPECT_NEAR(cloud->transform()->localScale().x, 1.0f + 0.1f * (c.fill - 1.0f), 1e-4f);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "<color=violet>found maxBounds"));
    Step(150);
    EXPECT_NEAR(cloud->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(cloud->transform()->localScale().x, c.fill, 1e-3f);
    EXPECT_NEAR(cloud->transform()->localScale().y, c.fill, 1e-3f);
    EXPECT_EQ(cloud->transform()->localScale().z, 1.0f) << "depth keeps its scale";

    // The flag is acted on in the next frame and clears itself, so one setting stops the message
    // once.
    message->dbgStopMessage = true;
    Step();
    EXPECT_FALSE(message->dbgStopMessage);
    EXPECT_EQ(cloud->transform()->localScale(), Vector3(1.0f, 1.0f, 1.0f));
    // Further frames would show any movement or scaling that was still running after the stop.
    Step(5);
    EXPECT_NEAR(cloud->transform()->position().x, 0.0f, 1e-3f) << "it stays where it is";
    EXPECT_EQ(cloud->transform()->localScale(), Vector3(1.0f, 1.0f, 1.0f)) << "stopped";
    // Removed so that the tag search in the next case can find only that case's cloud.
    engine::DestroyImmediate(cloud);
  }
}

// The searched name is left at the component's default. With contains on, "my Cloud 1 big" matches
// and "Cloud 2" does not; with it off, only the exact "Cloud 1" does. In the last case both
// searches are on, the tag search wins, and as no cloud here has the tag, none moves.
TEST_F(CloudyMessageTest, TheNameSearchPicksOnlyMatchingCloudsAndOnlyWithTheTagSearchOff) {
  struct Case {
    bool byTag;
    bool contains;
    const char* moved;  // the one cloud that may be chosen, or none
  };
  for (const Case c : {Case{false, true, "my Cloud 1 big"}, Case{false, false, "Cloud 1"},
                       Case{true, true, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.byTag) + std::to_string(c.contains));
    std::vector<GameObject*> clouds = {Cloud(c.contains ? "my Cloud 1 big" : "Cloud 1", {1, 1}),
                                       Cloud("Cloud 2", {1, 1})};
    // This name holds the searched one but is longer, so it tells an exact match from a partial
    // one.
    if (!c.contains) clouds.push_back(Cloud("Cloud 1 too", {1, 1}));
    message->enableLookForTagName = c.byTag;
    message->enableLookForGoName = true;
    message->useContainsForGoName = c.contains;
    message->StartCloudMessage();
    for (GameObject* cloud : clouds) {
      const bool chosen = c.moved && cloud->name() == c.moved;
      // No frame is needed before this check, since StartCloudMessage takes the first step itself;
      // any x below 10 means the cloud was chosen.
      EXPECT_EQ(cloud->transform()->position().x < 10.0f, chosen) << cloud->name();
    }
    if (c.byTag) {
      EXPECT_FALSE(message->enableLookForGoName) << "the tag decides from now on";
    }
    for (GameObject* cloud : clouds) engine::DestroyImmediate(cloud);
  }
}

// Setting the flag does nothing by itself; the following frame starts the message and clears the
// flag, so it does not start again in each frame.
TEST_F(CloudyMessageTest, DbgDoItStartsOneCloudMessageAtTheNextFrame) {
  GameObject* cloud = Cloud("Cloud", {4.0f, 2.0f}, "Cloud");
  message->dbgDoIt = true;
  Step();
  EXPECT_FALSE(message->dbgDoIt);
  EXPECT_LT(cloud->transform()->position().x, 10.0f);
}

// Without a renderer there are no bounds to derive a fill factor from, so the scale has to stay at
// exactly 1 while the position still changes.
TEST_F(CloudyMessageTest, ACloudThatDrawsNothingOnlyTravels) {
  GameObject* cloud = GameObject::Create("Bare");
  cloud->set_tag("Cloud");
  cloud->transform()->set_position({10.0f, 0.0f, 0.0f});
  message->StartCloudMessage();
  Step(10);
  EXPECT_LT(cloud->transform()->position().x, 10.0f);
  EXPECT_EQ(cloud->transform()->localScale(), Vector3(1.0f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace game::test
