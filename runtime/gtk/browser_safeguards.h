// What keeps the page of one browser from harming the window and the browsers after it. A
// browser holds one for as long as its view lives:
// - a new browser loads every resource afresh, not from what an earlier page left in memory;
// - a page's print and script dialogs open one at a time, and none once the window has been
//   asked to close;
// - a page's fullscreen ends with Escape, and with the browser;
// - a browser whose first page waits on a process that an earlier page hangs is given a new
//   process, and a browser released while its web process hangs or holds far too much memory takes
//   that process with it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "runtime/gtk/page_dialogs.h"
#include "runtime/gtk/process_anchor.h"

namespace zorv::runtime::gtk {

class BrowserSafeguards {
 public:
  // Before the view's first load. The anchor is the one the view is related to, and the dialogs
  // are those of the window that shows it; both outlive the browser.
  BrowserSafeguards(WebKitWebView* view, ProcessAnchor& anchor, PageDialogs& dialogs);
  // While the view still lives, just before the browser destroys it.
  ~BrowserSafeguards();
  BrowserSafeguards(const BrowserSafeguards&) = delete;
  BrowserSafeguards& operator=(const BrowserSafeguards&) = delete;

 private:
  static void OnResponsiveness(WebKitWebView* view, GParamSpec*, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnPrint(WebKitWebView* view, WebKitPrintOperation* operation, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
  static gboolean OnEnterFullscreen(WebKitWebView* view, gpointer self);
  static gboolean OnLeaveFullscreen(WebKitWebView*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  // Gives the window back its state from before this browser's page made it fullscreen.
  void LeaveFullscreen();

  WebKitWebView* view_;
  ProcessAnchor& anchor_;
  PageDialogs& dialogs_;
  // The window that this browser's page made fullscreen, while it is so.
  GtkWindow* fullscreen_ = nullptr;
  // Whether a page has been committed to the view, and whether its first address had to be
  // loaded again in a new process.
  bool committed_ = false;
  bool rescued_ = false;
};

}  // namespace zorv::runtime::gtk
