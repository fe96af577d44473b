// Owning pointers for values of GLib and the libraries on it. Only the runtime's own sources
// include this: GLib is a private dependency of the runtime.
#pragma once

#include <glib.h>

#include <memory>

namespace zorv::runtime {

// Frees a value of a C library with the function that the library gives for it.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* value) const {
    Free(value);
  }
};

using GChars = std::unique_ptr<char, FreeWith<&g_free>>;
using GErrorPtr = std::unique_ptr<GError, FreeWith<&g_error_free>>;

}  // namespace zorv::runtime
