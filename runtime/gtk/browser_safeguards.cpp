#include "runtime/gtk/browser_safeguards.h"

#include <string>
#include <utility>

#include "runtime/glib_ptr.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime::gtk {

BrowserSafeguards::BrowserSafeguards(WebKitWebView* view, ProcessAnchor& anchor,
                                     PageDialogs& dialogs)
    : view_(view), anchor_(anchor), dialogs_(dialogs) {
  // Browsers that share a web process share its memory cache too; without this, a page edited
  // on disk would come back with the stylesheet and pictures of its earlier load.
  webkit_website_data_manager_clear(webkit_web_view_get_website_data_manager(view),
                                    WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr, nullptr);
  g_signal_connect(view, "print", G_CALLBACK(OnPrint), this);
  g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(OnEnterFullscreen), this);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(OnLeaveFullscreen), this);
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(OnResponsiveness), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
}

BrowserSafeguards::~BrowserSafeguards() {
  g_signal_handlers_disconnect_by_data(view_, this);
  LeaveFullscreen();
  anchor_.Releasing(view_);
}

void BrowserSafeguards::OnResponsiveness(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* guards = static_cast<BrowserSafeguards*>(self);
  if (webkit_web_view_get_is_web_process_responsive(view) || guards->committed_ ||
      guards->rescued_) {
    return;
  }
  // The browser has shown nothing yet, so the process that does not answer is the one that it
  // was given to share, held by an earlier page. It is ended, and the browser's address is
  // loaded again in a new process; once a page of this browser's own has loaded, a process that
  // hangs is that page's matter until the browser is released.
  guards->rescued_ = true;
  const char* uri = webkit_web_view_get_uri(view);
  const std::string address = uri ? uri : "";
  LogDebug(log_line::SharedWebProcessNotResponding());
  webkit_web_view_terminate_web_process(view);
  if (!address.empty()) webkit_web_view_load_uri(view, address.c_str());
}

void BrowserSafeguards::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<BrowserSafeguards*>(self)->committed_ = true;
}

gboolean BrowserSafeguards::OnPrint(WebKitWebView* view, WebKitPrintOperation* operation,
                                    gpointer self) {
  PageDialogs& dialogs = static_cast<BrowserSafeguards*>(self)->dialogs_;
  if (!dialogs.MayOpen()) {
    LogDebug(log_line::PageDialogRefused("print"));
    return TRUE;
  }
  LogDebug(log_line::PageDialogOpened("print"));
  // The print dialog is run here rather than by the engine after the signal, so that it counts
  // as open for as long as it is up. It prints what the user chooses.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const auto holdOperation =
      GRef<WebKitPrintOperation>::Adopt(WEBKIT_PRINT_OPERATION(g_object_ref(operation)));
  dialogs.RunModal([&] {
    webkit_print_operation_run_dialog(operation,
                                      GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
  });
  LogDebug(log_line::PageDialogClosed("print"));
  return TRUE;
}

gboolean BrowserSafeguards::OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self) {
  // The engine shows a script's dialog inside the view; a refused one is answered as if the
  // user had dismissed it.
  if (static_cast<BrowserSafeguards*>(self)->dialogs_.MayOpen()) return FALSE;
  LogDebug(log_line::PageDialogRefused("script"));
  return TRUE;
}

gboolean BrowserSafeguards::OnEnterFullscreen(WebKitWebView* view, gpointer self) {
  auto* guards = static_cast<BrowserSafeguards*>(self);
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (guards->fullscreen_ == nullptr && GTK_IS_WINDOW(toplevel)) {
    guards->fullscreen_ = GTK_WINDOW(toplevel);
    // The window's own key handling runs before that of the focused widget, which need not
    // be the view.
    g_signal_connect(toplevel, "key-press-event", G_CALLBACK(OnKeyPress), guards);
  }
  LogDebug(log_line::FullscreenEntered());
  // The engine makes the window fullscreen.
  return FALSE;
}

gboolean BrowserSafeguards::OnLeaveFullscreen(WebKitWebView*, gpointer self) {
  auto* guards = static_cast<BrowserSafeguards*>(self);
  if (guards->fullscreen_ != nullptr) {
    g_signal_handlers_disconnect_by_data(guards->fullscreen_, guards);
    guards->fullscreen_ = nullptr;
  }
  LogDebug(log_line::FullscreenLeft());
  return FALSE;
}

gboolean BrowserSafeguards::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  static_cast<BrowserSafeguards*>(self)->LeaveFullscreen();
  return TRUE;
}

void BrowserSafeguards::LeaveFullscreen() {
  if (fullscreen_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(fullscreen_, this);
  // The engine follows the window's state: the page learns that it has left fullscreen.
  gtk_window_unfullscreen(std::exchange(fullscreen_, nullptr));
  LogDebug(log_line::FullscreenEndedByProgram());
}

}  // namespace zorv::runtime::gtk
