// The program body's steps in their order, as the services they reach see them: a drag setting
// that records each call together with what the settings file and its manager hold at that
// moment, the real settings file in a scratch configuration directory, and the window on a
// toolkit without a screen. The body runs as the program runs it, between the runtime's start-up
// and its halt, in a process of its own.
#include "app/program_body.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_modules.h"
#include "app/program_objects.h"
#include "runtime/process.h"
#include "runtime/profile_strings.h"
#include "support/fake_toolkit.h"
#include "support/scratch_tree.h"

namespace zorv::app {
namespace {

// Where the child writes what it saw, one step a line, once the process has ended.
constexpr char kJournalVariable[] = "ZORV_BODY_JOURNAL";

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// What the settings file's manager and the file hold right now.
std::string SettingsState() {
  std::string state = AppIniFile->SECTORS ? "settings loaded" : "settings not loaded";
  const bool written = std::filesystem::exists(runtime::ProfilePath("ZORV.INI"));
  return state + (written ? ", file written" : ", no file");
}

bool RecordRead(std::int32_t& value, runtime::DragDesktop& answered) {
  Journal().push_back("read (" + SettingsState() + ")");
  value = 1;
  answered = runtime::DragDesktop::kXfce;
  return true;
}

bool RecordWrite(runtime::DragDesktop, bool on) {
  Journal().push_back(std::string(on ? "on" : "off") + " (" + SettingsState() + ")");
  return true;
}

constexpr DragSetting kRecordingSetting{&RecordRead, &RecordWrite};

void WriteJournal() {
  std::ofstream out(std::getenv(kJournalVariable));
  for (const std::string& step : Journal()) out << step << "\n";
}

bool ErrorManagerIsSetUp() {
  const runtime::Lock::Held held(*AppErrors->CRITSECT);
  return AppErrors->ERRORS != nullptr;
}

// Holds the settings file's manager back at its set-up while it looks whether the error
// manager was set up before: the order of the two set-ups shows nowhere else.
void BodyWithItsSetupOrderWatched() {
  std::promise<void> holding;
  std::thread gate([&holding] {
    AppIniFile->CRITSECT->Enter();
    holding.set_value();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ErrorManagerIsSetUp() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Journal().push_back(ErrorManagerIsSetUp() ? "errors set up while the settings wait"
                                              : "settings set up before the errors");
    AppIniFile->CRITSECT->Leave();
  });
  holding.get_future().wait();
  ProgramBody(kRecordingSetting);
  gate.join();
  Journal().push_back("body returned (" + SettingsState() + ")");
}

[[noreturn]] void RunTheProgram() {
  // Runs after the halt's exit procedures and clean-up pass, so that a step they take shows;
  // the journal is made first so that it is destroyed only after it has been written.
  Journal();
  std::atexit(&WriteJournal);
  static test::FakeToolkit toolkit;
  toolkit.script.push_back([] { Journal().push_back("window open"); });
  static runtime::ProgramDescriptor descriptor;
  descriptor.modules = ProgramModules();
  descriptor.toolkit = &toolkit;
  if (runtime::RuntimeStartup(0, descriptor, 0) == 0) runtime::HaltProgram(1);
  runtime::RunProgramBody(&BodyWithItsSetupOrderWatched);
  runtime::FinishMainThread();
  runtime::HaltProgram(0);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets XDG_CONFIG_HOME and the journal's variable for the test's span, and puts back what was
// there before.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramBodyDeathTest, SetsUpGuardsRunsTheWindowRestoresAndWritesInThisOrder) {
  // A process of its own, started afresh: the configuration directory is read once per process.
  // That process runs this test again up to the death test; it finds its parent's scratch
  // directory in the environment and makes none of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool child = std::getenv(kJournalVariable) != nullptr;
  std::optional<test::ScratchTree> scratch;
  std::optional<ScopedVariable> config, journalVariable;
  if (!child) {
    scratch.emplace();
    config.emplace("XDG_CONFIG_HOME", *scratch / "config");
    journalVariable.emplace(kJournalVariable, *scratch / "journal");
  }

  EXPECT_EXIT(RunTheProgram(), ::testing::ExitedWithCode(0), "");

  const std::vector<std::string> expected{
      "errors set up while the settings wait", "read (settings loaded, no file)",
      "off (settings loaded, no file)",        "window open",
      "on (settings loaded, no file)",         "body returned (settings not loaded, file written)",
  };
  EXPECT_EQ(ReadLines(*scratch / "journal"), expected);
  std::ifstream file(*scratch / "config/ZORV.INI");
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(), "[__Dont_Touch_Me__]\nSectors=0\n");
}

}  // namespace
}  // namespace zorv::app
