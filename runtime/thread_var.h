// The runtime's per-thread variables. A ThreadVar names a variable of which every thread has a
// copy of its own; ThreadCopyOf gives the calling thread's copy. Code that must reach "the
// variable as such", such as the error manager with its status object, keeps the ThreadVar.
#pragma once

#include <cstdint>

namespace zorv::runtime {

template <typename T>
class ThreadVar {
 public:
  using Accessor = T& (*)();
  constexpr explicit ThreadVar(Accessor accessor) : accessor_(accessor) {}

  T& Copy() const { return accessor_(); }

 private:
  Accessor accessor_;
};

template <typename T>
T& ThreadCopyOf(const ThreadVar<T>& variable) {
  return variable.Copy();
}

// The calling thread's number: 1 for the first thread that asks, which start-up makes the
// main thread, and counting up for every other thread.
std::int32_t CurrentThreadNumber();

}  // namespace zorv::runtime
