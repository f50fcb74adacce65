// DiegeticMessage: a message lives until its summed age exceeds lifetimeEnd, or for good.
#include <string>

#include <gtest/gtest.h>

#include "UiWorldTest.h"
#include "engine/core/Objects.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::LogLevel;

// Makes messages as copies of a template and sets lifetime and text before the first frame, so no
// frame ages them under the default of 10.
class DiegeticMessageTest : public UiWorldTest {
 protected:
  DiegeticMessage* Message(float lifetimeEnd, const std::string& text) {
    GameObject* go = engine::Instantiate(MessageTemplate());
    auto* message = go->GetComponent<DiegeticMessage>();
    message->lifetimeEnd = lifetimeEnd;
    message->text->set_text(text);
    return message;
  }
};

// Checked on a bare instance that belongs to no game object.
TEST(DiegeticMessageType, FieldsAndDefaults) {
  const DiegeticMessage m;
  EXPECT_EQ(m.lifetimeEnd, 10.0f);
  EXPECT_EQ(m.lifetime, 0.0f);
  EXPECT_NE(engine::ComponentTypeOf<DiegeticMessage>().FindField("text"), nullptr);
}

TEST_F(DiegeticMessageTest, AMessageDiesInTheFirstFrameItIsOlderThanItsLifetimeEnd) {
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  engine::Ref<DiegeticMessage> message = Message(10.0f, "Hi");
  // 40 * 0.25 = 10 exactly, without rounding, and the age must exceed the limit; the 41st frame
  // makes it 10.25.
  Step(40, 0.25);
  ASSERT_TRUE(message) << "exactly 10 s old: still here";
  EXPECT_FLOAT_EQ(message->lifetime, 10.0f);
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "let's die"));
  Step(1, 0.25);
  EXPECT_FALSE(message) << "older than 10 s: gone at the end of that frame";
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Diegetic Message 'Hi' here, let's die"));
}

TEST_F(DiegeticMessageTest, AMessageWithLifetimeEndMinusOneNeverExpires) {
  engine::Ref<DiegeticMessage> message = Message(-1.0f, "Forever");
  // 50 s pass, five times the default lifetime.
  Step(200, 0.25);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->lifetime, 0.0f) << "it does not even age";
}

}  // namespace
}  // namespace game::test
