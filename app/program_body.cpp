#include "app/program_body.h"

#include "app/full_drag_guard.h"
#include "app/main/main_procedure.h"
#include "app/program_objects.h"
#include "app/thread_objects.h"

namespace zorv::app {

void ProgramBody() {
  AppErrors->Setup(AppErrorStatus);
  AppIniFile->Setup("ZORV.INI", 0, 0);
  SwitchFullDragOff();
  Main();
  SwitchFullDragBack();
  AppIniFile->Teardown();
}

}  // namespace zorv::app
