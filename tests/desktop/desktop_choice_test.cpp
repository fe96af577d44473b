#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "desktop_session.h"
#include "runtime/full_window_drag.h"

namespace zorv::test {
namespace {

using runtime::ReadFullWindowDrag;
using runtime::WriteFullWindowDrag;
using Desktop = runtime::DragDesktop;

constexpr std::int32_t kUntouched = 42;

// A session bus that could start xfconfd but has not, and no MATE schema: a desktop with neither.
class NoDesktopSetting : public DesktopSession {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
    // Otherwise the checks that nothing got started could not fail.
    ASSERT_TRUE(BusCanActivate(kXfconfName)) << "the bus should know how to start xfconfd";
    ASSERT_FALSE(BusHasOwner(kXfconfName));
  }
};

TEST_F(NoDesktopSetting, ReadFailsAndStartsNoDaemon) {
  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kXfce;
  EXPECT_FALSE(ReadFullWindowDrag(value, answered));
  EXPECT_EQ(value, kUntouched);
  EXPECT_EQ(answered, Desktop::kNone);
  EXPECT_FALSE(BusHasOwner(kXfconfName));
}

// A write goes to the desktop that a read named; where none answered there is nowhere to go.
TEST_F(NoDesktopSetting, WriteFailsAndStartsNoDaemon) {
  EXPECT_FALSE(WriteFullWindowDrag(Desktop::kNone, false));
  EXPECT_FALSE(WriteFullWindowDrag(Desktop::kNone, true));
  EXPECT_FALSE(BusHasOwner(kXfconfName));
}

// A console session has no session bus at all.
TEST_F(NoDesktopSetting, NoSessionBusIsNoSetting) {
  g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kNone;
  EXPECT_FALSE(ReadFullWindowDrag(value, answered));
  EXPECT_EQ(value, kUntouched);
  EXPECT_FALSE(WriteFullWindowDrag(Desktop::kXfce, false));
}

// Both desktops' settings present, with opposite values, so that the answer shows who gave it.
class BothDesktops : public DesktopSession {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
    ASSERT_NO_FATAL_FAILURE(InstallSchema(kMarcoSchemaFile, kMarcoSchemaXml));
    ASSERT_NO_FATAL_FAILURE(SetReducedResources("true"));
    ASSERT_NO_FATAL_FAILURE(StartXfconfd());
  }
};

TEST_F(BothDesktops, RunningXfconfAnswersFirst) {
  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kNone;
  EXPECT_TRUE(ReadFullWindowDrag(value, answered));
  EXPECT_EQ(value, 1) << "box_move is unset, so xfconf says on; marco says off";
  ASSERT_EQ(answered, Desktop::kXfce);

  ASSERT_TRUE(WriteFullWindowDrag(answered, true));
  EXPECT_EQ(BoxMove(), "false");
  EXPECT_EQ(ReducedResources(), "true") << "the write went to both desktops";
}

// The guard reads and then writes; both must reach the same desktop, so a desktop that is there
// but fails is not passed over for the next.
TEST_F(BothDesktops, FailingXfconfIsNotPassedOver) {
  ASSERT_NO_FATAL_FAILURE(SetBoxMove("string", "false"));
  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kNone;
  EXPECT_FALSE(ReadFullWindowDrag(value, answered));
  EXPECT_EQ(value, kUntouched);
  EXPECT_EQ(answered, Desktop::kNone);
}

}  // namespace
}  // namespace zorv::test
