// Control inputs, their helpers and the platform's log helper; the linker client's handling of
// one line of values, fed directly, and the calibration of finger sensors.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "game/vantor/ControlInput.h"
#include "game/vantor/ControlInputToAngle.h"
#include "game/vantor/ControlInputToUISlider.h"
#include "game/vantor/VantorLog.h"
#include "game/vantor/VantorPlugin.h"
#include "support/EngineTest.h"

namespace game::vantor {
namespace {

using engine::GameObject;
using engine::LogLevel;

// Feeds values to control inputs, directly or through the client's UpdateValues, and checks what
// the lookups by name, the helpers and the log give back. Client puts its inputs on one object
// beside a client that stays offline, so lines are handled on the test's own thread. Lookups by
// name come after a stepped frame, while a pointer to an input can be used at once. Tests that
// read the registry's list directly hold RegistryLock. The calibration and address tests need no
// objects at all.
class ControlInputs : public engine::test::EngineTest {
 protected:
  static ControlInput* Input(const std::string& name, bool multi = false,
                             GameObject* on = nullptr) {
    // Without an object the input gets one of its own, named like the control; Client passes its
    // own object so that all its inputs sit together.
    if (!on) on = GameObject::Create(name);
    auto* input = on->AddComponent<ControlInput>();
    input->controlName = name;
    input->isMultiInput = multi;
    return input;
  }
  // A started linker client (never connecting) on an object with these inputs.
  VantorPlugin* Client(const std::vector<std::string>& names, bool multi = false) {
    GameObject* go = GameObject::Create("VantorPlugin");
    auto* plugin = go->AddComponent<VantorPlugin>();
    plugin->connectToLinker = false;
    plugin->debugShowData = false;
    plugin->enableLog = true;
    // The order of the names matters, because a line's values go to the inputs by position: with
    // Speed and Angle, the first entry is Speed's. The inputs are in place before the step that
    // starts the client.
    for (const std::string& name : names) Input(name, multi, go);
    Step();
    return plugin;
  }
};

TEST_F(ControlInputs, TheAccumulatedValueSumsEveryValueWithinItsBounds) {
  ControlInput* input = Input("Speed");
  input->SetCurrentValue(0.5f);
  input->SetCurrentValue(0.5f);
  input->SetCurrentValue(0.5f);
  // The current value is the latest one, while the accumulated value is the sum: three times 0.5
  // gives 1.5.
  EXPECT_EQ(input->GetCurrentValue(), 0.5f);
  EXPECT_FLOAT_EQ(input->valueAccumulated, 1.5f);
  input->SetCurrentValue(-5.0f);
  EXPECT_EQ(input->valueAccumulated, 0.0f) << "not -3.5";
  // Thirty times 50 would be 1500; the sum stops at its upper bound of 1000.
  for (int i = 0; i < 30; ++i) input->SetCurrentValue(50.0f);
  EXPECT_EQ(input->valueAccumulated, 1000.0f);
}

TEST_F(ControlInputs, TheLatestOfANameIsFoundByNameAndAllStayListed) {
  ControlInput* first = Input("Speed");
  ControlInput* second = Input("Speed");
  Step();
  ControlInput::SetCurrentValue("Speed", 3.0f);
  EXPECT_EQ(second->GetCurrentValue(), 3.0f);
  EXPECT_EQ(first->GetCurrentValue(), 0.0f);
  std::lock_guard lock(ControlInput::RegistryLock());
  EXPECT_EQ(ControlInput::allControlsList.get(), (std::vector<ControlInput*>{first, second}));
  // With a duplicate name the two lookups differ: values by name go to the latest input, while
  // FindFirstNamed takes the earliest in the list.
  EXPECT_EQ(ControlInput::FindFirstNamed("Speed"), first);
}

TEST_F(ControlInputs, AnInputThatGoesHandsItsNameBackAndIsNeverReachedAgain) {
  ControlInput* kept = Input("Speed");
  ControlInput* copy = Input("Speed");
  Step();
  // Destroyed at once, with no frame after it: the name must fall back to the remaining input
  // immediately, and a pointer left in the list would dangle.
  engine::DestroyImmediate(copy->gameObject());
  ControlInput::SetCurrentValue("Speed", 2.0f);
  EXPECT_EQ(kept->GetCurrentValue(), 2.0f);
  std::lock_guard lock(ControlInput::RegistryLock());
  EXPECT_EQ(ControlInput::allControlsList.get(), std::vector<ControlInput*>{kept});
}

TEST_F(ControlInputs, UnknownNamesWarnEveryCallAndReadZero) {
  Input("Plain");
  Step();
  EXPECT_EQ(ControlInput::GetCurrentValue("Nope"), 0.0f);
  ControlInput::SetCurrentValue("Nope", 1.0f);
  EXPECT_TRUE(ControlInput::GetCurrentMultiValues("Nope").empty());
  // One warning each for the read, the write and the multi read; repeats of a name are not held
  // back.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Could not find value for control named 'Nope', Exception: no input is "
                           "registered under that name"));

