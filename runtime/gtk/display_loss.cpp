#include "runtime/gtk/display_loss.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "runtime/log.h"
#include "runtime/log_lines.h"
#include "runtime/process.h"

namespace zorv::runtime::gtk {
namespace {

// The display library calls this once the connection is gone and ends the process itself if it
// returns, so it must not. Nothing here may speak to the display any more; the exit procedures
// do not.
int OnDisplayGone(Display* display) {
  std::fprintf(stderr, "zorv: lost the connection to the display %s\n", DisplayString(display));
  LogDebug(log_line::DisplayLost());
  // The exit status the display library's own handler gives.
  AbruptHalt(1);
}

}  // namespace

void HaltWhenTheDisplayGoes() {
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_X11_DISPLAY(display)) XSetIOErrorHandler(&OnDisplayGone);
}

}  // namespace zorv::runtime::gtk
