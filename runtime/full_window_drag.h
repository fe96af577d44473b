#pragma once

#include <cstdint>

namespace zorv::runtime {

// The desktop's full-window-drag setting: whether a window being dragged is drawn whole or as an
// outline. Each desktop keeps it somewhere else; these two operations hide where. The desktop
// whose settings service is running on the session bus is asked first (Xfce's xfconf), then the
// desktop whose settings schema is installed (MATE's window manager). Neither operation starts a
// service that is not already running.

// Reads the desktop's full-window-drag setting into `value` (1 on, 0 off). Returns false, leaving
// `value` untouched, where the desktop has no such setting or it cannot be reached.
bool ReadFullWindowDrag(std::int32_t& value);

// Switches full-window drag on or off for the whole desktop; the desktop stores it in the user's
// profile and announces it. Returns false when that could not be done.
bool WriteFullWindowDrag(bool on);

}  // namespace zorv::runtime
