// The window module's initialisation: makes the seven control kinds of the guide window
// available to the window system.
#pragma once

namespace zorv::app {

void LinkWindowControlKinds();

}  // namespace zorv::app
