#include "runtime/gtk/process_anchor.h"

#include "runtime/log.h"

namespace zorv::runtime::gtk {

ProcessAnchor::~ProcessAnchor() {
  StopWaitingForMap();
  if (view_) g_signal_handlers_disconnect_by_data(view_.get(), this);
}

void ProcessAnchor::Start() {
  if (view_) return;
  view_ = GRef<WebKitWebView>::Sink(WEBKIT_WEB_VIEW(webkit_web_view_new()));
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
  // A view gets its web process with its first load.
  webkit_web_view_load_html(view_.get(), "", nullptr);
}

void ProcessAnchor::StartOnceMapped(GtkWidget* toplevel) {
  if (view_ || toplevel_ != nullptr) return;
  if (gtk_widget_get_mapped(toplevel)) {
    Start();
    return;
  }
  toplevel_ = toplevel;
  g_object_add_weak_pointer(G_OBJECT(toplevel_), reinterpret_cast<gpointer*>(&toplevel_));
  // After the window's own handler, which is the one that asks the X server to map it.
  g_signal_connect_after(toplevel_, "map", G_CALLBACK(OnToplevelMapped), this);
}

void ProcessAnchor::OnToplevelMapped(GtkWidget* toplevel, gpointer self) {
  auto* anchor = static_cast<ProcessAnchor*>(self);
  anchor->StopWaitingForMap();
  // The map request would otherwise wait in the connection's buffer until the main loop comes
  // round again, after the launch, and the window manager would start on the window only then.
  gdk_display_flush(gtk_widget_get_display(toplevel));
  anchor->Start();
}

void ProcessAnchor::StopWaitingForMap() {
  if (toplevel_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(toplevel_, this);
  g_object_remove_weak_pointer(G_OBJECT(toplevel_), reinterpret_cast<gpointer*>(&toplevel_));
  toplevel_ = nullptr;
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
