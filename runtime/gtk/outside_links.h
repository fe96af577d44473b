// What the pane does not show itself goes to the desktop: a link or a script that asks for a new
// window, and an address of a scheme such as "mailto:" or "tel:", open in the desktop's default
// handler, and the pane keeps its page.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace zorv::runtime::gtk {

// Hands the URI to the desktop's default handler for it, with the display of `near`; logs what
// it did. False when the desktop has no handler or the handler could not be started.
bool OpenOutside(std::string_view uri, GtkWidget* near);

// Makes the view send new windows and addresses of outside schemes to the desktop. A page does
// this only on the user's click: unasked, the view refuses them and stays where it is. Holds no
// state, so nothing needs disconnecting when the view goes.
void SendOutsideLinksToDesktop(WebKitWebView* view);

}  // namespace zorv::runtime::gtk
