#include "runtime/gtk/page_dialogs.h"

#include <utility>

#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime::gtk {
namespace {

void ToolkitHandlesEvent(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

}  // namespace

PageDialogs::PageDialogs(GtkWindow* toplevel, std::function<void()> requestClose)
    : toplevel_(toplevel), requestClose_(std::move(requestClose)) {}

PageDialogs::~PageDialogs() {
  if (open_ > 0) gdk_event_handler_set(&ToolkitHandlesEvent, nullptr, nullptr);
}

void PageDialogs::RunModal(const std::function<void()>& run) {
  // A modal dialog holds the input of its window group, and the toolkit drops a close of the
  // window beneath it. Events pass through here while it is open, so that the close still
  // reaches the window.
  if (open_++ == 0) gdk_event_handler_set(&OnEvent, this, nullptr);
  run();
  if (--open_ == 0) gdk_event_handler_set(&ToolkitHandlesEvent, nullptr, nullptr);
}

void PageDialogs::CloseRequested() {
  closing_ = true;
  if (open_ == 0) return;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (GTK_IS_DIALOG(window) && gtk_window_get_transient_for(window) == toplevel_) {
      LogDebug(log_line::PageDialogDismissed());
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    }
  }
  g_list_free(toplevels);
}

void PageDialogs::OnEvent(GdkEvent* event, gpointer self) {
  auto* dialogs = static_cast<PageDialogs*>(self);
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(dialogs->toplevel_));
  if (event->type == GDK_DELETE && own != nullptr && event->any.window == own) {
    dialogs->requestClose_();
    return;
  }
  gtk_main_do_event(event);
}

}  // namespace zorv::runtime::gtk
