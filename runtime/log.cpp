/*
 * Hands finished lines to GLib's log.
 */
#include "runtime/log.h"

#include <glib.h>

#include <string>

namespace zorv::runtime {

void SendLogToStandardError() { g_log_writer_default_set_use_stderr(TRUE); }

void LogDebug(std::string_view line) {
  const std::string text(line);
  // The fixed format keeps a "%" in the line literal.
  g_log("zorv", G_LOG_LEVEL_DEBUG, "%s", text.c_str());
}

}  // namespace zorv::runtime
