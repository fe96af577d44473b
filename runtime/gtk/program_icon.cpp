#include "runtime/gtk/program_icon.h"

#include <gtk/gtk.h>

namespace zorv::runtime::gtk {
namespace {

// The name under which the icon is installed in the icon theme, as the desktop entry names it.
constexpr char kIconName[] = "zorv";
// The compiled-in copy, laid out as the icon theme's size folders are.
constexpr char kBundledIcons[] = "/zorv/icons";

}  // namespace

void UseProgramIcon() {
  // The compiled-in copy is only a stand-in: the icon theme would otherwise prefer it to the
  // installed icon, and to a theme of the user's that draws the icon its own way.
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (!gtk_icon_theme_has_icon(theme, kIconName)) {
    gtk_icon_theme_add_resource_path(theme, kBundledIcons);
  }
  gtk_window_set_default_icon_name(kIconName);
}

}  // namespace zorv::runtime::gtk
