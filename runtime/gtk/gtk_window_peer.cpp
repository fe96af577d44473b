#include "runtime/gtk/gtk_window_peer.h"

#include <string>

#include "runtime/glib_ptr.h"
#include "runtime/gtk/gtk_compat.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime::gtk {
namespace {

constexpr char kAllLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

GdkRectangle PrimaryWorkArea(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A bare X server has no primary monitor; its first one stands in.
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace

PangoFontDescriptionPtr NewFontDescription(const FontDef& font) {
  PangoFontDescriptionPtr owned(pango_font_description_new());
  PangoFontDescription* description = owned.get();
  pango_font_description_set_family(description, font.face.c_str());
  pango_font_description_set_size(description, font.points * PANGO_SCALE);
  if (font.weight != kDefaultFontWeight) {
    pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight));
  }
  if (font.italic) pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
  return owned;
}

std::string FontCss(const FontDef& font) {
  std::string css =
      "* { font-family: \"" + font.face + "\"; font-size: " + std::to_string(font.points) + "pt;";
  if (font.weight != kDefaultFontWeight)
    css += " font-weight: " + std::to_string(font.weight) + ";";
  css += font.italic ? " font-style: italic; }" : " font-style: normal; }";
  return css;
}

void AddWidgetCss(GtkWidget* widget, const std::string& css) {
  auto provider = GRef<GtkCssProvider>::Adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

DialogUnits MeasureDialogUnits(GtkWidget* widget, const FontDef& font) {
  auto context = GRef<PangoContext>::Adopt(gtk_widget_create_pango_context(widget));
  const PangoFontDescriptionPtr description = NewFontDescription(font);
  auto layout = GRef<PangoLayout>::Adopt(pango_layout_new(context.get()));
  pango_layout_set_font_description(layout.get(), description.get());
  pango_layout_set_text(layout.get(), kAllLetters, -1);
  int width = 0;
  pango_layout_get_pixel_size(layout.get(), &width, nullptr);
  const PangoFontMetricsPtr metrics(
      pango_context_get_metrics(context.get(), description.get(), pango_language_get_default()));
  const int height = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics.get()) +
                                  pango_font_metrics_get_descent(metrics.get()));
  return DialogUnits{AverageCharWidth(width), height};
}

GtkWindowPeer::GtkWindowPeer(Window& window, const WindowDef& definition)
    : window_(window), definition_(definition) {
  toplevel_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(toplevel(), definition.title.c_str());
  gtk_window_set_resizable(toplevel(), definition.resizeFrame);
  units_ = MeasureDialogUnits(toplevel_, definition.font);

  if (definition.background) {
    const Rgb& c = *definition.background;
    AddWidgetCss(toplevel_, "* { background-color: rgb(" + std::to_string(c.red) + "," +
                                std::to_string(c.green) + "," + std::to_string(c.blue) + "); }");
  }
  // A layout, unlike a fixed container, does not make its children's extent the window's
  // minimum size: a control may reach past the client area, and there it is cut off.
  layout_ = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(toplevel_), layout_);
  gtk_window_set_default_size(toplevel(), units_.ToPixelsX(definition.width),
                              units_.ToPixelsY(definition.height));

  dialogs_ =
      std::make_unique<PageDialogs>(toplevel(), [this] { window_.Post(Event::kCloseWindow); });
  g_signal_connect(toplevel_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(toplevel_, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(toplevel_, "configure-event", G_CALLBACK(OnConfigure), this);
  // A window that another program destroys is closed, as the close box would close it.
  destroyedOutside_ = std::make_unique<DestroyedOutsideWatch>(
      toplevel_, [this] { window_.Post(Event::kCloseWindow); });
}

GtkWindowPeer::~GtkWindowPeer() {
  destroyedOutside_.reset();
  for (const Placed& placed : placed_) g_signal_handlers_disconnect_by_data(placed.widget, this);
  g_signal_handlers_disconnect_by_data(toplevel_, this);
  dialogs_.reset();
  gtk_widget_destroy(toplevel_);
}

void GtkWindowPeer::Show() {
  if (definition_.centred) {
    // The position given is the client area's; with centre gravity the window manager keeps
    // the client's centre where it is and puts the frame, caption included, around it. So the
    // restored rectangle is centred whatever the frame's size.
    const GdkRectangle area = PrimaryWorkArea(toplevel_);
    const int width = units_.ToPixelsX(definition_.width);
    const int height = units_.ToPixelsY(definition_.height);
    gtk_window_set_gravity(toplevel(), GDK_GRAVITY_CENTER);
    gtk_window_move(toplevel(), area.x + (area.width - width) / 2,
                    area.y + (area.height - height) / 2);
  }
  if (definition_.maximize) gtk_window_maximize(toplevel());
  // The keyboard follows the controls' creation order, not their places on screen: left to
  // itself the toolkit orders them by their centres, and controls whose centres share a row
  // would go left to right whatever the definition says.
  GList* order = nullptr;
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it)
    order = g_list_prepend(order, it->widget);
  SetFocusChain(GTK_CONTAINER(layout_), order);
  g_list_free(order);
  gtk_widget_show_all(toplevel_);
}

