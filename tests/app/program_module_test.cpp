/*
 * Checks the table of startup modules, the start values of the per-thread objects, and the guard
 * that turns full window dragging off and later back on. The guard tests swap the real desktop for
 * a pair of functions held in a DragSetting, whose static state plays the setting and logs the
 * writes. SwitchFullDragOff has to run before SwitchFullDragBack, since the two halves share what
 * the first one read through SavedFullDrag. The last test ends its process, so it runs as a death
 * test in a child.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/full_drag_guard.h"
#include "app/main/window_module.h"
#include "app/program_modules.h"
#include "app/program_objects.h"
#include "app/thread_objects.h"

namespace zorv::app {
namespace {

TEST(ProgramModules, TheProgramModuleThenTheWindowModuleBothAtLevelFive) {
  const auto modules = ProgramModules();
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[0].level, 5);
  EXPECT_EQ(modules[0].init, &ConstructProgramObjects);
  EXPECT_EQ(modules[0].cleanup, &DestroyProgramObjects);
  EXPECT_EQ(modules[0].threadInit, &ConstructThreadObjects);
  EXPECT_EQ(modules[0].threadCleanup, &DestroyThreadObjects);
  EXPECT_EQ(modules[1].level, 5);
  EXPECT_EQ(modules[1].init, &LinkWindowControlKinds);
  // The window module fills in init alone, so code that walks the table has to expect null hooks.
  EXPECT_EQ(modules[1].cleanup, nullptr);
  EXPECT_EQ(modules[1].threadInit, nullptr);
  EXPECT_EQ(modules[1].threadCleanup, nullptr);
}

TEST(ThreadObjects, StartValuesAndWhatTheCleanupLeaves) {
  ConstructThreadObjects();
  EXPECT_EQ(runtime::ThreadCopyOf(AppRequest), 0);
  EXPECT_EQ(runtime::ThreadCopyOf(AppResponse), 0);
  EXPECT_EQ(runtime::ThreadCopyOf(AppVcrRequest), 0);
  auto& status = runtime::ThreadCopyOf(AppErrorStatus);
  ASSERT_NE(status.V.ERRORBUFFER.MESSAGE, nullptr);
  EXPECT_EQ(status.V.SAVEFILEERRORCODE.view(), "0");
  // 2 differs from the start value 0, so the last check can tell a response that the cleanup left
  // alone from one it reset.
  runtime::ThreadCopyOf(AppResponse) = 2;
  DestroyThreadObjects();
  EXPECT_EQ(status.V.ERRORBUFFER.MESSAGE, nullptr);
  EXPECT_EQ(status.V.ERRORBUFFER.TITLE, nullptr);
  EXPECT_EQ(runtime::ThreadCopyOf(AppResponse), 2);
}

// A desktop whose setting reads as a test says and that records every write.
struct FakeDesktop {
  static inline bool readWorks = true;
  static inline std::int32_t value = 0;
  static inline std::string writes;
  static bool Read(std::int32_t& out, runtime::DragDesktop& answered) {
    answered = runtime::DragDesktop::kNone;
    if (readWorks) {
      // A failed read leaves out as it was and names no desktop.
      out = value;
      answered = runtime::DragDesktop::kMate;
    }
    return readWorks;
  }
  // Every write names the desktop that the read answered from.
  static bool Write(runtime::DragDesktop desktop, bool on) {
    writes += on ? "on" : "off";
    writes += desktop == runtime::DragDesktop::kMate ? " " : "(elsewhere) ";
    value = on;
    return true;
  }
};

TEST(FullDragGuard, SwitchesOffAndBackOnlyWhenTheReadGaveExactlyOne) {
  const DragSetting desktop{&FakeDesktop::Read, &FakeDesktop::Write};
  const struct {
    bool readWorks;
    std::int32_t value;
    const char* before;
    const char* after;
  } cases[] = {
      {.readWorks = true, .value = 1, .before = "off ", .after = "off on "},
      {.readWorks = true, .value = 0, .before = "", .after = ""},
      {.readWorks = true, .value = 2, .before = "", .after = ""},
      {.readWorks = true, .value = -1, .before = "", .after = ""},
      {.readWorks = false, .value = 1, .before = "", .after = ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + (c.readWorks ? "" : " (read fails)"));
    // SavedFullDrag outlives each row. Without this reset the failing read, which expects 0, would
    // see the -1 saved by the row before it.
    SavedFullDrag = 0;
    FakeDesktop::readWorks = c.readWorks;
    FakeDesktop::value = c.value;
    FakeDesktop::writes.clear();
    SwitchFullDragOff(desktop);
    EXPECT_EQ(FakeDesktop::writes, c.before);
    // Any value that was read is saved, even 2 or -1, but only a saved 1 leads to writes.
    EXPECT_EQ(SavedFullDrag, c.readWorks ? c.value : 0);
    // The user changes the setting meanwhile: the second half neither reads nor minds it.
    FakeDesktop::value = 7;
    SwitchFullDragBack(desktop);
    // The log is not cleared between the halves, so after holds both writes: "off " and then "on
    // ".
    EXPECT_EQ(FakeDesktop::writes, c.after);
  }
}

// Records into the child's standard error, where the death test reads it.
bool EchoWrite(runtime::DragDesktop, bool on) {
  std::fputs(on ? "on " : "off ", stderr);
  return true;
}

[[noreturn]] void HaltWhileGuarded() {
  static const DragSetting echoing{&FakeDesktop::Read, &EchoWrite};
  // This runs in the death test's child process, so the parent's FakeDesktop keeps its own values.
  FakeDesktop::value = 1;
  FakeDesktop::readWorks = true;
  SwitchFullDragOff(echoing);
  runtime::FatalHalt(0);
}

TEST(FullDragGuardDeathTest, AFatalHaltWhileTheWindowIsOpenStillSwitchesFullDragBackOn) {
  // The anchors demand exactly one off followed by one on; a second restore or any other output on
  // standard error would fail the match.
  EXPECT_EXIT(HaltWhileGuarded(), ::testing::ExitedWithCode(0), "^off on $");
}

}  // namespace
}  // namespace zorv::app
