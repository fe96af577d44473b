/*
 * Gives the desktop tests their private environment and their outside view of the settings. SetUp
 * points GSettings at scratch directories through environment variables, which the programs
 * started by RunCommand inherit, so that this process and the command-line clients look at the
 * same profile. Questions about the xfconf daemon go through CallBus to the bus daemon itself,
 * which answers without starting xfconfd. The helpers report trouble as gtest failures, and a
 * fatal one leaves only the helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
 */
#include "desktop_session.h"

#include <gio/gio.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime/glib_ptr.h"

namespace zorv::test {
namespace {

// Null becomes an empty string, and "true\n" becomes "true", so callers can compare output
// exactly.
std::string TrimmedEnd(const gchar* text) {
  std::string result = text ? text : "";
  while (!result.empty() && g_ascii_isspace(result.back())) {
    result.pop_back();
  }
  return result;
}

// A call on the bus daemon itself, on this process's shared connection to the private bus.
runtime::GVariantPtr CallBus(const char* method, GVariant* parameters,
                             const GVariantType* reply_type) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) {
    // No bus gives a null reply without a test failure, whereas an error reply from the bus is
    // recorded below. Callers check for null in both cases.
    return nullptr;
  }
  GError* raw_error = nullptr;
  runtime::GVariantPtr reply(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      parameters, reply_type, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw_error));
  const runtime::GErrorPtr error(raw_error);
  // g_bus_get_sync handed out a reference to the shared connection; this gives back that reference
  // only.
  g_object_unref(bus);
  if (error) {
    ADD_FAILURE() << method << ": " << error->message;
  }
  return reply;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv) {
  std::vector<gchar*> args;
  for (const std::string& arg : argv) {
    // The array borrows the strings of argv, which outlive the synchronous call, and GLib wants it
    // to end with a null pointer.
    args.push_back(const_cast<gchar*>(arg.c_str()));
  }
  args.push_back(nullptr);
  gchar* raw_out = nullptr;
  gchar* raw_err = nullptr;
  gint wait_status = 0;
  CommandResult result;
  // The null environment lets the child inherit this process's variables, among them those that
  // SetUp sets.
  result.ran = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                            &raw_out, &raw_err, &wait_status, nullptr);
  const runtime::GChars out(raw_out);
  const runtime::GChars err(raw_err);
  // A program that was killed by a signal has no exit status, so exit_code keeps its -1, as it
  // does when nothing could be started.
  if (result.ran && WIFEXITED(wait_status)) {
    result.exit_code = WEXITSTATUS(wait_status);
  }
  result.out = TrimmedEnd(out.get());
  result.err = TrimmedEnd(err.get());
  return result;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so it gets at least one try, and one more after the
  // last sleep. The limit does not interrupt a call of done that blocks.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string ReadWholeFile(const std::string& path) {
  // A file that cannot be opened reads as empty text, which lets callers poll for a file that does
  // not exist yet.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

std::string SessionScratch() {
  const gchar* scratch = g_getenv("ZORV_DESKTOP_SCRATCH");
  return scratch ? scratch : "";
}

bool BusHasOwner(const char* name) {
  const runtime::GVariantPtr reply =
      CallBus("NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"));
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply.get(), "(b)", &owned);
  }
  return owned;
}

bool BusCanActivate(const char* name) {
  const runtime::GVariantPtr reply =
      CallBus("ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"));
  if (!reply) {
    return false;
  }
  const runtime::GVariantPtr names(g_variant_get_child_value(reply.get(), 0));
  // Only the array is newly allocated; the strings in it belong to names. Hence g_free rather than
  // g_strfreev, and names has to live until the search is done.
  const gchar** list = g_variant_get_strv(names.get(), nullptr);
  const bool found = g_strv_contains(list, name);
  g_free(list);
  return found;
}

