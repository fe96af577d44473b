// The runtime's process services: start-up with the module routines in level order, the run of
// the program body, and the halt with the clean-up pass in reverse order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/guardian.h"

namespace zorv::runtime {

class Toolkit;

using Routine = void (*)();

// One module of the program as the runtime knows it. Any routine may be absent; a record
// without routines takes no part.
struct ModuleRecord {
  std::int32_t level = 0;  // 1 to 255; higher levels start first and clean up last
  Routine init = nullptr;
  Routine cleanup = nullptr;
  Routine threadInit = nullptr;
  Routine threadCleanup = nullptr;
};

struct ProgramDescriptor {
  std::span<const ModuleRecord> modules;
  // The window system's backend; start-up refuses when it cannot start (no display).
  Toolkit* toolkit = nullptr;
  // The restore that a guardian process runs when the program ends while armed (see
  // ArmGuardedRestore); none, and no guardian, when null.
  Guardian::Restore guardedRestore = nullptr;
  // Written by the runtime during start-up.
  bool started = false;
};

// Starts the runtime: the guardian process when the descriptor names a restore (before the
// toolkit, which starts threads), then the toolkit, then every module's initialisation followed by
// its per-thread initialisation for the main thread, in level order. Returns 0 when the runtime
// refuses to start; then no module routine has run. `module` 0 is the running program itself.
int RuntimeStartup(int module, ProgramDescriptor& descriptor, int flag);

// Runs the program body on the main thread and returns when it returns.
void RunProgramBody(Routine body);

// Ends the main thread's part of the run. The program starts no threads, so there is nothing
// to wait for; no module routine runs here.
void FinishMainThread();

// Runs the exit procedures, then the clean-up pass (per-thread clean-up then clean-up, lowest
// level first and within a level the last record first), and ends the process.
[[noreturn]] void HaltProgram(int exitCode);

// Ends the process at once with the exit procedures but without the clean-up pass: the halt
// after a fatal error.
[[noreturn]] void FatalHalt(int exitCode);

// Ends the process at once with the exit procedures but without the clean-up pass and without the
// C library's exit handlers: the halt when the window system has gone away, whose libraries'
// own exit handlers would wait for it.
[[noreturn]] void AbruptHalt(int exitCode);

// Exit procedures run by all three halts, newest first. They are for restoring state that lives
// outside the process; the program registers what must not be lost when it ends abruptly.
using ExitProcedure = void (*)();
void AddExitProcedure(ExitProcedure procedure);
void RemoveExitProcedure(ExitProcedure procedure);

// The guarded restore: from Arm until Disarm, an end of the process that skips the program's
// own restore, however it comes about (SIGKILL, a crash, an abort), runs the descriptor's
// restore with `token` in the guardian. Without a guardian both do nothing.
void ArmGuardedRestore(std::uint8_t token);
void DisarmGuardedRestore();

// The toolkit that start-up started; null before start-up or after a refused one.
Toolkit* ActiveToolkit();

// The order in which start-up visits the records: by level from the highest down, records of
// one level in list order. The halt walks it backwards.
std::vector<const ModuleRecord*> StartupOrder(std::span<const ModuleRecord> modules);

}  // namespace zorv::runtime
