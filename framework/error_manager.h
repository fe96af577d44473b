// The framework's error manager: one object for the whole program that reports errors in
// message windows. It keeps the details of each report in the reporting thread's error-status
// object, and a per-thread stack of procedure names for its messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/error_status.h"
#include "runtime/lock.h"
#include "runtime/shared_text.h"
#include "runtime/thread_var.h"

namespace zorv::framework {

// Numbers of the framework's built-in errors.
enum ErrorId : std::int32_t {
  kErrorWindowNotOpened = 1,  // "%Message" names the window and what is wrong
};

enum Fatality : std::uint8_t {
  kFatalityNotify = 0,  // shown, then the program goes on
  kFatalityFatal = 3,   // shown, then the program halts without its clean-up pass
};

struct ErrorDefinition {
  std::int32_t ID;
  std::string MESSAGE;
  std::string TITLE;
  std::uint8_t FATALITY;
  runtime::SharedText CATEGORY;
};

struct ProcName {
  std::int32_t THREAD;
  std::string NAME;  // without trailing blanks
};

// Where every reported error is also written: the debug log.
class ErrorLog {
 public:
  void Write(std::int32_t id, std::string_view title, std::string_view text);
};

class ErrorManager {
 public:
  ErrorManager();           // creates the lock; no lists yet
  virtual ~ErrorManager();  // disposes of the lists and the log under the lock, then the lock

  ErrorManager(const ErrorManager&) = delete;
  ErrorManager& operator=(const ErrorManager&) = delete;

  // Keeps the per-thread status variable as such, creates the lists and the standard error log,
  // and loads the built-in messages.
  void Setup(const runtime::ThreadVar<ErrorStatus>& status);

  // With a name: adds {calling thread, name without trailing blanks} at the end of PROCNAMES.
  // Without: removes the calling thread's newest entry, unless its name is blank.
  void SetProcedure(std::string_view name);
  void SetProcedure();

  // The calling thread's newest procedure name, or the empty text.
  std::string CurrentProcedure() const;

  // Reports a built-in error with "%Message" standing for `text`: the calling thread's status
  // takes the error, a message window shows it, and a fatal error then halts the program.
  void ThrowMessage(std::int32_t id, std::string_view text);

  // The text of a message with its placeholders filled from the calling thread's status.
  std::string Substitute(std::string_view message) const;

  std::unique_ptr<std::vector<ErrorDefinition>> ERRORS;
  // The errors reported, oldest first. Contract only: the framework's contract declares it, and
  // nothing in this program reads it.
  std::unique_ptr<std::vector<ErrorDefinition>> HISTORY;
  std::unique_ptr<std::vector<ProcName>> PROCNAMES;
  std::unique_ptr<ErrorLog> STDERRORLOG;
  std::unique_ptr<runtime::Lock> CRITSECT;
  const runtime::ThreadVar<ErrorStatus>* STATUS = nullptr;

 private:
  std::string Substitute(std::string_view message, std::string_view messageText) const;
};

}  // namespace zorv::framework
