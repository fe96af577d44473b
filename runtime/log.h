// The program's debug log, under the log domain "zorv"; G_MESSAGES_DEBUG=zorv turns it on.
// End-to-end tests read these lines, so their wording is part of the contract.
#pragma once

#include <string_view>

namespace zorv::runtime {

void LogDebug(std::string_view line);

// Diagnostics belong on standard error, whatever the program writes on standard output. GLib
// takes this only before the first thread starts, so start-up calls it before the toolkit.
void SendLogToStandardError();

}  // namespace zorv::runtime
