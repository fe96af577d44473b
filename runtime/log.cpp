#include "runtime/log.h"

#include <glib.h>

#include <string>

namespace zorv::runtime {

void LogDebug(std::string_view line) {
  // Diagnostics belong on standard error, whatever the program writes on standard output.
  static const bool toStandardError = (g_log_writer_default_set_use_stderr(TRUE), true);
  (void)toStandardError;
  const std::string text(line);
  g_log("zorv", G_LOG_LEVEL_DEBUG, "%s", text.c_str());
}

}  // namespace zorv::runtime
