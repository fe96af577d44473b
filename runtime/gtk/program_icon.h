// The program's icon, which the desktop shows for its windows in the window list and the task
// bar.
#pragma once

namespace zorv::runtime::gtk {

// Makes the installed icon "zorv" the default icon of every window made after this call. A
// program that runs uninstalled takes the copy of the icon that is compiled into it. Call it
// once the toolkit has started.
void UseProgramIcon();

}  // namespace zorv::runtime::gtk