  log.Clear();
  // The device's id goes in front of the control's name with an underscore, and the warning shows
  // this joined name.
  EXPECT_EQ(ControlInput::GetCurrentValueMulti("playerMulti_btn1", "3"), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Could not find value for control named '3_playerMulti_btn1'"));
  EXPECT_EQ(ControlInput::MakeMultiValueName("playerMulti_xRel", "7"), "7_playerMulti_xRel");

  log.Clear();
  // The name exists here, so the empty result comes without the warning that an unknown name gets.
  EXPECT_TRUE(ControlInput::GetCurrentMultiValues("Plain").empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "an input that is not a multi input";
}

TEST_F(ControlInputs, AnAngleHelperTurnsItsTargetFromItsFirstAngle) {
  ControlInput* input = Input("Lean");
  GameObject* target = GameObject::Create("Target");
  target->transform()->set_localEulerAngles({0.0f, 10.0f, 0.0f});
  auto* helper = GameObject::Create("Helper")->AddComponent<ControlInputToAngle>();
  helper->controlName = "Lean";
  helper->mode = AngleControlMode::Y;
  helper->targetTransform = target;
  input->SetCurrentValue(0.5f);
  Step();
  // The helper's default settings turn 0.5 into 45 degrees, added to the target's starting 10.
  EXPECT_NEAR(target->transform()->localEulerAngles().y, 55.0f, 1e-3f);
  Step();
  // Adding to the current angle instead of the first one would give 100 here.
  EXPECT_NEAR(target->transform()->localEulerAngles().y, 55.0f, 1e-3f) << "not added up";
  input->SetCurrentValue(0.0f);
  Step();
  // A value of 0 brings back the starting angle, so the helper must remember it rather than read
  // it from the target each frame.
  EXPECT_NEAR(target->transform()->localEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(ControlInputs, ASliderHelperShowsTheMappedValue) {
  ControlInput* input = Input("Grip");
  GameObject* go = GameObject::Create("Slider");
  auto* slider = go->AddComponent<engine::Slider>();
  auto* helper = go->AddComponent<ControlInputToUISlider>();
  helper->controlName = "Grip";
  helper->mapToMin = 0.0f;
  helper->mapToMax = 0.5f;
  helper->targetSlider = slider;
  input->SetCurrentValue(1.0f);
  Step();
  // An input of 1 maps to mapToMax, so the slider stands at half although the input is at its full
  // value.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  EXPECT_FLOAT_EQ(helper->GetCurrentControlValueMapped(), 0.5f);
}

TEST_F(ControlInputs, LogSometimesWritesEveryHundredthCallAtAVaryingPhase) {
  std::vector<std::size_t> written;
  for (int call = 1; call <= 250; ++call) {
    // Comparing the count before and after tells which call wrote the line.
    const std::size_t before = log.Count(LogLevel::Info);
    VantorLog::LogSometimes("now and then");
    if (log.Count(LogLevel::Info) > before) written.push_back(static_cast<std::size_t>(call));
  }
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.front(), 100u);
  // Two is exact for 250 calls: the second line comes between calls 176 and 201, and a third needs
  // at least 76 more, so call 252 at the earliest.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_GT(written[1], 100u + 75u);
  EXPECT_LE(written[1], 100u + 101u);
}

TEST_F(ControlInputs, TheLiveClientsFlagsSwitchThePlatformsLogLinesOff) {
  VantorPlugin* plugin = Client({});
  plugin->enableLog = false;
  plugin->enableLogSometimes = false;
  // The flags change on a client that has already started; a frame passes before the first line is
  // tried.
  Step();
  VantorLog::Log("quiet");
  VantorLog::LogWarning("quiet");
  // Without the flag, 300 calls would write at least twice, at call 100 and by call 201, so the
  // silence comes from the flag.
  for (int i = 0; i < 300; ++i) VantorLog::LogSometimes("quiet");
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "quiet"));
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Warning, "quiet"));
  engine::DestroyImmediate(plugin->gameObject());
  VantorLog::Log("heard");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "heard")) << "without a client every line is written";
}