bool GtkWindowPeer::IsMinimized() const {
  GdkWindow* gdkWindow = gtk_widget_get_window(toplevel_);
  return gdkWindow != nullptr && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED);
}

ControlPeer::Rect GtkWindowPeer::Place(const ControlDef& control) const {
  return {units_.ToPixelsX(control.x), units_.ToPixelsY(control.y), units_.ToPixelsX(control.width),
          units_.ToPixelsY(control.height)};
}

void GtkWindowPeer::Put(GtkWidget* widget, const ControlDef& control) {
  const ControlPeer::Rect rect = Place(control);
  gtk_widget_set_size_request(widget, rect.width, rect.height);
  gtk_layout_put(GTK_LAYOUT(layout_), widget, rect.x, rect.y);
  placed_.push_back({widget, &control});
  g_signal_connect(widget, "size-allocate", G_CALLBACK(OnControlAllocated), this);
  g_signal_connect(widget, "destroy", G_CALLBACK(OnControlDestroyed), this);
}

void GtkWindowPeer::OnControlAllocated(GtkWidget* widget, GdkRectangle* allocation, gpointer self) {
  // What the control got, which is not always what it asked for: a widget never gets less
  // than its own minimum size.
  for (Placed& placed : static_cast<GtkWindowPeer*>(self)->placed_) {
    if (placed.widget != widget) continue;
    const GdkRectangle& a = *allocation;
    const GdkRectangle& last = placed.allocated;
    if (a.x == last.x && a.y == last.y && a.width == last.width && a.height == last.height) return;
    placed.allocated = a;
    LogDebug(log_line::ControlAllocated(placed.control->number, placed.control->label,
                                        {a.x, a.y, a.width, a.height}));
    return;
  }
}

void GtkWindowPeer::OnControlDestroyed(GtkWidget* widget, gpointer self) {
  std::erase_if(static_cast<GtkWindowPeer*>(self)->placed_,
                [widget](const Placed& placed) { return placed.widget == widget; });
}

gboolean GtkWindowPeer::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // The close box asks; the window's controller decides, and closes the window itself.
  static_cast<GtkWindowPeer*>(self)->window_.Post(Event::kCloseWindow);
  return TRUE;
}

void GtkWindowPeer::OnRealize(GtkWidget* widget, gpointer self) {
  const WindowDef& def = static_cast<GtkWindowPeer*>(self)->definition_;
  // With ALL set, each further bit takes its decoration or function away. A window without an
  // icon has no minimize box.
  int decorations = GDK_DECOR_ALL | GDK_DECOR_MINIMIZE;
  int functions = GDK_FUNC_ALL | GDK_FUNC_MINIMIZE;
  if (!def.maxBox) {
    decorations |= GDK_DECOR_MAXIMIZE;
    functions |= GDK_FUNC_MAXIMIZE;
  }
  if (!def.systemMenu) decorations |= GDK_DECOR_MENU;
  if (!def.resizeFrame) {
    decorations |= GDK_DECOR_RESIZEH;
    functions |= GDK_FUNC_RESIZE;
  }
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  gdk_window_set_decorations(gdkWindow, static_cast<GdkWMDecoration>(decorations));
  gdk_window_set_functions(gdkWindow, static_cast<GdkWMFunction>(functions));
}

gboolean GtkWindowPeer::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* peer = static_cast<GtkWindowPeer*>(self);
  if (peer->definition_.imm &&
      (event->width != peer->lastWidth_ || event->height != peer->lastHeight_)) {
    // The first configure only reports the size that the opening already announced.
    if (peer->lastWidth_ != 0) peer->window_.Post(Event::kSized);
    peer->lastWidth_ = event->width;
    peer->lastHeight_ = event->height;
  }
  return FALSE;
}

}  // namespace zorv::runtime::gtk
