// The GTK factories of the window system's control kinds.
#pragma once

#include "runtime/toolkit.h"

namespace zorv::runtime::gtk {

ControlFactory ControlFactoryFor(ControlKind kind);

}  // namespace zorv::runtime::gtk
