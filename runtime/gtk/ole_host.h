// The face of an OLE control in GTK: the area in which the control's object shows itself. It
// knows no component: what a component keeps for each control is the control's extension.
#pragma once

#include <gtk/gtk.h>

#include "runtime/gtk/page_dialogs.h"
#include "runtime/toolkit.h"

namespace zorv::runtime::gtk {

class OleHost final : public ControlPeer {
 public:
  OleHost(GtkWidget* area, Rect rect, PageDialogs& dialogs)
      : area_(area), rect_(rect), dialogs_(dialogs) {}
  ~OleHost() override;

  Rect Bounds() const override { return rect_; }
  // Objects put their widget here; it fills the control's rectangle.
  GtkWidget* area() const { return area_; }

  // The dialogs that pages open over the window that holds the control.
  PageDialogs& pageDialogs() { return dialogs_; }

 private:
  GtkWidget* area_;
  Rect rect_;
  PageDialogs& dialogs_;
};

}  // namespace zorv::runtime::gtk
