// Which display system the toolkit draws on.
#pragma once

#include <string>

namespace zorv::runtime::gtk {

// Lets the toolkit use X11 whenever an X display can be had, Wayland only when none can. Does
// nothing when the user chose a backend with GDK_BACKEND. Call it before the toolkit starts.
void PreferX11Backend();

// The display system that the started toolkit uses: "x11", "wayland", or "other".
std::string DisplayBackendName();

}  // namespace zorv::runtime::gtk
