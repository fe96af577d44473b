#pragma once

#include <cstdint>

namespace zorv::runtime {

// The desktop's full-window-drag setting: whether a window being dragged is drawn whole or as an
// outline. Each desktop keeps it somewhere else; these two operations hide where. The desktop
// whose settings service is running on the session bus is asked first (Xfce's xfconf), then the
// desktop whose settings schema is installed (MATE's window manager). A read never starts a
// service that is not already running.

// The desktop whose setting a read reached, so that the writes reach the same one. Its values
// fit into one byte, so that they can be handed to another process as they are.
enum class DragDesktop : std::uint8_t {
  kNone = 0,  // no desktop answered
  kXfce = 1,
  kMate = 2,
};

// Reads the desktop's full-window-drag setting into `value` (1 on, 0 off) and names the desktop
// that answered in `answered`. Returns false, leaving `value` untouched and `answered` kNone,
// where the desktop has no such setting or it cannot be reached.
bool ReadFullWindowDrag(std::int32_t& value, DragDesktop& answered);

// Switches full-window drag on or off for the whole desktop `desktop`, which a read named; the
// desktop stores it in the user's profile and announces it. A settings service that answered the
// read but has ended since is started again by the session bus. Returns false when that could not
// be done, and always for kNone.
bool WriteFullWindowDrag(DragDesktop desktop, bool on);

}  // namespace zorv::runtime
