// The machine, the screen and the pointer, as game code reads them.
#include <gtest/gtest.h>

#include "InputTest.h"
#include "engine/input/Cursor.h"
#include "engine/input/Device.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/SystemInfo.h"

namespace engine {
namespace {

// The numbers have gaps, such as 2 to 7 and 8 to 11, so an enumerator that loses its explicit
// value would shift; the table catches that.
TEST(PlatformValues, AreTheReferenceEnginesNumbers) {
  struct Case {
    RuntimePlatform platform;
    int value;
  };
  for (const Case& c :
       {Case{RuntimePlatform::OSXEditor, 0}, Case{RuntimePlatform::OSXPlayer, 1},
        Case{RuntimePlatform::WindowsPlayer, 2}, Case{RuntimePlatform::WindowsEditor, 7},
        Case{RuntimePlatform::IPhonePlayer, 8}, Case{RuntimePlatform::Android, 11},
        Case{RuntimePlatform::LinuxPlayer, 13}, Case{RuntimePlatform::LinuxEditor, 16},
        Case{RuntimePlatform::WebGLPlayer, 17}}) {
    EXPECT_EQ(static_cast<int>(c.platform), c.value) << EnumName(c.platform);
  }
  EXPECT_EQ(static_cast<int>(DeviceType::Unknown), 0);
  EXPECT_EQ(static_cast<int>(DeviceType::Handheld), 1);
  EXPECT_EQ(static_cast<int>(DeviceType::Console), 2);
  EXPECT_EQ(static_cast<int>(DeviceType::Desktop), 3);
}

TEST(PlatformValues, WithoutARuntimeTheBuildsOwnAreReported) {
  // A plain TEST without the fixture, so no world exists. ASSERT stops here if one is still alive,
  // since the reads below would then describe that world instead of the fallback values.
  ASSERT_EQ(Runtime::instance(), nullptr);
  EXPECT_EQ(Device::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Desktop);
  EXPECT_FALSE(Device::isMobilePlatform());
  EXPECT_EQ(Screen::width(), 1024);
}

class Platform : public test::InputTest {};

TEST_F(Platform, ALinuxDesktopByDefault) {
  // Nothing has been set on the scripted device, so these are its defaults after one sample.
  Step();
  EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Desktop);
  EXPECT_EQ(Device::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Device::isMobilePlatform());
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_FALSE(Input::touchSupported());
}

TEST_F(Platform, TheBackendDecidesTheMachineFromTheNextFrameOn) {
  // Only device and platform are fed in; the three flags are expected results. In these rows
  // mobile and touch go with Handheld, the mouse goes with Desktop, and Console has none of them.
  // WebGL on a desktop is not mobile.
  struct Case {
    DeviceType device;
    RuntimePlatform platform;
    bool mobile;
    bool touch;
    bool mouse;
  };
  for (const Case& c :
       {Case{DeviceType::Handheld, RuntimePlatform::Android, true, true, false},
        Case{DeviceType::Handheld, RuntimePlatform::IPhonePlayer, true, true, false},
        Case{DeviceType::Desktop, RuntimePlatform::WebGLPlayer, false, false, true},
        Case{DeviceType::Console, RuntimePlatform::Switch, false, false, false},
        Case{DeviceType::Desktop, RuntimePlatform::WindowsPlayer, false, false, true}}) {
    SCOPED_TRACE(EnumName(c.platform));
    scripted.SetDeviceType(c.device);
    scripted.SetPlatform(c.platform);
    Step();
    EXPECT_EQ(SystemInfo::deviceType(), c.device);
    EXPECT_EQ(Device::deviceType(), c.device);
    EXPECT_EQ(Device::platform(), c.platform);
    EXPECT_EQ(Device::isMobilePlatform(), c.mobile);
    EXPECT_EQ(Input::touchSupported(), c.touch);
    EXPECT_EQ(Input::mousePresent(), c.mouse);
  }
  scripted.SetPlatform(RuntimePlatform::Android);
  // The expected value is the platform of the loop's last row, so reordering or adding rows has to
  // keep this line in step.
  EXPECT_EQ(Device::platform(), RuntimePlatform::WindowsPlayer) << "not before the next frame";
}

TEST_F(Platform, TheScreenFollowsTheBackend) {
  scripted.SetScreenSize(1920, 1080);
  scripted.SetDpi(144.0f);
  // 1024 is the default width, the same one reported without a runtime.
  EXPECT_EQ(Screen::width(), 1024) << "not before the next frame";
  Step();
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_EQ(Screen::dpi(), 144.0f);
}

TEST_F(Platform, AwakeCodeSeesTheScreenOfABackendAttachedBeforeTheFirstFrame) {
  ScriptedInput phone;
  phone.SetScreenSize(720, 1280);
  phone.SetDeviceType(DeviceType::Handheld);
  phone.SetPlatform(RuntimePlatform::Android);
  phone.PressKey(KeyCode::Escape);
  // Attaching copies the screen and machine values at once, before any Step, so setup code can lay
  // itself out for the right device. Keys are left for the first sample, which lets the press
  // still read as newly down there.
  input().SetBackend(&phone);
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Handheld);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "keys wait for the first frame";
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // phone is a local, so the system is pointed back at the fixture's device before phone goes out
  // of scope.
  input().SetBackend(&scripted);
}