TEST_F(ControlInputs, OneLineOfValuesByPosition) {
  struct Case {
    const char* what;
    const char* line;
    float speed, angle;
    const char* failure;  // the start of the failure's text, or null
  };
  // An entry's items are summed, so 300 and "12.5" give 312.5. Too few entries are treated
  // differently by container: a short array gives the missing input 0, while a short object fails
  // after writing the entries it has, which leaves Angle at -1.
  const Case cases[] = {
      {"numbers and texts add up; a text that is no number counts 0",
       R"({"values":[[300, "12.5"], ["abc"]]})", 312.5f, 0.0f, nullptr},
      {"an object's entries by their order, not their keys", R"({"values":{"z":[1],"a":[2]}})",
       1.0f, 2.0f, nullptr},
      {"a missing entry of an array reads 0", R"({"values":[[4]]})", 4.0f, 0.0f, nullptr},
      {"truth values and null", R"({"values":[[true, true, null], [false]]})", 2.0f, 0.0f, nullptr},
      {"a number beyond a float counts 0", R"({"values":[[1e39, 1], [-1e39]]})", 1.0f, 0.0f,
       nullptr},
      {"a plain entry has no items", R"({"values":[5, [6]]})", 0.0f, 6.0f, nullptr},
      {"no values at all", R"([1, 2])", 0.0f, 0.0f, nullptr},
      {"an object with fewer entries stops after the first", R"({"values":{"a":[7]}})", 7.0f, -1.0f,
       "\"values\" has 1 entries"},
      {"values that are a plain value", R"({"values":5})", -1.0f, -1.0f, "\"values\" is neither"},
      {"not JSON", R"({"values":[[1)", -1.0f, -1.0f, "[json.exception.parse_error"},
      {"nested too deep", "[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]", -1.0f, -1.0f,
       "the line nests deeper"},
  };
  VantorPlugin* plugin = Client({"Speed", "Angle"});
  for (const Case& c : cases) {
    // Starting from -1 separates an input that was set to 0 from one that the line never reached.
    ControlInput::SetCurrentValue("Speed", -1.0f);
    ControlInput::SetCurrentValue("Angle", -1.0f);
    // Made anew for each case, so it stays empty unless this case's line throws.
    std::string failure;
    try {
      plugin->UpdateValues({c.line});
    } catch (const std::exception& e) {
      failure = e.what();
    }
    EXPECT_EQ(ControlInput::GetCurrentValue("Speed"), c.speed) << c.what;
    EXPECT_EQ(ControlInput::GetCurrentValue("Angle"), c.angle) << c.what;
    // Searching backwards from position 0 can match at the start alone, so this compares a prefix
    // and leaves the rest of the text open.
    if (c.failure)
      EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.what << ": " << failure;
    else
      EXPECT_EQ(failure, "") << c.what;
  }
}

