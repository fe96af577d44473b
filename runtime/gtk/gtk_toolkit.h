// The GTK backend of the window system, as the program's entry sees it.
#pragma once

#include "runtime/toolkit.h"

namespace zorv::runtime::gtk {

// The backend for this system's desktop: GTK 3 windows with a WebKitGTK browser component.
Toolkit& SystemToolkit();

}  // namespace zorv::runtime::gtk
