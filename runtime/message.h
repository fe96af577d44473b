// The window system's message window: the framework reports errors through it.
#pragma once

#include <string_view>

namespace zorv::runtime {

// Shows the message and waits until the user has dismissed it. Without a started window
// system it goes to standard error. Either way it is also written to the debug log.
void ShowMessage(std::string_view title, std::string_view text);

}  // namespace zorv::runtime
