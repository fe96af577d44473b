// The full-window-drag guard around the window: while the window is open, windows are dragged
// as outlines when the user had full-window drag exactly on.
#pragma once

#include <cstdint>

namespace zorv::app {

// What the read of the setting left. It is 0 when the program is loaded, and a read that fails
// leaves it as it was: the guard runs once per run, so a failed read leaves 0.
extern std::int32_t SavedFullDrag;

// The desktop setting as the guard reaches it; tests put a desktop of their own in its place.
struct DragSetting {
  bool (*read)(std::int32_t& value);
  bool (*write)(bool on);
};
const DragSetting& DesktopDragSetting();

// Before the window: reads the setting into SavedFullDrag and switches it off if it read 1.
void SwitchFullDragOff(const DragSetting& setting = DesktopDragSetting());
// After the window: switches it on again if the first half switched it off. It does not read
// the setting again.
void SwitchFullDragBack(const DragSetting& setting = DesktopDragSetting());

}  // namespace zorv::app
