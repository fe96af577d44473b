/*
 * Looks up an error by its number, records it in the calling thread's status, fills in its text,
 * logs it, shows it and halts the program when it is fatal. Setup must come before the first
 * report or procedure name, because it creates the lists and stores the status variable they rely
 * on. The threads share the lists under CRITSECT, while each thread has a status of its own.
 * Message texts draw on that status and on the thread's newest procedure name.
 */
#include "framework/error_manager.h"

#include <algorithm>

#include "runtime/fixed_text.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"
#include "runtime/message.h"
#include "runtime/process.h"

namespace zorv::framework {
namespace {

std::vector<ErrorDefinition> BuiltInErrors() {
  return {
      {kErrorWindowNotOpened, "The window could not be opened.\n\n%Message", "Window Error",
       kFatalityNotify, runtime::ShareText("Window")},
  };
}

// The search resumes behind the inserted value, so a value that contains its own placeholder is
// not expanded again and the loop ends.
void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

void ErrorLog::Write(std::int32_t id, std::string_view title, std::string_view text) {
  runtime::LogDebug(runtime::log_line::Error(id, title, text));
}

ErrorManager::ErrorManager() : CRITSECT(std::make_unique<runtime::Lock>()) {}

ErrorManager::~ErrorManager() {
  {
    runtime::Lock::Held hold(*CRITSECT);
    ERRORS.reset();
    HISTORY.reset();
    PROCNAMES.reset();
    STDERRORLOG.reset();
  }
  // Only now, after `hold` has left its scope, since releasing it still needs the lock.
  CRITSECT.reset();
}

void ErrorManager::Setup(const runtime::ThreadVar<ErrorStatus>& status) {
  runtime::Lock::Held hold(*CRITSECT);
  STATUS = &status;
  ERRORS = std::make_unique<std::vector<ErrorDefinition>>(BuiltInErrors());
  HISTORY = std::make_unique<std::vector<ErrorDefinition>>();
  PROCNAMES = std::make_unique<std::vector<ProcName>>();
  STDERRORLOG = std::make_unique<ErrorLog>();
}

void ErrorManager::SetProcedure(std::string_view name) {
  runtime::Lock::Held hold(*CRITSECT);
  PROCNAMES->push_back({runtime::CurrentThreadNumber(), std::string(runtime::TrimTrailing(name))});
}

void ErrorManager::SetProcedure() {
  runtime::Lock::Held hold(*CRITSECT);
  const std::int32_t thread = runtime::CurrentThreadNumber();
  auto newest = std::find_if(PROCNAMES->rbegin(), PROCNAMES->rend(),
                             [thread](const ProcName& entry) { return entry.THREAD == thread; });
  if (newest == PROCNAMES->rend() || runtime::TrimTrailing(newest->NAME).empty()) return;
  // A reverse iterator's base() lies one past its element, so the step forward makes base() point
  // at the element itself. With entries of threads 1, 2, 1 in the list, thread 1's call erases
  // index 2.
  PROCNAMES->erase(std::next(newest).base());
}

std::string ErrorManager::CurrentProcedure() const {
  runtime::Lock::Held hold(*CRITSECT);
  if (!PROCNAMES) return {};
  const std::int32_t thread = runtime::CurrentThreadNumber();
  for (auto it = PROCNAMES->rbegin(); it != PROCNAMES->rend(); ++it) {
    if (it->THREAD == thread) return it->NAME;
  }
  return {};
}

std::string ErrorManager::Substitute(std::string_view message) const {
  if (STATUS == nullptr) return std::string(message);
  return Substitute(message, runtime::ThreadCopyOf(*STATUS).V.MESSAGETEXT.view());
}

std::string ErrorManager::Substitute(std::string_view message, std::string_view messageText) const {
  std::string text(message);
  if (STATUS == nullptr) return text;
  const ErrorStatus::Group& v = runtime::ThreadCopyOf(*STATUS).V;
  // Longer placeholders first, so that "%FileErrorCode" is not taken for "%FileError".
  ReplaceAll(text, "%FileErrorCode", v.SAVEFILEERRORCODE.view());
  ReplaceAll(text, "%FileError", v.SAVEFILEERROR.view());
  ReplaceAll(text, "%ErrorCode", std::to_string(v.SAVEERRORCODE));
  // With code 30, "%ErrorCode" has become "30" by now; run earlier, this line would have left
  // "Code" behind the error text.
  ReplaceAll(text, "%Error", v.SAVEERROR.view());
  ReplaceAll(text, "%Field", v.FIELDNAME.view());
  ReplaceAll(text, "%File", v.FILENAME.view());
  ReplaceAll(text, "%Key", v.KEYNAME.view());
  ReplaceAll(text, "%Category",
             v.ERRORBUFFER.CATEGORY ? std::string_view(*v.ERRORBUFFER.CATEGORY) : "");
  ReplaceAll(text, "%Procedure", CurrentProcedure());
  // Last, so that placeholders in the free text stay as they are.
  ReplaceAll(text, "%Message", messageText);
  return text;
}

void ErrorManager::ThrowMessage(std::int32_t id, std::string_view text) {
  // This copy is used after the lock is released: Substitute takes the lock again through
  // CurrentProcedure, and other threads need not wait for the message window.
  ErrorDefinition error;
  {
    runtime::Lock::Held hold(*CRITSECT);
    auto found = std::find_if(ERRORS->begin(), ERRORS->end(),
                              [id](const ErrorDefinition& e) { return e.ID == id; });
    // An unknown number changes nothing and shows nothing.
    if (found == ERRORS->end()) return;
    error = *found;
    ErrorStatus::Group& v = runtime::ThreadCopyOf(*STATUS).V;
    v.MESSAGETEXT.Assign(text);
    // Must precede the new ID: over two reports of error 1 on a fresh status, PREVERRORID is first
    // 0, then 1.
    v.PREVERRORID = v.ERRORBUFFER.ID;
    v.ERRORBUFFER.ID = error.ID;
    v.ERRORBUFFER.MESSAGE = std::make_unique<std::string>(error.MESSAGE);
    v.ERRORBUFFER.TITLE = std::make_unique<std::string>(error.TITLE);
    v.ERRORBUFFER.FATALITY = error.FATALITY;
    v.ERRORBUFFER.CATEGORY = error.CATEGORY;
    HISTORY->push_back(error);
  }
  // The status field holds at most 254 characters; the message window shows the whole text.
  const std::string shown = Substitute(error.MESSAGE, text);
  STDERRORLOG->Write(id, error.TITLE, shown);
  runtime::ShowMessage(error.TITLE, shown);
  if (error.FATALITY == kFatalityFatal) runtime::FatalHalt(0);
}

}  // namespace zorv::framework
