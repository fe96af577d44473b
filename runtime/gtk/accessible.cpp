#include "runtime/gtk/accessible.h"

namespace zorv::runtime::gtk {
namespace {

// The window's prompt that still waits for a control to label. It is held by a reference that
// the window drops when it goes, so a prompt without a control after it outlives nothing.
constexpr char kPendingPrompt[] = "zorv-pending-prompt";

}  // namespace

void DescribeDrawn(GtkWidget* widget, AtkRole role, const std::string& name) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  atk_object_set_role(accessible, role);
  if (!name.empty()) atk_object_set_name(accessible, name.c_str());
}

std::string PictureName(const std::string& fileName) {
  std::string name = fileName.substr(fileName.find_last_of('/') + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name) {
    if (c == '_') c = ' ';
  }
  return name;
}

void OfferLabel(GtkWindow* window, GtkWidget* prompt, const std::string& text) {
  DescribeDrawn(prompt, ATK_ROLE_LABEL, text);
  g_object_set_data_full(G_OBJECT(window), kPendingPrompt, g_object_ref(prompt), g_object_unref);
}

void TakeLabel(GtkWindow* window, GtkWidget* labelled) {
  auto* prompt = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), kPendingPrompt));
  if (prompt == nullptr) return;
  AtkObject* label = gtk_widget_get_accessible(prompt);
  AtkObject* target = gtk_widget_get_accessible(labelled);
  atk_object_add_relationship(target, ATK_RELATION_LABELLED_BY, label);
  atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, target);
  if (const char* name = atk_object_get_name(label); name != nullptr && *name != '\0') {
    atk_object_set_name(target, name);
  }
  g_object_set_data(G_OBJECT(window), kPendingPrompt, nullptr);
}

}  // namespace zorv::runtime::gtk
