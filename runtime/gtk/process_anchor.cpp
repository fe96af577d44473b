#include "runtime/gtk/process_anchor.h"

#include "runtime/gtk/page_processes.h"
#include "runtime/gtk/web_engine.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime::gtk {

ProcessAnchor::~ProcessAnchor() {
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  // The control goes, and every browser has gone before it. A process whose page still runs
  // script, as one that calls a dialog in an endless loop does, would not end until long after
  // the program, so it is ended now.
  webkit_web_view_terminate_web_process(view_.get());
}

void ProcessAnchor::Start() {
  if (view_) return;
  view_ = GRef<WebKitWebView>::Sink(
      WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(ProgramWebContext())));
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
  // A view gets its web process with its first load.
  webkit_web_view_load_html(view_.get(), "", nullptr);
}

WebKitWebView* ProcessAnchor::view() {
  Start();
  return view_.get();
}

void ProcessAnchor::Releasing(WebKitWebView* browser) {
  const bool responsive = webkit_web_view_get_is_web_process_responsive(browser);
  const std::size_t largest = LargestPageProcessKib();
  if (responsive && largest <= kPageProcessBloatedKib) return;
  if (!responsive) {
    LogDebug(log_line::WebProcessNotResponding());
  } else {
    LogDebug(log_line::WebProcessBloated(largest / 1024));
  }
  // The engine does not say whether the browser still shares the anchor's process, so both
  // are ended; ending one that has gone already does nothing.
  webkit_web_view_terminate_web_process(browser);
  Renew();
}

void ProcessAnchor::Renew() {
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  webkit_web_view_terminate_web_process(view_.get());
  Drop();
}

void ProcessAnchor::Drop() {
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE, [](gpointer) { return gboolean{G_SOURCE_REMOVE}; },
      g_object_ref(view_.get()), g_object_unref);
  view_.reset();
}

void ProcessAnchor::OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                        gpointer self) {
  auto* anchor = static_cast<ProcessAnchor*>(self);
  if (anchor->terminated_) anchor->terminated_();
  // The view is still sending this signal, so it must outlive it: the main loop lets it go.
  g_signal_handlers_disconnect_by_data(view, self);
  anchor->Drop();
}

}  // namespace zorv::runtime::gtk
