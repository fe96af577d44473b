// The program body: sets up the services, guards the drag setting around the window procedure
// Main, and shuts the settings file down.
#pragma once

namespace zorv::app {

void ProgramBody();

}  // namespace zorv::app
