// Destroying a web view so that all of it goes.
#pragma once

#include <webkit2/webkit2.h>

namespace zorv::runtime::gtk {

// Destroys `view` as gtk_widget_destroy does, and first takes out the text view that the
// engine keeps inside every web view, as an internal child, to read the desktop's key
// bindings. Destroying a container lets go of its ordinary children only, and the engine's
// own clean-up forgets that one without letting it go, so each released view would leave it
// behind for as long as the program runs. Taken out through the container, which the engine
// handles, it goes with the view.
void DestroyWebView(WebKitWebView* view);

}  // namespace zorv::runtime::gtk
