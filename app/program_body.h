// The program body: sets up the services, guards the drag setting around the window procedure
// Main, and shuts the settings file down.
#pragma once

#include "app/full_drag_guard.h"

namespace zorv::app {

// The body on the desktop's own drag setting, as the program runs it.
void ProgramBody();
// The same steps with the drag setting that `setting` reaches.
void ProgramBody(const DragSetting& setting);

}  // namespace zorv::app
