#include "runtime/gtk/process_anchor.h"

#include "runtime/log.h"

namespace zorv::runtime::gtk {

ProcessAnchor::~ProcessAnchor() {
  if (view_) g_signal_handlers_disconnect_by_data(view_.get(), this);
}

void ProcessAnchor::Start() {
  if (view_) return;
  view_ = GRef<WebKitWebView>::Sink(WEBKIT_WEB_VIEW(webkit_web_view_new()));
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
  // A view gets its web process with its first load.
  webkit_web_view_load_html(view_.get(), "", nullptr);
}

WebKitWebView* ProcessAnchor::view() {
  Start();
  return view_.get();
}

void ProcessAnchor::OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                        gpointer self) {
  LogDebug("web process terminated");
  // The view is still sending this signal, so it must outlive it: the main loop lets it go.
  g_signal_handlers_disconnect_by_data(view, self);
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE, [](gpointer) { return gboolean{G_SOURCE_REMOVE}; },
      g_object_ref(view), g_object_unref);
  static_cast<ProcessAnchor*>(self)->view_.reset();
}

}  // namespace zorv::runtime::gtk
