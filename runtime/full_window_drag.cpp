#include "runtime/full_window_drag.h"

#include <gio/gio.h>

#include <string_view>

#include "runtime/glib_ptr.h"

namespace zorv::runtime {
namespace {

// What one desktop made of a request. A desktop that is present but fails is not passed over
// for the next one: the guard must read and write the same desktop's setting.
enum class Outcome {
  kDone,
  kFailed,
  kAbsent,
};

// --- Xfce: the window manager's box_move in xfconf, full-window drag being box_move off. ---

constexpr char kXfconfName[] = "org.xfce.Xfconf";
constexpr char kXfconfPath[] = "/org/xfce/Xfconf";
constexpr char kXfconfInterface[] = "org.xfce.Xfconf";
constexpr char kXfwmChannel[] = "xfwm4";
constexpr char kBoxMove[] = "/general/box_move";
constexpr std::string_view kPropertyNotFound = "org.xfce.Xfconf.Error.PropertyNotFound";

// A connection of its own, not the process's shared one: the shared connection ends the whole
// process when the bus goes away, and the setting is not worth the program.
OwnConnectionPtr ConnectSessionBus() {
  GChars address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!address) {
    return nullptr;
  }
  const auto flags =
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  return OwnConnectionPtr(
      g_dbus_connection_new_for_address_sync(address.get(), flags, nullptr, nullptr, nullptr));
}

struct XfconfReply {
  Outcome outcome = Outcome::kAbsent;
  GVariantPtr body;  // set when the daemon answered with a reply
  GErrorPtr error;   // set when the call failed, by the daemon or by the bus
};

// Whether the bus may start the daemon for a call. A read must find it running: with auto-start,
// the bus would bring up Xfce's settings daemon on any desktop at all only because this program
// asked. A write may start it: writes go only to the desktop whose daemon answered the read, so
// the session is Xfce's, and when that daemon has ended since, the bus starts it again and the
// restore still arrives.
enum class Start { kNever, kOnDemand };

XfconfReply CallXfconf(const char* method, GVariant* parameters, const GVariantType* replyType,
                       Start start) {
  XfconfReply reply;
  g_variant_ref_sink(parameters);
  const GVariantPtr ownedParameters(parameters);
  const OwnConnectionPtr connection = ConnectSessionBus();
  if (!connection) {
    return reply;
  }
  GError* rawError = nullptr;
  reply.body.reset(g_dbus_connection_call_sync(
      connection.get(), kXfconfName, kXfconfPath, kXfconfInterface, method, parameters, replyType,
      start == Start::kNever ? G_DBUS_CALL_FLAGS_NO_AUTO_START : G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, &rawError));
  reply.error.reset(rawError);
  if (reply.body) {
    reply.outcome = Outcome::kDone;
  } else if (g_error_matches(reply.error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
             g_error_matches(reply.error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN)) {
    reply.outcome = Outcome::kAbsent;
  } else {
    reply.outcome = Outcome::kFailed;
  }
  return reply;
}

bool IsRemoteError(const GError* error, std::string_view name) {
  const GChars remote(g_dbus_error_get_remote_error(error));
  return remote && name == remote.get();
}

Outcome ReadXfce(std::int32_t& value) {
  const XfconfReply reply = CallXfconf("GetProperty", g_variant_new("(ss)", kXfwmChannel, kBoxMove),
                                       G_VARIANT_TYPE("(v)"), Start::kNever);
  if (reply.outcome == Outcome::kFailed && IsRemoteError(reply.error.get(), kPropertyNotFound)) {
    // Never set means xfwm4's default, box_move off.
    value = 1;
    return Outcome::kDone;
  }
  if (reply.outcome != Outcome::kDone) {
    return reply.outcome;
  }
  GVariant* rawBoxMove = nullptr;
  g_variant_get(reply.body.get(), "(v)", &rawBoxMove);
  const GVariantPtr boxMove(rawBoxMove);
  // xfconf stores whatever type a client sends; anything but a boolean is not a setting we can
  // say on or off about.
  if (!g_variant_is_of_type(boxMove.get(), G_VARIANT_TYPE_BOOLEAN)) {
    return Outcome::kFailed;
  }
  value = g_variant_get_boolean(boxMove.get()) ? 0 : 1;
  return Outcome::kDone;
}

// xfconfd keeps the value in the user's xfconf profile and signals PropertyChanged to every
// program on the bus, the window manager among them.
Outcome WriteXfce(bool on) {
  return CallXfconf("SetProperty",
                    g_variant_new("(ssv)", kXfwmChannel, kBoxMove, g_variant_new_boolean(!on)),
                    G_VARIANT_TYPE_UNIT, Start::kOnDemand)
      .outcome;
}

// --- MATE: the window manager's reduced-resources, full-window drag being it off. ---

constexpr char kMarcoSchema[] = "org.mate.Marco.general";
constexpr char kReducedResources[] = "reduced-resources";

// Looked up rather than opened by name, because GSettings aborts the process when asked for a
// schema that is not installed, which is the normal case away from MATE. A schema that lacks the
// key as a boolean would abort the same way on reading it.
GRef<GSettings> OpenMarcoSettings(Outcome& outcome) {
  outcome = Outcome::kAbsent;
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) {
    return {};
  }
  const GSettingsSchemaPtr schema(g_settings_schema_source_lookup(source, kMarcoSchema, TRUE));
  if (!schema) {
    return {};
  }
  outcome = Outcome::kFailed;
  if (!g_settings_schema_has_key(schema.get(), kReducedResources)) {
    return {};
  }
  const GSettingsSchemaKeyPtr key(g_settings_schema_get_key(schema.get(), kReducedResources));
  if (!g_variant_type_equal(g_settings_schema_key_get_value_type(key.get()),
                            G_VARIANT_TYPE_BOOLEAN)) {
    return {};
  }
  outcome = Outcome::kDone;
  return GRef<GSettings>::Adopt(g_settings_new_full(schema.get(), nullptr, nullptr));
}

Outcome ReadMate(std::int32_t& value) {
  Outcome outcome = Outcome::kAbsent;
  const GRef<GSettings> settings = OpenMarcoSettings(outcome);
  if (settings) {
    value = g_settings_get_boolean(settings.get(), kReducedResources) ? 0 : 1;
  }
  return outcome;
}

// The settings backend stores the value in the user's profile and tells every program that
// watches the key, the window manager among them.
Outcome WriteMate(bool on) {
  Outcome outcome = Outcome::kAbsent;
  const GRef<GSettings> settings = OpenMarcoSettings(outcome);
  if (!settings) {
    return outcome;
  }
  if (!g_settings_set_boolean(settings.get(), kReducedResources, !on)) {
    return Outcome::kFailed;
  }
  // Backends may write later; the switch back on can be among the last things the process does.
  g_settings_sync();
  return Outcome::kDone;
}

struct Desktop {
  DragDesktop name;
  Outcome (*read)(std::int32_t& value);
  Outcome (*write)(bool on);
};

// A running settings daemon says more about the session than an installed schema does, so
// xfconf is asked first.
constexpr Desktop kDesktops[] = {
    {DragDesktop::kXfce, ReadXfce, WriteXfce},
    {DragDesktop::kMate, ReadMate, WriteMate},
};

}  // namespace

bool ReadFullWindowDrag(std::int32_t& value, DragDesktop& answered) {
  answered = DragDesktop::kNone;
  for (const Desktop& desktop : kDesktops) {
    const Outcome outcome = desktop.read(value);
    if (outcome != Outcome::kAbsent) {
      if (outcome == Outcome::kDone) answered = desktop.name;
      return outcome == Outcome::kDone;
    }
  }
  return false;
}

bool WriteFullWindowDrag(DragDesktop to, bool on) {
  for (const Desktop& desktop : kDesktops) {
    if (desktop.name == to) return desktop.write(on) == Outcome::kDone;
  }
  return false;
}

}  // namespace zorv::runtime
