// Shared texts: the runtime keeps one copy of each distinct text, so equal texts have the same
// handle. Trailing blanks are dropped before a text is shared, so the empty text is the null
// handle. Shared texts live as long as the process.
#pragma once

#include <string>
#include <string_view>

namespace zorv::runtime {

using SharedText = const std::string*;

SharedText ShareText(std::string_view text);

}  // namespace zorv::runtime