void DesktopSession::SetUp() {
  scratch_ = SessionScratch();
  ASSERT_FALSE(scratch_.empty())
      << "run through with-session-bus, which gives the test a private bus and profile";
  // With start position 0, rfind can match only at the beginning, so this is a prefix test:
  // scratch "/tmp/s" and config "/tmp/s/config" give 0.
  ASSERT_EQ(std::string(g_get_user_config_dir()).rfind(scratch_, 0), 0u)
      << "XDG_CONFIG_HOME must lie in the private session's scratch directory";

  schema_dir_ = scratch_ + "/schemas";
  const std::string no_data = scratch_ + "/no-system-data";
  ASSERT_EQ(g_mkdir_with_parents(schema_dir_.c_str(), 0700), 0);
  ASSERT_EQ(g_mkdir_with_parents(no_data.c_str(), 0700), 0);
  // These must be in place before this process first touches GSettings, which reads them once.
  g_setenv("GSETTINGS_SCHEMA_DIR", schema_dir_.c_str(), TRUE);
  // The directory is empty, which hides the schemas installed on the machine.
  g_setenv("XDG_DATA_DIRS", no_data.c_str(), TRUE);
  g_setenv("GSETTINGS_BACKEND", "keyfile", TRUE);
  ASSERT_FALSE(g_file_test((schema_dir_ + "/gschemas.compiled").c_str(), G_FILE_TEST_EXISTS))
      << "every test runs in a process and a session of its own";
}

void DesktopSession::StartXfconfd() {
  ASSERT_FALSE(BusHasOwner(kXfconfName)) << "every test starts on a bus of its own";
  // The bus answers after the service has taken its name, so the ownership check below needs no
  // polling.
  const runtime::GVariantPtr reply =
      CallBus("StartServiceByName", g_variant_new("(su)", kXfconfName, 0u), G_VARIANT_TYPE("(u)"));
  ASSERT_TRUE(reply) << "the bus could not activate xfconfd (package xfconf)";
  ASSERT_TRUE(BusHasOwner(kXfconfName));
}

void DesktopSession::StopXfconfd() {
  const runtime::GVariantPtr reply = CallBus(
      "GetConnectionUnixProcessID", g_variant_new("(s)", kXfconfName), G_VARIANT_TYPE("(u)"));
  ASSERT_TRUE(reply) << "xfconfd is not running";
  guint32 pid = 0;
  g_variant_get(reply.get(), "(u)", &pid);
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
  // The signal only asks the daemon to end; a test that went on at once could still find the old
  // one on the bus.
  ASSERT_TRUE(WaitUntil([] { return !BusHasOwner(kXfconfName); }));
}

std::string DesktopSession::BoxMove() {
  const CommandResult read = RunCommand({"xfconf-query", "-c", "xfwm4", "-p", "/general/box_move"});
  EXPECT_TRUE(read.ran) << "xfconf-query is missing (package xfconf)";
  // The client fails for a property that is not set, and that failure is turned into the empty
  // string.
  return read.exit_code == 0 ? read.out : std::string();
}

void DesktopSession::SetBoxMove(const std::string& type, const std::string& value) {
  // The -n option creates the property if it is missing, and creating it needs the type given by
  // -t.
  const CommandResult set = RunCommand(
      {"xfconf-query", "-c", "xfwm4", "-p", "/general/box_move", "-n", "-t", type, "-s", value});
  ASSERT_EQ(set.exit_code, 0) << set.err;
}

std::string DesktopSession::ReducedResources() {
  const CommandResult read =
      RunCommand({"gsettings", "get", "org.mate.Marco.general", "reduced-resources"});
  EXPECT_EQ(read.exit_code, 0) << read.err;
  return read.out;
}

void DesktopSession::SetReducedResources(const std::string& value) {
  const CommandResult set =
      RunCommand({"gsettings", "set", "org.mate.Marco.general", "reduced-resources", value});
  ASSERT_EQ(set.exit_code, 0) << set.err;
}

void DesktopSession::InstallSchema(const std::string& file_name, const std::string& xml) {
  ASSERT_NO_FATAL_FAILURE(WriteWholeFile(schema_dir_ + "/" + file_name, xml));
  // With --strict a faulty schema makes the compiler fail, instead of being skipped and looking
  // like an absent one later. This has to happen before the process first uses GSettings, which
  // would not notice the new file.
  const CommandResult compiled = RunCommand({"glib-compile-schemas", "--strict", schema_dir_});
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
}

}  // namespace zorv::test
