// The system's web-browser component, on WebKitGTK: one object is one web view with a history
// of its own, shown in the OLE control that holds it.
#pragma once

#include <functional>
#include <memory>

#include "runtime/browser.h"
#include "runtime/gtk/process_anchor.h"
#include "runtime/ole_container.h"

namespace zorv::runtime::gtk {

// Hands over a process anchor that was started before any control, or nothing.
using StartedAnchor = std::function<std::unique_ptr<ProcessAnchor>()>;

// Registers the component under runtime::kBrowserProgId; its browsers report to events. A
// control made for it takes the anchor that started gives, when it gives one, and otherwise
// starts its own.
void RegisterBrowserComponent(ComponentRegistry& registry, BrowserEvents events,
                              StartedAnchor started = nullptr);

// The engine settings that every web view of the program shares; the benchmark's reference
// shell applies the same, so that both compare like with like.
void ConfigureWebEngine();

}  // namespace zorv::runtime::gtk
