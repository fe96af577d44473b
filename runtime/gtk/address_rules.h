// How a typed address becomes the URI that the browser pane loads, which schemes the pane shows
// itself, and what of an address the debug log may show.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zorv::runtime::gtk {

// Whether something outside the pane opens addresses of a scheme (given in lower case).
using SchemeHandled = std::function<bool(std::string_view scheme)>;

// Whether the desktop has a default handler for the scheme.
bool DesktopHandles(std::string_view scheme);

// The scheme of a URI in lower case, or empty when it has none.
std::string SchemeOf(std::string_view uri);

// Whether the pane shows addresses of the scheme itself; every other scheme belongs to the
// desktop's handler for it.
bool IsPaneScheme(std::string_view scheme);

// The address that navigate goes to for a text: an absolute local path opens that file, a
// text with a scheme goes there as it is, anything else is taken as a web address. A text such
// as "user:secret@host" reads as a web address with user-info, unless the pane or, by
// `handled`, the desktop opens its would-be scheme.
std::string AddressToUri(std::string_view text, const SchemeHandled& handled = DesktopHandles);

// A URI as the debug log may show it: its user-info never appears.
std::string RedactedForLog(std::string_view uri);

// A typed address as the debug log may show it, given the URI that it loads: as typed, unless
// the loaded URI carries user-info; then the loaded URI without it.
std::string TypedAddressForLog(std::string_view typed, std::string_view uri);

}  // namespace zorv::runtime::gtk
