#include "runtime/gtk/controls.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "runtime/glib_ptr.h"
#include "runtime/gtk/accessible.h"
#include "runtime/gtk/gtk_window_peer.h"
#include "runtime/gtk/ole_host.h"
#include "runtime/gtk/picture.h"
#include "runtime/window.h"

namespace zorv::runtime::gtk {
namespace {

// The system's colours for text and for the two lines of a panel's edge.
constexpr double kTextColour[] = {0.0, 0.0, 0.0};
constexpr double kHighlight[] = {1.0, 1.0, 1.0};
constexpr double kShadow[] = {160 / 255.0, 160 / 255.0, 160 / 255.0};
// The 3-D face colour that a window without a colour of its own is painted in.
constexpr Rgb kFaceColour{240, 240, 240};

Rgb Background(const GtkWindowPeer& window) {
  return window.definition().background.value_or(kFaceColour);
}

void FillRgb(cairo_t* cr, const Rgb& c, int width, int height) {
  cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
}

const FontDef& FontOf(const ControlDef& control, const GtkWindowPeer& window) {
  return control.font ? *control.font : window.definition().font;
}

// A control drawn by the window system itself on a plain drawing area.
class DrawnPeer : public ControlPeer {
 public:
  DrawnPeer(GtkWindowPeer& window, const ControlDef& def)
      : window_(window), def_(def), rect_(window.Place(def)), area_(gtk_drawing_area_new()) {
    g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
    window.Put(area_, def);
  }
  ~DrawnPeer() override {
    g_signal_handlers_disconnect_by_data(area_, this);
    gtk_widget_destroy(area_);
  }
  Rect Bounds() const override { return rect_; }

 protected:
  virtual void Draw(cairo_t* cr) = 0;
  GtkWindowPeer& window_;
  const ControlDef& def_;
  Rect rect_;
  GtkWidget* area_;

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    static_cast<DrawnPeer*>(self)->Draw(cr);
    return TRUE;
  }
};

// STRING and PROMPT: one line of text from the top of the control, cut at its edges.
class TextPeer final : public DrawnPeer {
 public:
  TextPeer(GtkWindowPeer& window, const ControlDef& def) : DrawnPeer(window, def) {
    if (def.kind == ControlKind::kPrompt) {
      OfferLabel(window.toplevel(), area_, def.text);
    } else {
      DescribeDrawn(area_, ATK_ROLE_LABEL, def.text);
    }
  }

 private:
  void Draw(cairo_t* cr) override {
    // A transparent text lets the panel and the window show through its box.
    if (!def_.trn) FillRgb(cr, Background(window_), rect_.width, rect_.height);
    auto layout =
        GRef<PangoLayout>::Adopt(gtk_widget_create_pango_layout(area_, def_.text.c_str()));
    pango_layout_set_font_description(layout.get(),
                                      NewFontDescription(FontOf(def_, window_)).get());
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    const int x = def_.center ? (rect_.width - width) / 2 : 0;
    cairo_set_source_rgb(cr, kTextColour[0], kTextColour[1], kTextColour[2]);
    cairo_move_to(cr, x, 0);
    pango_cairo_show_layout(cr, layout.get());
  }
};

// IMAGE: a picture at its natural size, centred where the control is larger and cut at the
// right or bottom edge where it is smaller.
class ImagePeer final : public DrawnPeer {
 public:
  ImagePeer(GtkWindowPeer& window, const ControlDef& def)
      : DrawnPeer(window, def), picture_(LoadPicture(def.picture)) {
    DescribeDrawn(area_, ATK_ROLE_IMAGE, PictureName(def.picture));
  }

