// Calls whose form differs between GTK releases, kept here rather than in the logic.
#pragma once

#include <gtk/gtk.h>

namespace zorv::runtime::gtk {

// GTK 3.24 marks a container's own focus chain as deprecated, because the next major release
// drops it; in GTK 3 it is still the one way to give the keyboard an order other than the
// children's places on screen.
inline void SetFocusChain(GtkContainer* container, GList* widgets) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(container, widgets);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace zorv::runtime::gtk
