#include "runtime/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/fake_toolkit.h"

namespace zorv::runtime {
namespace {

// Routines that say on standard error when they run, so that a death test can read the order
// that a whole run took.
#define ZORV_SAY(name) [] { std::fputs(name " ", stderr); }

TEST(StartupOrder, HighestLevelFirstAndListOrderWithinALevel) {
  const Routine any = [] {};
  const std::vector<ModuleRecord> modules{
      {5, any, nullptr, nullptr, nullptr},      // 0
      {255, nullptr, any, nullptr, nullptr},    // 1
      {7, nullptr, nullptr, nullptr, nullptr},  // 2: no routines, takes no part
      {5, nullptr, nullptr, any, nullptr},      // 3
      {10, any, nullptr, nullptr, nullptr},     // 4
      {5, nullptr, nullptr, nullptr, any},      // 5
  };
  std::vector<std::size_t> order;
  for (const ModuleRecord* record : StartupOrder(modules)) order.push_back(record - modules.data());
  EXPECT_EQ(order, (std::vector<std::size_t>{1, 4, 0, 3, 5}));
}

[[noreturn]] void RunWholeProcess() {
  static const ModuleRecord modules[] = {
      {200, ZORV_SAY("init:runtime"), ZORV_SAY("cleanup:runtime"), nullptr, nullptr},
      {5, ZORV_SAY("init:program"), ZORV_SAY("cleanup:program"), ZORV_SAY("threadinit:program"),
       ZORV_SAY("threadcleanup:program")},
      {5, ZORV_SAY("init:window"), nullptr, nullptr, nullptr},
      {5, ZORV_SAY("init:framework"), ZORV_SAY("cleanup:framework"), nullptr, nullptr},
  };
  static test::FakeToolkit toolkit;
  static ProgramDescriptor descriptor;
  descriptor.modules = modules;
  descriptor.toolkit = &toolkit;
  if (RuntimeStartup(0, descriptor, 0) == 0) std::_Exit(3);
  AddExitProcedure(ZORV_SAY("exit-procedure"));
  RunProgramBody(ZORV_SAY("body"));
  FinishMainThread();
  HaltProgram(0);
}

TEST(ProcessDeathTest, StartupRunsEachInitThenItsThreadInitAndTheHaltRunsTheReverse) {
  EXPECT_EXIT(
      RunWholeProcess(), ::testing::ExitedWithCode(0),
      "^init:runtime init:program threadinit:program init:window init:framework body "
      "exit-procedure cleanup:framework threadcleanup:program cleanup:program cleanup:runtime $");
}

[[noreturn]] void RefuseStartup() {
  static const ModuleRecord modules[] = {
      {5, ZORV_SAY("init"), ZORV_SAY("cleanup"), ZORV_SAY("threadinit"), ZORV_SAY("threadcleanup")},
  };
  static test::FakeToolkit toolkit;
  toolkit.refusal = "no display here";
  static ProgramDescriptor descriptor;
  descriptor.modules = modules;
  descriptor.toolkit = &toolkit;
  const int result = RuntimeStartup(0, descriptor, 0);
  std::fprintf(stderr, "result=%d started=%d ", result, descriptor.started);
  HaltProgram(result == 0 ? 1 : 0);
}

TEST(ProcessDeathTest, RefusedStartupRunsNoRoutineAndSaysWhy) {
  EXPECT_EXIT(RefuseStartup(), ::testing::ExitedWithCode(1),
              "^zorv: cannot start: no display here\nresult=0 started=0 $");
}

// Starts the runtime with one module whose clean-up routines say when they run, so that a halt
// shows which of them it skipped.
void StartWithSpeakingCleanup() {
  static const ModuleRecord modules[] = {
      {5, nullptr, ZORV_SAY("cleanup"), nullptr, ZORV_SAY("threadcleanup")},
  };
  static test::FakeToolkit toolkit;
  static ProgramDescriptor descriptor;
  descriptor.modules = modules;
  descriptor.toolkit = &toolkit;
  RuntimeStartup(0, descriptor, 0);
}

[[noreturn]] void HaltFatally() {
  StartWithSpeakingCleanup();
  AddExitProcedure(ZORV_SAY("first"));
  AddExitProcedure(ZORV_SAY("second"));
  const ExitProcedure removed = ZORV_SAY("removed");
  AddExitProcedure(removed);
  RemoveExitProcedure(removed);
  FatalHalt(0);
}

TEST(ProcessDeathTest, FatalHaltRunsExitProceduresButNoCleanup) {
  EXPECT_EXIT(HaltFatally(), ::testing::ExitedWithCode(0), "^second first $");
}

[[noreturn]] void HaltAbruptly() {
  StartWithSpeakingCleanup();
  std::atexit(ZORV_SAY("atexit"));
  AddExitProcedure(ZORV_SAY("first"));
  AddExitProcedure(ZORV_SAY("second"));
  AbruptHalt(3);
}

// The halt when the display has gone: what must not be lost is done, and nothing that could wait
// for the display, neither the clean-up pass nor the C library's exit handlers.
TEST(ProcessDeathTest, AbruptHaltRunsExitProceduresButNoCleanupAndNoExitHandlers) {
  EXPECT_EXIT(HaltAbruptly(), ::testing::ExitedWithCode(3), "^second first $");
}

}  // namespace
}  // namespace zorv::runtime
