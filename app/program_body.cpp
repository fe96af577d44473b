#include "app/program_body.h"

#include "app/main/main_procedure.h"
#include "app/program_objects.h"
#include "app/thread_objects.h"
#include "runtime/process.h"

namespace zorv::app {
namespace {

// A halt while the window is open, such as when the display goes away, still writes the
// bookkeeping. It is registered before the guard's own restore, and exit procedures run newest
// first, so that a halt switches full-window drag on before it writes, as the body does.
void ShutDownIniFileOnHalt() { AppIniFile->Teardown(); }

}  // namespace

void ProgramBody() { ProgramBody(DesktopDragSetting()); }

void ProgramBody(const DragSetting& setting) {
  AppErrors->Setup(AppErrorStatus);
  AppIniFile->Setup("ZORV.INI", 0, 0);
  runtime::AddExitProcedure(&ShutDownIniFileOnHalt);
  SwitchFullDragOff(setting);
  Main();
  SwitchFullDragBack(setting);
  runtime::RemoveExitProcedure(&ShutDownIniFileOnHalt);
  AppIniFile->Teardown();
}

}  // namespace zorv::app
