// Owning pointers for GLib and GObject values.
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {

// Holds one reference to a GObject. Adopt() takes a reference the caller already owns; Sink()
// takes a floating one, as a newly made widget has.
template <typename T>
class GRef {
 public:
  GRef() = default;
  static GRef Adopt(T* object) { return GRef(object); }
  static GRef Sink(T* object) { return GRef(static_cast<T*>(g_object_ref_sink(object))); }
  ~GRef() { reset(); }
  GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRef& operator=(GRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  explicit GRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

using runtime::FreeWith;
using runtime::GChars;
using runtime::GErrorPtr;
using GUriPtr = std::unique_ptr<GUri, FreeWith<&g_uri_unref>>;

}  // namespace zorv::runtime::gtk
