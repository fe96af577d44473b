// A web view that is never shown and never a browser object. Browsers made related to it share
// its web process, so that a fresh browser does not wait for a process of its own. The toolkit
// starts one as soon as the engine is set up, so that the web process boots while the program
// reads its settings and builds its window; the control that shows browsers takes it over when
// it is made (or starts one of its own) and holds it for as long as it lives.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <utility>

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {

class ProcessAnchor {
 public:
  ProcessAnchor() = default;
  ~ProcessAnchor();
  ProcessAnchor(const ProcessAnchor&) = delete;
  ProcessAnchor& operator=(const ProcessAnchor&) = delete;

  // Makes the view and sets its web process going, unless it runs already.
  void Start();

  // From now on, terminated is called whenever the shared web process ends, unless the anchor
  // ended it itself; until then, and while it is empty, nobody hears of it.
  void ReportEndsTo(std::function<void()> terminated) { terminated_ = std::move(terminated); }

  // The view to relate a new browser to. When the shared web process has died or has been
  // ended, a new view takes the old one's place, with a new process.
  WebKitWebView* view();

  // A browser's view is about to be released. When its web process does not respond, or a
  // page process holds far more memory than a fresh one, that process and the shared one are
  // ended, so that the next browser starts in a new process instead of inheriting the fault.
  void Releasing(WebKitWebView* browser);

 private:
  static void OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                  gpointer self);
  // Ends the shared process and lets the view go; the next view() starts a new one.
  void Renew();
  // Lets the view go once the main loop comes round, since it may be sending a signal now.
  void Drop();

  std::function<void()> terminated_;
  GRef<WebKitWebView> view_;
};

}  // namespace zorv::runtime::gtk
