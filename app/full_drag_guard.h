// The full-window-drag guard around the window: while the window is open, windows are dragged
// as outlines when the user had full-window drag exactly on.
#pragma once

#include <cstdint>

#include "runtime/full_window_drag.h"

namespace zorv::app {

// What the read of the setting left. It is 0 when the program is loaded, and a read that fails
// leaves it as it was: the guard runs once per run, so a failed read leaves 0.
extern std::int32_t SavedFullDrag;

// The desktop setting as the guard reaches it; tests put a desktop of their own in its place.
// The read names the desktop that answered it, and both writes go to that desktop.
struct DragSetting {
  bool (*read)(std::int32_t& value, runtime::DragDesktop& answered);
  bool (*write)(runtime::DragDesktop desktop, bool on);
};
const DragSetting& DesktopDragSetting();

// Before the window: reads the setting into SavedFullDrag and switches it off if it read 1.
// From then until the second half, an end of the process that skips the second half still
// switches it on again: a halt through the exit procedures, any other end (a kill, a crash)
// through the runtime's guardian.
void SwitchFullDragOff(const DragSetting& setting = DesktopDragSetting());
// After the window: switches it on again if the first half switched it off. It does not read
// the setting again.
void SwitchFullDragBack(const DragSetting& setting = DesktopDragSetting());

// What the guardian runs when the process has ended with the setting switched off by this
// program: switches full-window drag on at the desktop `desktop` (a runtime::DragDesktop).
void RestoreFullDragAfterTheEnd(std::uint8_t desktop);

}  // namespace zorv::app