 private:
  void Draw(cairo_t* cr) override {
    const int pictureWidth = picture_ ? gdk_pixbuf_get_width(picture_.get()) : 0;
    const int pictureHeight = picture_ ? gdk_pixbuf_get_height(picture_.get()) : 0;
    if (pictureWidth < rect_.width || pictureHeight < rect_.height) {
      FillRgb(cr, Background(window_), rect_.width, rect_.height);
    }
    if (!picture_) return;
    const int boxWidth = std::max(rect_.width, pictureWidth);
    const int boxHeight = std::max(rect_.height, pictureHeight);
    gdk_cairo_set_source_pixbuf(cr, picture_.get(), (boxWidth - pictureWidth) / 2,
                                (boxHeight - pictureHeight) / 2);
    cairo_rectangle(cr, 0, 0, rect_.width, rect_.height);
    cairo_fill(cr);
  }

  GRef<GdkPixbuf> picture_;
};

// PANEL: the default edge of an outer and an inner line; the inside is not filled.
class PanelPeer final : public DrawnPeer {
 public:
  // A panel only groups what lies on it; it has no name of its own.
  PanelPeer(GtkWindowPeer& window, const ControlDef& def) : DrawnPeer(window, def) {
    DescribeDrawn(area_, ATK_ROLE_PANEL, "");
  }

 private:
  static void Frame(cairo_t* cr, double inset, int width, int height, const double* topLeft,
                    const double* bottomRight) {
    const double l = inset + 0.5, t = inset + 0.5;
    const double r = width - inset - 0.5, b = height - inset - 0.5;
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, topLeft[0], topLeft[1], topLeft[2]);
    cairo_move_to(cr, l, b);
    cairo_line_to(cr, l, t);
    cairo_line_to(cr, r, t);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, bottomRight[0], bottomRight[1], bottomRight[2]);
    cairo_move_to(cr, r, t);
    cairo_line_to(cr, r, b);
    cairo_line_to(cr, l, b);
    cairo_stroke(cr);
  }
  void Draw(cairo_t* cr) override {
    Frame(cr, 0, rect_.width, rect_.height, kHighlight, kShadow);
    Frame(cr, 1, rect_.width, rect_.height, kShadow, kHighlight);
  }
};

// Buttons and the entry are toolkit widgets, squeezed to the control's rectangle.
constexpr char kCompactCss[] = "* { min-height: 0; min-width: 0; padding: 0 2px; margin: 0; }";

class ButtonPeer final : public ControlPeer {
 public:
  ButtonPeer(GtkWindowPeer& window, Control& control)
      : control_(control),
        rect_(window.Place(control.definition())),
        button_(gtk_button_new_with_label(control.definition().text.c_str())) {
    const ControlDef& def = control.definition();
    AddWidgetCss(button_, kCompactCss);
    AddWidgetCss(gtk_bin_get_child(GTK_BIN(button_)), FontCss(FontOf(def, window)));
    g_signal_connect(button_, "clicked", G_CALLBACK(OnClicked), this);
    window.Put(button_, def);
    if (def.isDefault) {
      gtk_widget_set_can_default(button_, TRUE);
      gtk_window_set_default(window.toplevel(), button_);
    }
  }
  ~ButtonPeer() override {
    g_signal_handlers_disconnect_by_data(button_, this);
    gtk_widget_destroy(button_);
  }
  Rect Bounds() const override { return rect_; }
  bool CanFocus() const override { return true; }
  void Focus() override { gtk_widget_grab_focus(button_); }

 private:
  // A click and Enter on the default button alike: the button takes the focus before it is
  // accepted, so an edited entry is stored first.
  static void OnClicked(GtkButton*, gpointer self) {
    static_cast<ButtonPeer*>(self)->control_.Press();
  }

  Control& control_;
  Rect rect_;
  GtkWidget* button_;
};

// The number of characters an "@sN" picture edits; 0 when it says nothing of a length.
int PictureLength(const std::string& picture) {
  if (picture.size() < 3 || picture[0] != '@' || (picture[1] != 's' && picture[1] != 'S')) return 0;
  int length = 0;
  std::from_chars(picture.data() + 2, picture.data() + picture.size(), length);
  return length;
}