TEST_F(ControlInputs, ItemsAnInputCannotTakeAreWarnedAbout) {
  VantorPlugin* plugin = Client({"Speed"});
  plugin->UpdateValues({R"({"values":[[{"1":0.5}, [2], 3]]})"});
  // Items of the wrong kind are skipped with a warning and the line goes on: the plain 3 after
  // them still counts.
  EXPECT_EQ(ControlInput::GetCurrentValue("Speed"), 3.0f);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "Unknown json type{\"1\":0.5} Object, isMulti ? False"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unknown json type[2] Array, isMulti ? False"));
}

TEST_F(ControlInputs, ADeviceValueThatIsNoNumberStopsTheLine) {
  VantorPlugin* plugin = Client({"playerMulti_xRel", "playerMulti_yRel"}, true);
  // Unlike a plain text item, which counts as 0, a device's text that is no number throws. The
  // first entry has been handled by then.
  EXPECT_THROW(plugin->UpdateValues({R"({"values":[[{"1":0.5}], [{"1":"up"}]]})"}),
               std::runtime_error);
  EXPECT_EQ(plugin->queuedInputs(), 1u) << "what came before the failure stays";
  // A new device's input is made in a frame, so the queued 0.5 can be read by its joined name
  // after this step.
  Step();
  EXPECT_EQ(ControlInput::GetCurrentValueMulti("playerMulti_xRel", "1"), 0.5f);
}

TEST_F(ControlInputs, FingerSensorsAreCalibratedFromTheirRawRange) {
  // The range is 537 - 275 = 262 and the raw value lies 131 above its lower end, which gives 0.5.
  // Values outside the range are held at 0 or 1.
  EXPECT_FLOAT_EQ(VantorPlugin::ClampNormByRange(406, 275, 537), 0.5f);
  EXPECT_EQ(VantorPlugin::ClampNormByRange(100, 275, 537), 0.0f);
  EXPECT_EQ(VantorPlugin::ClampNormByRange(900, 275, 537), 1.0f);
  EXPECT_FLOAT_EQ(VantorPlugin::ApplyDefaultCalibration("leftIndex", 406), 0.5f);
  EXPECT_FLOAT_EQ(VantorPlugin::ApplyDefaultCalibration("rightThumb", 537), 1.0f);
  // A name that is no finger sensor passes through uncalibrated.
  EXPECT_FLOAT_EQ(VantorPlugin::ApplyDefaultCalibration("playerMulti_xRel", 406), 406.0f);
}

TEST_F(ControlInputs, TheLinkerOptionTakesAnAddressAndAPort) {
  struct Case {
    const char* text;
    const char* ip;  // null: refused
    int port;
  };
  // Of the names tried, localhost is taken and becomes the loopback address; IPv6 needs brackets,
  // which are removed. The port must be a whole number from 1 to 65535 with nothing after it.
  const Case cases[] = {
      {"127.0.0.1:20666", "127.0.0.1", 20666},
      {"localhost:5", "127.0.0.1", 5},
      {"[::1]:7000", "::1", 7000},
      {"10.1.2.3:65535", "10.1.2.3", 65535},
      {"127.0.0.1", nullptr, 0},
      {"127.0.0.1:0", nullptr, 0},
      {"127.0.0.1:70000", nullptr, 0},
      {"127.0.0.1:20x", nullptr, 0},
      {"linker.local:20666", nullptr, 0},
      {":20666", nullptr, 0},
      {"1.2.3:20666", nullptr, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto address = LinkerAddress::Parse(c.text, error);
    if (!c.ip) {
      EXPECT_FALSE(address) << c.text;
      EXPECT_FALSE(error.empty()) << c.text;
      // A refused text has no address to look into, so the checks below are skipped.
      continue;
    }
    ASSERT_TRUE(address) << c.text << ": " << error;
    EXPECT_EQ(address->ip, c.ip);
    EXPECT_EQ(address->port, c.port);
  }
}

}  // namespace
}  // namespace game::vantor
