#include "runtime/gtk/destroyed_outside.h"

#include <gdk/gdkx.h>

namespace zorv::runtime::gtk {

DestroyedOutsideWatch::DestroyedOutsideWatch(GtkWidget* toplevel, std::function<void()> destroyed)
    : toplevel_(toplevel), destroyed_(std::move(destroyed)) {
  // Only an X display lets another client destroy the window.
  x11_ = GDK_IS_X11_DISPLAY(gtk_widget_get_display(toplevel));
  // The filter sees the display's events before the toolkit does. It is one for the whole
  // display rather than one on the window, because it ends that window while it runs.
  if (x11_) gdk_window_add_filter(nullptr, &OnEvent, this);
}

DestroyedOutsideWatch::~DestroyedOutsideWatch() {
  if (x11_) gdk_window_remove_filter(nullptr, &OnEvent, this);
}

GdkFilterReturn DestroyedOutsideWatch::OnEvent(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  const auto* event = static_cast<const XEvent*>(xevent);
  auto* watch = static_cast<DestroyedOutsideWatch*>(self);
  GdkWindow* window = gtk_widget_get_window(watch->toplevel_);
  if (event->type != DestroyNotify || window == nullptr ||
      event->xdestroywindow.window != GDK_WINDOW_XID(window)) {
    return GDK_FILTER_CONTINUE;
  }
  // Left to itself the toolkit would find its window gone behind its back and destroy the
  // widgets under the controls that hold them. Taking the window down here instead goes the
  // ordinary way; the requests that still name the vanished window fail, and are meant to.
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(display);
  gtk_widget_hide(watch->toplevel_);
  gtk_widget_unrealize(watch->toplevel_);
  gdk_x11_display_error_trap_pop_ignored(display);
  watch->destroyed_();
  return GDK_FILTER_REMOVE;
}

}  // namespace zorv::runtime::gtk
