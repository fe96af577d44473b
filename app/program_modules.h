// The program's modules as the runtime knows them, and the process entry.
#pragma once

#include <span>

#include "runtime/process.h"
#include "runtime/toolkit.h"

namespace zorv::app {

// The program module, then the window module, both at level 5.
std::span<const runtime::ModuleRecord> ProgramModules();

// Starts the runtime on the toolkit, runs the body and halts. A refused start-up ends with
// exit status 1 after the runtime has said why; every run that started ends with 0.
[[noreturn]] void ProgramEntry(runtime::Toolkit& toolkit);

}  // namespace zorv::app
