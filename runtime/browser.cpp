/*
 * Supplies browser callbacks that each write one debug-log line; they capture nothing, so copies
 * depend on no other object's lifetime.
 */
#include "runtime/browser.h"

#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime {

BrowserEvents LoggedBrowserEvents() {
  return {
      .loadFinished = [](std::string_view uri) { LogDebug(log_line::LoadFinished(uri)); },
      .processGone = [] { LogDebug(log_line::BrowserWebProcessTerminated()); },
      .sharedProcessGone = [] { LogDebug(log_line::WebProcessTerminated()); },
  };
}

}  // namespace zorv::runtime
