// A web view that is never shown and never a browser object. Browsers made related to it share
// its web process, so that a fresh browser does not wait for a process of its own. The control
// that shows browsers holds one for as long as it lives and starts it as soon as the window has
// been asked to show itself: launching the process holds up the main loop for a while, and the
// window manager and the X server place and map the window meanwhile.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "runtime/gtk/gobject_ptr.h"

namespace zorv::runtime::gtk {

class ProcessAnchor {
 public:
  ProcessAnchor() = default;
  ~ProcessAnchor();
  ProcessAnchor(const ProcessAnchor&) = delete;
  ProcessAnchor& operator=(const ProcessAnchor&) = delete;

  // Makes the view and sets its web process going, unless it runs already.
  void Start();

  // Starts as soon as `toplevel` is mapped, or at once if it is mapped already. A browser that
  // is made before that starts the anchor itself, through view().
  void StartOnceMapped(GtkWidget* toplevel);

  // The view to relate a new browser to. When the shared web process has died, a new view
  // takes the old one's place, with a new process.
  WebKitWebView* view();

 private:
  static void OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                  gpointer self);
  static void OnToplevelMapped(GtkWidget* toplevel, gpointer self);
  void StopWaitingForMap();

  GRef<WebKitWebView> view_;
  // The window whose mapping starts the anchor, until it has; cleared should it go first.
  GtkWidget* toplevel_ = nullptr;
};

}  // namespace zorv::runtime::gtk
