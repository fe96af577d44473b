#include "app/full_drag_guard.h"

#include "runtime/process.h"

namespace zorv::app {

std::int32_t SavedFullDrag = 0;

namespace {

// What the first half switched off, and where: the second half goes to the same desktop.
struct Guarded {
  const DragSetting* setting = nullptr;
  runtime::DragDesktop desktop = runtime::DragDesktop::kNone;
};
Guarded guarded;

// A halt that skips the program's own shutdown, such as after a fatal error, must not leave
// the user's desktop with full-window drag switched off for good.
void RestoreOnHalt() {
  if (guarded.setting != nullptr) SwitchFullDragBack(*guarded.setting);
}

}  // namespace

const DragSetting& DesktopDragSetting() {
  static const DragSetting desktop{&runtime::ReadFullWindowDrag, &runtime::WriteFullWindowDrag};
  return desktop;
}

void SwitchFullDragOff(const DragSetting& setting) {
  runtime::DragDesktop desktop = runtime::DragDesktop::kNone;
  setting.read(SavedFullDrag, desktop);
  if (SavedFullDrag == 1) {
    guarded = {&setting, desktop};
    // Armed before the switch, so that no end of the process falls between the two.
    runtime::ArmGuardedRestore(static_cast<std::uint8_t>(desktop));
    runtime::AddExitProcedure(&RestoreOnHalt);
    setting.write(desktop, false);
  }
}

void SwitchFullDragBack(const DragSetting& setting) {
  if (SavedFullDrag == 1) {
    runtime::RemoveExitProcedure(&RestoreOnHalt);
    setting.write(guarded.desktop, true);
    // Told only after the switch: an end between the two makes the guardian switch on again,
    // which changes nothing.
    runtime::DisarmGuardedRestore();
    guarded = {};
  }
}

void RestoreFullDragAfterTheEnd(std::uint8_t desktop) {
  DesktopDragSetting().write(static_cast<runtime::DragDesktop>(desktop), true);
}

}  // namespace zorv::app