class EntryPeer final : public ControlPeer {
 public:
  EntryPeer(GtkWindowPeer& window, Control& control)
      : control_(control),
        toplevel_(window.toplevel()),
        rect_(window.Place(control.definition())),
        entry_(gtk_entry_new()) {
    const ControlDef& def = control.definition();
    AddWidgetCss(entry_, std::string(kCompactCss) + FontCss(FontOf(def, window)));
    gtk_entry_set_width_chars(GTK_ENTRY(entry_), 1);
    if (const int length = PictureLength(def.entryPicture); length > 0) {
      gtk_entry_set_max_length(GTK_ENTRY(entry_), length);
    }
    // Enter is not the entry's: it presses the window's default button.
    gtk_entry_set_activates_default(GTK_ENTRY(entry_), TRUE);
    g_signal_connect(entry_, "changed", G_CALLBACK(OnChanged), this);
    g_signal_connect(toplevel_, "set-focus", G_CALLBACK(OnSetFocus), this);
    window.Put(entry_, def);
    TakeLabel(toplevel_, entry_);
  }
  ~EntryPeer() override {
    g_signal_handlers_disconnect_by_data(toplevel_, this);
    g_signal_handlers_disconnect_by_data(entry_, this);
    gtk_widget_destroy(entry_);
  }
  Rect Bounds() const override { return rect_; }
  bool CanFocus() const override { return true; }
  void Focus() override { gtk_widget_grab_focus(entry_); }
  void Display(std::string_view value) override {
    const std::string text(value);
    displaying_ = true;
    gtk_entry_set_text(GTK_ENTRY(entry_), text.c_str());
    displaying_ = false;
    changed_ = false;
  }

 private:
  static void OnChanged(GtkEditable*, gpointer self) {
    auto* peer = static_cast<EntryPeer*>(self);
    if (!peer->displaying_) peer->changed_ = true;
  }
  // The focus is about to move: an entry that leaves it after a change stores its text. This
  // runs before the focus moves, so the store comes before whatever the new focus posts.
  static void OnSetFocus(GtkWindow*, GtkWidget* next, gpointer self) {
    auto* peer = static_cast<EntryPeer*>(self);
    if (next == peer->entry_ || !peer->changed_) return;
    if (gtk_window_get_focus(peer->toplevel_) != peer->entry_) return;
    peer->changed_ = false;
    peer->control_.StoreText(gtk_entry_get_text(GTK_ENTRY(peer->entry_)));
  }

  Control& control_;
  GtkWindow* toplevel_;
  Rect rect_;
  GtkWidget* entry_;
  bool changed_ = false;
  bool displaying_ = false;
};

template <typename Peer>
std::unique_ptr<ControlPeer> MakeDrawn(WindowPeer& window, Control& control) {
  return std::make_unique<Peer>(static_cast<GtkWindowPeer&>(window), control.definition());
}

template <typename Peer>
std::unique_ptr<ControlPeer> MakeWidget(WindowPeer& window, Control& control) {
  return std::make_unique<Peer>(static_cast<GtkWindowPeer&>(window), control);
}

std::unique_ptr<ControlPeer> MakeOleHost(WindowPeer& peer, Control& control) {
  auto& window = static_cast<GtkWindowPeer&>(peer);
  const ControlPeer::Rect rect = window.Place(control.definition());
  GtkWidget* area = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  window.Put(area, control.definition());
  return std::make_unique<OleHost>(area, rect, window.pageDialogs());
}

}  // namespace

OleHost::~OleHost() { gtk_widget_destroy(area_); }

ControlFactory ControlFactoryFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::kString:
    case ControlKind::kPrompt: return &MakeDrawn<TextPeer>;
    case ControlKind::kImage: return &MakeDrawn<ImagePeer>;
    case ControlKind::kPanel: return &MakeDrawn<PanelPeer>;
    case ControlKind::kButton: return &MakeWidget<ButtonPeer>;
    case ControlKind::kEntry: return &MakeWidget<EntryPeer>;
    case ControlKind::kOle: return &MakeOleHost;
  }
  return nullptr;
}

}  // namespace zorv::runtime::gtk
