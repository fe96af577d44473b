// Another program destroying a window on the display, which the window system treats as the
// window being closed.
#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace zorv::runtime::gtk {

// Watches a toplevel for another client destroying its window on the display. When that
// happens, the toplevel is hidden and unrealized while the toolkit still holds a sound view of
// it, so that nothing of it draws or makes windows under the one that is gone; its widgets stay
// alive for their owners to destroy. Then `destroyed` runs, once.
class DestroyedOutsideWatch {
 public:
  DestroyedOutsideWatch(GtkWidget* toplevel, std::function<void()> destroyed);
  ~DestroyedOutsideWatch();
  DestroyedOutsideWatch(const DestroyedOutsideWatch&) = delete;
  DestroyedOutsideWatch& operator=(const DestroyedOutsideWatch&) = delete;

 private:
  static GdkFilterReturn OnEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);

  GtkWidget* toplevel_;
  std::function<void()> destroyed_;
  bool x11_ = false;
};

}  // namespace zorv::runtime::gtk