TEST_F(Platform, TheGameHidesThePointerAndSamplingKeepsItHidden) {
  EXPECT_TRUE(Cursor::visible());
  Cursor::set_visible(false);
  EXPECT_FALSE(Cursor::visible());
  // The wish travels from Input's side to the device, the opposite way to sampled values, and does
  // not wait for a Step.
  EXPECT_FALSE(scripted.cursorVisible()) << "the backend applies it at once";
  Step(2);
  EXPECT_FALSE(Cursor::visible()) << "sampling must not undo the game's wish";
  // The sampled state has to carry the game's wish as well, since that is what a recording of the
  // state would show.
  EXPECT_FALSE(input().current().cursorVisible);

  ScriptedInput other;
  // other starts with its pointer visible by default, so a hidden one here means that SetBackend
  // passed the wish on.
  input().SetBackend(&other);
  EXPECT_FALSE(other.cursorVisible()) << "a new backend learns the wish";
  Cursor::set_visible(true);
  EXPECT_TRUE(other.cursorVisible());
  // Detaches the local device before it is destroyed.
  input().SetBackend(&scripted);
}

TEST_F(Platform, TheGameAsksForTypedTextAndANewBackendLearnsTheWish) {
  // Text input starts off, while the pointer starts visible, so the two wishes are tested from
  // opposite defaults.
  EXPECT_FALSE(Input::textInputActive());
  EXPECT_FALSE(scripted.textInputActive());
  Input::set_textInputActive(true);
  EXPECT_TRUE(scripted.textInputActive()) << "the backend applies it at once";
  Step();
  EXPECT_TRUE(Input::textInputActive()) << "sampling must not undo the game's wish";

  ScriptedInput other;
  input().SetBackend(&other);
  EXPECT_TRUE(other.textInputActive());
  // The change reaches the device attached now; scripted is no longer the one being told.
  Input::set_textInputActive(false);
  EXPECT_FALSE(other.textInputActive());
  input().SetBackend(&scripted);
}

TEST_F(Platform, WithoutABackendNothingIsEverHeld) {
  // Null is a valid backend: Step still runs, and every key reads as not held.
  input().SetBackend(nullptr);
  scripted.PressKey(KeyCode::A);
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  // Zero also shows that attaching in SetUp did not count as a sampled frame, and that a detached
  // device is no longer polled.
  EXPECT_EQ(scripted.framesSampled(), 0);
}

}  // namespace
}  // namespace engine
