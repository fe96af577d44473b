// A web view that is never shown and never a browser object. Browsers made related to it share
// its web process, so that a fresh browser does not wait for a process of its own. The control
// that shows browsers holds one for as long as it lives and starts it as soon as the control is
// made, so that the web process boots while the window is still being built and shown.
#pragma once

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

  // The view to relate a new browser to. When the shared web process has died, a new view
  // takes the old one's place, with a new process.
  WebKitWebView* view();

 private:
  static void OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                  gpointer self);

  GRef<WebKitWebView> view_;
};

}  // namespace zorv::runtime::gtk
