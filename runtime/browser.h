// The system's web-browser component as the code above the toolkit sees it. A backend registers
// the component under this identifier; the program creates browsers by it.
#pragma once

#include <string_view>

namespace zorv::runtime {

// The programmatic identifier of the web-browser component.
inline constexpr std::string_view kBrowserProgId = "Shell.Explorer.2";

}  // namespace zorv::runtime
