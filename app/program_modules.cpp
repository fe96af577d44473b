/*
 * Describes the program to the runtime as a table of module routines, then takes the process
 * through start-up, body, end of the main thread and halt.
 */
#include "app/program_modules.h"

#include <array>

#include "app/full_drag_guard.h"
#include "app/main/window_module.h"
#include "app/program_body.h"
#include "app/program_objects.h"
#include "app/thread_objects.h"

namespace zorv::app {

std::span<const runtime::ModuleRecord> ProgramModules() {
  // The returned span only points at this array, so it has to be static to outlive the call.
  static constexpr std::array<runtime::ModuleRecord, 2> modules{{
      {5, &ConstructProgramObjects, &DestroyProgramObjects, &ConstructThreadObjects,
       &DestroyThreadObjects},
      {5, &LinkWindowControlKinds, nullptr, nullptr, nullptr},
  }};
  return modules;
}

void ProgramEntry(runtime::Toolkit& toolkit) {
  static runtime::ProgramDescriptor descriptor;
  descriptor.modules = ProgramModules();
  descriptor.toolkit = &toolkit;
  descriptor.guardedRestore = &RestoreFullDragAfterTheEnd;
  if (runtime::RuntimeStartup(0, descriptor, 0) == 0) runtime::HaltProgram(1);
  runtime::RunProgramBody([] { ProgramBody(); });
  runtime::FinishMainThread();
  runtime::HaltProgram(0);
}

}  // namespace zorv::app
