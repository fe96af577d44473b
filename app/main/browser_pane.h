// The browser pane of the guide window: the object in its OLE control, replaced by a fresh
// browser for every opening, GO and Home, and sent to an address.
#pragma once

#include <cstdint>

#include "runtime/fixed_text.h"
#include "runtime/window.h"

namespace zorv::app {

// Releases the browser that the pane holds and creates a new one, with no page and no history.
void RecreateBrowser(runtime::Window& window);
// The pane's GrabHandles setting, which it keeps for every browser it creates later.
void SetGrabHandles(runtime::Window& window, std::int32_t value);
// Sends the pane's browser to the address without its leading and trailing blanks, as one text
// whatever it holds; with nothing left, navigate is called with no argument.
void NavigateBrowser(runtime::Window& window, const runtime::FixedText<255>& address);

}  // namespace zorv::app
