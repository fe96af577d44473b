/*
 * A shared atomic counter numbers each thread once, on its first call.
 */
#include "runtime/thread_var.h"

#include <atomic>

namespace zorv::runtime {

std::int32_t CurrentThreadNumber() {
  static std::atomic<std::int32_t> lastNumber{0};
  thread_local const std::int32_t number = ++lastNumber;
  return number;
}

}  // namespace zorv::runtime
