// What the desktop tests share: the private session that with-session-bus gives each test
// process, the real command-line clients of the settings services, and bounded waiting.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zorv::test {

inline constexpr char kXfconfName[] = "org.xfce.Xfconf";

// The part of MATE's window manager schema that the full-window-drag setting lives in.
inline constexpr char kMarcoSchemaFile[] = "org.mate.Marco.gschema.xml";
inline constexpr char kMarcoSchemaXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<schemalist>
  <schema id="org.mate.Marco.general" path="/org/mate/marco/general/">
    <key name="reduced-resources" type="b">
      <default>false</default>
    </key>
  </schema>
</schemalist>
)";

struct CommandResult {
  bool ran = false;  // false when the program could not be started at all
  int exit_code = -1;
  std::string out;  // standard output, without trailing white space
  std::string err;
};

// Runs a program found on PATH and waits for it.
CommandResult RunCommand(const std::vector<std::string>& argv);

// Polls `done` until it holds or `limit` has passed; true when it held. For waiting on other
// processes without asserting how long they take.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& text);

// The scratch directory of this test process's private session, or an empty string when the test
// was started without with-session-bus.
std::string SessionScratch();

bool BusHasOwner(const char* name);
bool BusCanActivate(const char* name);

// The base of every desktop test: it refuses to run outside a private session, and hides the
// machine's installed GSettings schemas, so that what the desktop's provider finds is what the
// test put there.
class DesktopSession : public ::testing::Test {
 protected:
  void SetUp() override;

  // Brings the real xfconf daemon up on the private bus, the way a desktop session does: by
  // asking the bus to activate it.
  void StartXfconfd();
  // Ends the running xfconf daemon as a session's end would (SIGTERM, so that it saves first) and
  // waits until it has left the bus.
  void StopXfconfd();

  // xfwm4's box_move as xfconf's own client reads it; empty when the property is not set.
  static std::string BoxMove();
  // Sets box_move through xfconf's own client, as a value of the given xfconf type.
  static void SetBoxMove(const std::string& type, const std::string& value);

  // marco's reduced-resources as the GSettings command-line client reads it from the profile.
  static std::string ReducedResources();
  static void SetReducedResources(const std::string& value);

  // Installs a schema file of the given text in the schema directory that GSettings will read,
  // compiled by the real compiler, and selects the keyfile backend under XDG_CONFIG_HOME.
  void InstallSchema(const std::string& file_name, const std::string& xml);

  std::string scratch_;
  std::string schema_dir_;
};

}  // namespace zorv::test
