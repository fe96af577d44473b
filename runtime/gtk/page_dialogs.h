// The dialogs that the pages of one window open over it: a print dialog, a script's alert,
// confirm or prompt. A page may open one at a time, and none once the window has been asked to
// close; a request to close answers Cancel to those that are open, so that it reaches the
// window's controller however a page behaves.
#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace zorv::runtime::gtk {

class PageDialogs {
 public:
  // requestClose is what a close of the window does; it is called when the window manager's
  // close arrives while a modal dialog of a page holds the window's input.
  PageDialogs(GtkWindow* toplevel, std::function<void()> requestClose);
  ~PageDialogs();
  PageDialogs(const PageDialogs&) = delete;
  PageDialogs& operator=(const PageDialogs&) = delete;

  // Whether a page may open a dialog now: none of its dialogs is open and no close was asked.
  bool MayOpen() const { return !closing_ && open_ == 0; }

  // Runs a page's modal dialog: run returns once the dialog has been closed. While it runs,
  // the window's close box and the window manager's close still ask the window to close.
  void RunModal(const std::function<void()>& run);

  // The window has been asked to close: the open dialogs are answered Cancel, and no page may
  // open another.
  void CloseRequested();

 private:
  static void OnEvent(GdkEvent* event, gpointer self);

  GtkWindow* toplevel_;
  std::function<void()> requestClose_;
  int open_ = 0;
  bool closing_ = false;
};

}  // namespace zorv::runtime::gtk
