// What happens when the connection to the X display breaks, as when the X server ends.
#pragma once

namespace zorv::runtime::gtk {

// Makes the loss of the display end the process through the runtime's abrupt halt, so that the
// exit procedures run (the display library would end it with _exit, which runs nothing). Call it
// after the toolkit has opened its display; it does nothing on a display that is not X.
void HaltWhenTheDisplayGoes();

}  // namespace zorv::runtime::gtk
