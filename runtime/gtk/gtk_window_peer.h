// A window's face in GTK: a toplevel holding a GtkLayout on which every control sits at its
// position converted from dialog units of the window's font.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "runtime/dialog_units.h"
#include "runtime/glib_ptr.h"
#include "runtime/gtk/destroyed_outside.h"
#include "runtime/gtk/page_dialogs.h"
#include "runtime/toolkit.h"
#include "runtime/window.h"

namespace zorv::runtime::gtk {

class GtkWindowPeer final : public WindowPeer {
 public:
  GtkWindowPeer(Window& window, const WindowDef& definition);
  ~GtkWindowPeer() override;
  GtkWindowPeer(const GtkWindowPeer&) = delete;
  GtkWindowPeer& operator=(const GtkWindowPeer&) = delete;

  void Show() override;
  bool IsMinimized() const override;
  void CloseRequested() override { dialogs_->CloseRequested(); }

  const WindowDef& definition() const { return definition_; }
  GtkWindow* toplevel() const { return GTK_WINDOW(toplevel_); }
  // The dialogs that the window's pages open over it.
  PageDialogs& pageDialogs() { return *dialogs_; }

  // The control's rectangle in pixels of the client area.
  ControlPeer::Rect Place(const ControlDef& control) const;
  // Puts a control's widget on the window at the control's rectangle. Controls are put in
  // creation order, which is also the order in which the keyboard moves among them.
  void Put(GtkWidget* widget, const ControlDef& control);

 private:
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnRealize(GtkWidget* widget, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void OnControlAllocated(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static void OnControlDestroyed(GtkWidget* widget, gpointer self);

  // A control's widget as it was put, with the allocation it last reported.
  struct Placed {
    GtkWidget* widget;
    const ControlDef* control;
    GdkRectangle allocated{0, 0, -1, -1};
  };

  Window& window_;
  const WindowDef& definition_;
  DialogUnits units_;
  GtkWidget* toplevel_ = nullptr;
  GtkWidget* layout_ = nullptr;
  std::unique_ptr<PageDialogs> dialogs_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  std::unique_ptr<DestroyedOutsideWatch> destroyedOutside_;
  std::vector<Placed> placed_;
};

// The dialog unit of a font as this machine renders it.
DialogUnits MeasureDialogUnits(GtkWidget* widget, const FontDef& font);

// The Pango description of a stored font; the face goes to fontconfig as it is named.
PangoFontDescriptionPtr NewFontDescription(const FontDef& font);

// CSS that gives a widget a stored font.
std::string FontCss(const FontDef& font);

// Gives one widget a style of its own.
void AddWidgetCss(GtkWidget* widget, const std::string& css);

}  // namespace zorv::runtime::gtk
