#include "runtime/gtk/web_view_release.h"

#include <gtk/gtk.h>

#include <vector>

namespace zorv::runtime::gtk {

void DestroyWebView(WebKitWebView* view) {
  GtkContainer* container = GTK_CONTAINER(view);
  // Gathered first, since removing a child while the container walks them is not safe. Only
  // text views: the engine's other internal children (a page's dialog, an inspector) have
  // clean-ups of their own.
  std::vector<GtkWidget*> internal;
  gtk_container_forall(
      container,
      [](GtkWidget* child, gpointer list) {
        if (GTK_IS_TEXT_VIEW(child)) static_cast<std::vector<GtkWidget*>*>(list)->push_back(child);
      },
      &internal);
  for (GtkWidget* child : internal) gtk_container_remove(container, child);
  gtk_widget_destroy(GTK_WIDGET(view));
}

}  // namespace zorv::runtime::gtk
