#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "desktop_session.h"
#include "runtime/full_window_drag.h"

namespace zorv::test {
namespace {

using runtime::ReadFullWindowDrag;
using runtime::WriteFullWindowDrag;
using Desktop = runtime::DragDesktop;

// Neither on nor off, so that a read which wrote anything shows.
constexpr std::int32_t kUntouched = 42;

class XfconfDrag : public DesktopSession {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
    ASSERT_NO_FATAL_FAILURE(StartXfconfd());
  }
};

struct ReadCase {
  const char* name;
  const char* type;  // xfconf type of box_move; nullptr leaves it unset
  const char* value;
  bool read;
  std::int32_t expected;
};

class XfconfRead : public XfconfDrag, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(XfconfRead, FullDragIsBoxMoveOff) {
  const ReadCase& row = GetParam();
  if (row.type) {
    ASSERT_NO_FATAL_FAILURE(SetBoxMove(row.type, row.value));
  }
  const std::string before = BoxMove();

  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kMate;
  EXPECT_EQ(ReadFullWindowDrag(value, answered), row.read);
  EXPECT_EQ(value, row.expected);
  EXPECT_EQ(answered, row.read ? Desktop::kXfce : Desktop::kNone);
  EXPECT_EQ(BoxMove(), before) << "reading changed the setting";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XfconfRead,
    ::testing::Values(
        // xfwm4 treats a box_move that was never set as off.
        ReadCase{"NeverSet", nullptr, nullptr, true, 1},
        ReadCase{"BoxMoveOn", "bool", "true", true, 0},
        ReadCase{"BoxMoveOff", "bool", "false", true, 1},
        // xfconf keeps any type a client sends; a text is not an on or off to act on.
        ReadCase{"NotABoolean", "string", "false", false, kUntouched}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(XfconfDrag, WriteIsSeenByOtherClients) {
  ASSERT_EQ(BoxMove(), "");

  ASSERT_TRUE(WriteFullWindowDrag(Desktop::kXfce, false));
  EXPECT_EQ(BoxMove(), "true");
  ASSERT_TRUE(WriteFullWindowDrag(Desktop::kXfce, true));
  EXPECT_EQ(BoxMove(), "false");

  // What was written is a boolean, not merely something that prints as one.
  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kNone;
  EXPECT_TRUE(ReadFullWindowDrag(value, answered));
  EXPECT_EQ(value, 1);
}

// box_move as xfconfd saved it in the user's profile; empty while it is not saved as a boolean.
std::string StoredBoxMove(const std::string& file) {
  const std::string text = ReadWholeFile(file);
  const std::size_t name = text.find(R"(name="box_move")");
  if (name == std::string::npos) {
    return "";
  }
  const std::size_t open = text.rfind('<', name);
  const std::size_t close = text.find('>', name);
  if (open == std::string::npos || close == std::string::npos) {
    return "";
  }
  const std::string element = text.substr(open, close - open);
  if (element.find(R"(type="bool")") == std::string::npos) {
    return "";
  }
  for (const char* value : {"true", "false"}) {
    if (element.find(std::string("value=\"") + value + "\"") != std::string::npos) {
      return value;
    }
  }
  return "";
}

TEST_F(XfconfDrag, WriteIsStoredInTheProfile) {
  const std::string file =
      std::string(g_get_user_config_dir()) + "/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml";
  ASSERT_TRUE(WriteFullWindowDrag(Desktop::kXfce, false));
  // xfconfd saves a little after the change; how long it waits is its own business.
  EXPECT_TRUE(WaitUntil([&] { return StoredBoxMove(file) == "true"; })) << ReadWholeFile(file);
}

// The desktop's session may restart its settings daemon while the program runs. The read finds
// the daemon gone and starts nothing; the restore, going to the desktop that answered the read
// at start-up, brings the daemon back and reaches it.
TEST_F(XfconfDrag, WriteReachesADaemonThatWasRestartedButAReadStartsNone) {
  const std::string file =
      std::string(g_get_user_config_dir()) + "/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml";
  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kNone;
  ASSERT_TRUE(ReadFullWindowDrag(value, answered));
  ASSERT_EQ(answered, Desktop::kXfce);
  ASSERT_TRUE(WriteFullWindowDrag(answered, false));
  // Saved, so that the daemon started again cannot give the restore's value from its profile.
  ASSERT_TRUE(WaitUntil([&] { return StoredBoxMove(file) == "true"; })) << ReadWholeFile(file);
  ASSERT_NO_FATAL_FAILURE(StopXfconfd());

  Desktop again = Desktop::kMate;
  value = kUntouched;
  EXPECT_FALSE(ReadFullWindowDrag(value, again));
  EXPECT_EQ(again, Desktop::kNone);
  EXPECT_FALSE(BusHasOwner(kXfconfName)) << "a read started the daemon";

  EXPECT_TRUE(WriteFullWindowDrag(answered, true));
  EXPECT_TRUE(BusHasOwner(kXfconfName));
  EXPECT_EQ(BoxMove(), "false");
}

struct Announcement {
  std::string channel;
  std::string property;
  std::optional<bool> value;
};

void OnPropertyChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer data) {
  auto* seen = static_cast<Announcement*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
    return;
  }
  const gchar* channel = nullptr;
  const gchar* property = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &channel, &property, &value);
  seen->channel = channel;
  seen->property = property;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
    seen->value = g_variant_get_boolean(value);
  }
  g_variant_unref(value);
}

TEST_F(XfconfDrag, WriteIsAnnouncedToOtherPrograms) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  Announcement seen;
  const guint subscription = g_dbus_connection_signal_subscribe(
      bus, nullptr, "org.xfce.Xfconf", "PropertyChanged", "/org/xfce/Xfconf", nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, OnPropertyChanged, &seen, nullptr);
  // A round trip on the same connection makes sure the bus has the match rule before the write.
  ASSERT_TRUE(BusHasOwner(kXfconfName));

  ASSERT_TRUE(WriteFullWindowDrag(Desktop::kXfce, false));
  WaitUntil([&] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return seen.value.has_value();
  });
  g_dbus_connection_signal_unsubscribe(bus, subscription);
  g_object_unref(bus);

  EXPECT_EQ(seen.channel, "xfwm4");
  EXPECT_EQ(seen.property, "/general/box_move");
  EXPECT_EQ(seen.value, std::optional<bool>(true));
}

}  // namespace
}  // namespace zorv::test
