#include "runtime/gtk/display_backend.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace zorv::runtime::gtk {

void PreferX11Backend() {
  const char* chosen = g_getenv("GDK_BACKEND");
  if (chosen != nullptr && *chosen != '\0') return;
  // The toolkit would pick Wayland when a session offers both. There a window cannot take its
  // minimize box away nor place itself, so the window would get a box that it must not have
  // and open off centre; through X11 (Xwayland on such a session) both hold.
  gdk_set_allowed_backends("x11,wayland");
}

std::string DisplayBackendName() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return "other";
  if (GDK_IS_X11_DISPLAY(display)) return "x11";
  if (GDK_IS_WAYLAND_DISPLAY(display)) return "wayland";
  return "other";
}

}  // namespace zorv::runtime::gtk
