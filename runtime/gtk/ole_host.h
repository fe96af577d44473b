// The face of an OLE control in GTK: the area in which the control's object shows itself.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "runtime/gtk/gobject_ptr.h"
#include "runtime/toolkit.h"

namespace zorv::runtime::gtk {

class OleHost final : public ControlPeer {
 public:
  OleHost(GtkWidget* area, Rect rect) : area_(area), rect_(rect) {}
  ~OleHost() override;

  Rect Bounds() const override { return rect_; }
  // Objects put their widget here; it fills the control's rectangle.
  GtkWidget* area() const { return area_; }

  // A view that lives as long as the control and is never shown: browsers made related to it
  // share its web process, which saves starting a process for every fresh browser. It belongs
  // to the browser component, not to any browser object.
  WebKitWebView* processAnchor() const { return anchor_.get(); }
  void SetProcessAnchor(GRef<WebKitWebView> anchor) { anchor_ = std::move(anchor); }

 private:
  GtkWidget* area_;
  Rect rect_;
  GRef<WebKitWebView> anchor_;
};

}  // namespace zorv::runtime::gtk
