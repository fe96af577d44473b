/*
 * Logs the message before showing it, so the line is written even while a window waits;
 * ActiveToolkit gives null until RuntimeStartup has started one.
 */
#include "runtime/message.h"

#include <cstdio>
#include <string>

#include "runtime/log.h"
#include "runtime/log_lines.h"
#include "runtime/process.h"
#include "runtime/toolkit.h"

namespace zorv::runtime {

void ShowMessage(std::string_view title, std::string_view text) {
  LogDebug(log_line::Message(title, text));
  if (Toolkit* toolkit = ActiveToolkit()) return toolkit->ShowMessage(title, text);
  std::fprintf(stderr, "%s\n", log_line::MessageWithoutWindow(title, text).c_str());
}

}  // namespace zorv::runtime
