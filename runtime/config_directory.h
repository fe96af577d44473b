// The user's configuration directory, where settings files named without a directory live.
#pragma once

#include <string>

namespace zorv::runtime {

// XDG_CONFIG_HOME when it holds an absolute path; otherwise the folder ".config" in the user's
// home directory. The XDG rules call a relative value invalid and say to ignore it, so an
// unset, empty or relative XDG_CONFIG_HOME all give the same folder, whatever the working
// directory. The variable is read on every call.
std::string UserConfigDirectory();

}  // namespace zorv::runtime
