// The face of an OLE control in GTK: the area in which the control's object shows itself.
#pragma once

#include <gtk/gtk.h>

#include "runtime/gtk/download_guard.h"
#include "runtime/gtk/page_dialogs.h"
#include "runtime/gtk/process_anchor.h"
#include "runtime/toolkit.h"

namespace zorv::runtime::gtk {

class OleHost final : public ControlPeer {
 public:
  OleHost(GtkWidget* area, Rect rect, PageDialogs& dialogs)
      : area_(area), rect_(rect), dialogs_(dialogs), downloads_(area) {}
  ~OleHost() override;

  Rect Bounds() const override { return rect_; }
  // Objects put their widget here; it fills the control's rectangle.
  GtkWidget* area() const { return area_; }

  // What the browsers shown here relate to, so that they share one web process. It belongs
  // to the control, not to any browser object.
  ProcessAnchor& processAnchor() { return anchor_; }
  // The dialogs that pages open over the window that holds the control.
  PageDialogs& pageDialogs() { return dialogs_; }

 private:
  GtkWidget* area_;
  Rect rect_;
  PageDialogs& dialogs_;
  ProcessAnchor anchor_;
  // The downloads of the pages shown here; they end with the control.
  DownloadGuard downloads_;
};

}  // namespace zorv::runtime::gtk
