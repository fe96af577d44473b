#include "runtime/process.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/log.h"
#include "runtime/log_lines.h"
#include "runtime/thread_var.h"
#include "runtime/toolkit.h"

namespace zorv::runtime {
namespace {

struct RuntimeState {
  Toolkit* toolkit = nullptr;
  std::vector<const ModuleRecord*> order;  // the start-up order of the records with routines
  std::vector<ExitProcedure> exitProcedures;
  std::unique_ptr<Guardian> guardian;
  bool halting = false;
};

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

void RunExitProcedures() {
  auto& procedures = State().exitProcedures;
  while (!procedures.empty()) {
    const ExitProcedure procedure = procedures.back();
    procedures.pop_back();
    procedure();
  }
}

bool HasRoutines(const ModuleRecord& record) {
  return record.init || record.cleanup || record.threadInit || record.threadCleanup;
}

// Whether a halt runs the modules' clean-up routines after the exit procedures.
enum class ModuleCleanUp { kRun, kSkip };

// What every halt does before the process goes: the exit procedures, run once however many
// halts ask, followed by the modules' clean-up routines in reverse start-up order when asked;
// then the buffered output is written out.
void PrepareHalt(ModuleCleanUp cleanUp) {
  RuntimeState& state = State();
  if (!state.halting) {
    state.halting = true;
    RunExitProcedures();
    if (cleanUp == ModuleCleanUp::kRun) {
      for (auto it = state.order.rbegin(); it != state.order.rend(); ++it) {
        if ((*it)->threadCleanup) (*it)->threadCleanup();
        if ((*it)->cleanup) (*it)->cleanup();
      }
      state.order.clear();
    }
  }
  std::fflush(nullptr);
}

}  // namespace

std::vector<const ModuleRecord*> StartupOrder(std::span<const ModuleRecord> modules) {
  std::vector<const ModuleRecord*> order;
  for (const ModuleRecord& record : modules) {
    if (HasRoutines(record)) order.push_back(&record);
  }
  std::stable_sort(order.begin(), order.end(), [](const ModuleRecord* a, const ModuleRecord* b) {
    return a->level > b->level;
  });
  return order;
}

int RuntimeStartup(int /*module*/, ProgramDescriptor& descriptor, int /*flag*/) {
  // The thread that starts the runtime is the main thread, number 1.
  CurrentThreadNumber();
  SendLogToStandardError();
  RuntimeState& state = State();
  if (descriptor.guardedRestore != nullptr && !state.guardian) {
    state.guardian = Guardian::Start(descriptor.guardedRestore);
  }
  std::string why = "no window system is available";
  if (descriptor.toolkit == nullptr || !descriptor.toolkit->Start(why)) {
    std::fprintf(stderr, "%s\n", log_line::CannotStart(why).c_str());
    return 0;
  }
  state.toolkit = descriptor.toolkit;
  // A library that ends the process through exit() on its own still runs the exit procedures.
  // The display library ends it with _exit() when the display goes away, which runs nothing;
  // the toolkit backend catches that case itself and halts with AbruptHalt.
  std::atexit(&RunExitProcedures);
  state.order = StartupOrder(descriptor.modules);
  for (const ModuleRecord* record : state.order) {
    if (record->init) record->init();
    if (record->threadInit) record->threadInit();
  }
  descriptor.started = true;
  return 1;
}

void RunProgramBody(Routine body) { body(); }

void FinishMainThread() {}

void HaltProgram(int exitCode) {
  PrepareHalt(ModuleCleanUp::kRun);
  std::exit(exitCode);
}

void FatalHalt(int exitCode) {
  PrepareHalt(ModuleCleanUp::kSkip);
  std::exit(exitCode);
}

void AbruptHalt(int exitCode) {
  PrepareHalt(ModuleCleanUp::kSkip);
  _exit(exitCode);
}

void ArmGuardedRestore(std::uint8_t token) {
  if (State().guardian) State().guardian->Arm(token);
}

void DisarmGuardedRestore() {
  if (State().guardian) State().guardian->Disarm();
}

void AddExitProcedure(ExitProcedure procedure) { State().exitProcedures.push_back(procedure); }

void RemoveExitProcedure(ExitProcedure procedure) { std::erase(State().exitProcedures, procedure); }

Toolkit* ActiveToolkit() { return State().toolkit; }

}  // namespace zorv::runtime
