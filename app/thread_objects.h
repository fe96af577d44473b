// The program module's per-thread objects and its per-thread routines.
#pragma once

#include <cstdint>

#include "framework/error_status.h"
#include "runtime/thread_var.h"

namespace zorv::app {

extern const runtime::ThreadVar<framework::ErrorStatus> AppErrorStatus;
// The hand-over codes between window procedures: a request in, a response out.
extern const runtime::ThreadVar<std::uint8_t> AppRequest;
extern const runtime::ThreadVar<std::uint8_t> AppResponse;
// The record-navigation request code.
extern const runtime::ThreadVar<std::int32_t> AppVcrRequest;

void ConstructThreadObjects();
void DestroyThreadObjects();

}  // namespace zorv::app
