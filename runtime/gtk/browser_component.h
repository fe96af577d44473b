// The system's web-browser component, on WebKitGTK: one object is one web view with a history
// of its own, shown in the OLE control that holds it.
#pragma once

#include <string>
#include <string_view>

#include "runtime/ole_container.h"

namespace zorv::runtime::gtk {

inline constexpr std::string_view kBrowserProgId = "Shell.Explorer.2";

void RegisterBrowserComponent(ComponentRegistry& registry);

// The address that navigate goes to for a text: an absolute local path opens that file, a
// text with a scheme goes there as it is, anything else is taken as a web address.
std::string AddressToUri(std::string_view text);

// The text as the debug log may show it: an address's user-info never appears in the log.
std::string RedactedForLog(std::string_view text);

// The engine settings that every web view of the program shares; the benchmark's reference
// shell applies the same, so that both compare like with like.
void ConfigureWebEngine();

}  // namespace zorv::runtime::gtk
