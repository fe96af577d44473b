#include "runtime/gtk/outside_links.h"

#include <gio/gio.h>

#include <string>

#include "runtime/glib_ptr.h"
#include "runtime/gtk/address_rules.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime::gtk {
namespace {

std::string RequestedUri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// A page reaches the desktop only when the user asked for it with a click or a key; a page
// that tries on its own could start programs on the desktop over and over.
void OpenOutsideIfAsked(WebKitNavigationAction* action, GtkWidget* view) {
  const std::string uri = RequestedUri(action);
  if (uri.empty() || uri == "about:blank") {
    LogDebug(log_line::OutsideNothingToOpen());
  } else if (!webkit_navigation_action_is_user_gesture(action)) {
    LogDebug(log_line::OutsideRefusedUnasked(RedactedForLog(uri)));
  } else {
    OpenOutside(uri, view);
  }
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (!newWindow && IsPaneScheme(SchemeOf(RequestedUri(action)))) return FALSE;
  webkit_policy_decision_ignore(decision);
  OpenOutsideIfAsked(action, GTK_WIDGET(view));
  return TRUE;
}

// A script's window.open: the page gets no window, the desktop gets its address.
GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
  OpenOutsideIfAsked(action, GTK_WIDGET(view));
  return nullptr;
}

}  // namespace

bool OpenOutside(std::string_view uri, GtkWidget* near) {
  const std::string text(uri);
  LogDebug(log_line::Outside(RedactedForLog(text)));
  const auto context = GRef<GdkAppLaunchContext>::Adopt(
      gdk_display_get_app_launch_context(gtk_widget_get_display(near)));
  GError* raw = nullptr;
  const bool opened =
      g_app_info_launch_default_for_uri(text.c_str(), G_APP_LAUNCH_CONTEXT(context.get()), &raw);
  const GErrorPtr error(raw);
  // The error's message may quote the address, user-info and all, so the log does not show it.
  if (!opened) LogDebug(log_line::OutsideFailed(RedactedForLog(text)));
  return opened;
}

void SendOutsideLinksToDesktop(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), nullptr);
}

}  // namespace zorv::runtime::gtk
