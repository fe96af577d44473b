#include "app/full_drag_guard.h"

#include "runtime/full_window_drag.h"
#include "runtime/process.h"

namespace zorv::app {

std::int32_t SavedFullDrag = 0;

namespace {

const DragSetting* guardedSetting = nullptr;

// A halt that skips the program's own shutdown, such as after a fatal error, must not leave
// the user's desktop with full-window drag switched off for good.
void RestoreOnHalt() {
  if (guardedSetting != nullptr) guardedSetting->write(true);
}

}  // namespace

const DragSetting& DesktopDragSetting() {
  static const DragSetting desktop{&runtime::ReadFullWindowDrag, &runtime::WriteFullWindowDrag};
  return desktop;
}

void SwitchFullDragOff(const DragSetting& setting) {
  setting.read(SavedFullDrag);
  if (SavedFullDrag == 1) {
    setting.write(false);
    guardedSetting = &setting;
    runtime::AddExitProcedure(&RestoreOnHalt);
  }
}

void SwitchFullDragBack(const DragSetting& setting) {
  if (SavedFullDrag == 1) {
    runtime::RemoveExitProcedure(&RestoreOnHalt);
    guardedSetting = nullptr;
    setting.write(true);
  }
}

}  // namespace zorv::app
