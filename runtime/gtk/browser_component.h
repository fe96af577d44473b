// The system's web-browser component, on WebKitGTK: one object is one web view with a history
// of its own, shown in the OLE control that holds it.
#pragma once

#include "runtime/browser.h"
#include "runtime/ole_container.h"

namespace zorv::runtime::gtk {

// Registers the component under runtime::kBrowserProgId; its browsers report to events.
void RegisterBrowserComponent(ComponentRegistry& registry, BrowserEvents events);

// The engine settings that every web view of the program shares; the benchmark's reference
// shell applies the same, so that both compare like with like.
void ConfigureWebEngine();

}  // namespace zorv::runtime::gtk
