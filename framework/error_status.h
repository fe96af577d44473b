// The error-status class: where the error manager keeps, for each thread, the details of the
// error that the thread reports. All of it lies in the group V. A fresh object is all zeros;
// ErrorStatusConstructor gives it its start values and ErrorStatusDestructor releases its texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/fixed_text.h"
#include "runtime/shared_text.h"

namespace zorv::framework {

struct ErrorEntry {
  std::int32_t ID = 0;
  std::unique_ptr<std::string> MESSAGE;  // owned by the status object
  std::unique_ptr<std::string> TITLE;    // owned by the status object
  std::uint8_t FATALITY = 0;
  runtime::SharedText CATEGORY = nullptr;
};

struct ErrorStatus {
  struct Group {
    runtime::CText<255> FIELDNAME;          // for "%Field"
    runtime::CText<255> FILENAME;           // for "%File"
    runtime::CText<255> KEYNAME;            // for "%Key"
    runtime::CText<255> MESSAGETEXT;        // for "%Message"
    runtime::CText<255> SAVEERROR;          // for "%Error"
    std::int32_t SAVEERRORCODE = 0;         // for "%ErrorCode"
    runtime::CText<255> SAVEFILEERROR;      // for "%FileError"
    runtime::CText<255> SAVEFILEERRORCODE;  // for "%FileErrorCode"
    ErrorEntry ERRORBUFFER;                 // the error being reported
    std::int32_t PREVERRORID = 0;           // for "%Previous"
  } V;
};

void ErrorStatusConstructor(ErrorStatus& status);
void ErrorStatusDestructor(ErrorStatus& status);

}  // namespace zorv::framework
