#include "app/thread_objects.h"

namespace zorv::app {
namespace {

// Each thread's copies start as zero bytes; ConstructThreadObjects gives them their values.
framework::ErrorStatus& ErrorStatusCopy() {
  thread_local framework::ErrorStatus status;
  return status;
}
std::uint8_t& RequestCopy() {
  thread_local std::uint8_t request = 0;
  return request;
}
std::uint8_t& ResponseCopy() {
  thread_local std::uint8_t response = 0;
  return response;
}
std::int32_t& VcrRequestCopy() {
  thread_local std::int32_t vcrRequest = 0;
  return vcrRequest;
}

}  // namespace

const runtime::ThreadVar<framework::ErrorStatus> AppErrorStatus{&ErrorStatusCopy};
const runtime::ThreadVar<std::uint8_t> AppRequest{&RequestCopy};
const runtime::ThreadVar<std::uint8_t> AppResponse{&ResponseCopy};
const runtime::ThreadVar<std::int32_t> AppVcrRequest{&VcrRequestCopy};

void ConstructThreadObjects() {
  framework::ErrorStatusConstructor(runtime::ThreadCopyOf(AppErrorStatus));
  runtime::ThreadCopyOf(AppRequest) = 0;
  runtime::ThreadCopyOf(AppResponse) = 0;
  runtime::ThreadCopyOf(AppVcrRequest) = 0;
}

void DestroyThreadObjects() {
  // The three codes keep their values: a normal run leaves its response behind.
  framework::ErrorStatusDestructor(runtime::ThreadCopyOf(AppErrorStatus));
}

}  // namespace zorv::app
