// Owning pointers for values of GLib and the libraries on it, all in one place: GRef for a
// GObject, and a std::unique_ptr that frees with the library's own function for everything else.
// Only the runtime's own sources and the benchmark's reference shell include this: GLib is a
// private dependency of the runtime.
#pragma once

#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>

// Pango is on the include path of the toolkit backend only; the runtime core has no text layout.
#if __has_include(<pango/pango.h>)
#include <pango/pango.h>
#endif

#include <memory>
#include <utility>

namespace zorv::runtime {

// Frees a value of a C library with the function that the library gives for it.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* value) const {
    Free(value);
  }
};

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

// GLib.
using GChars = std::unique_ptr<char, FreeWith<&g_free>>;
using GErrorPtr = std::unique_ptr<GError, FreeWith<&g_error_free>>;
using GBytesPtr = std::unique_ptr<GBytes, FreeWith<&g_bytes_unref>>;
using GVariantPtr = std::unique_ptr<GVariant, FreeWith<&g_variant_unref>>;
using GUriPtr = std::unique_ptr<GUri, FreeWith<&g_uri_unref>>;

// GIO.
using GSettingsSchemaPtr = std::unique_ptr<GSettingsSchema, FreeWith<&g_settings_schema_unref>>;
using GSettingsSchemaKeyPtr =
    std::unique_ptr<GSettingsSchemaKey, FreeWith<&g_settings_schema_key_unref>>;

// A D-Bus connection that this process opened for itself, closed when it is let go; the
// process's shared connection would stay open.
struct CloseConnection {
  void operator()(GDBusConnection* connection) const {
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
  }
};
using OwnConnectionPtr = std::unique_ptr<GDBusConnection, CloseConnection>;

#if __has_include(<pango/pango.h>)
// Pango.
using PangoFontDescriptionPtr =
    std::unique_ptr<PangoFontDescription, FreeWith<&pango_font_description_free>>;
using PangoFontMetricsPtr = std::unique_ptr<PangoFontMetrics, FreeWith<&pango_font_metrics_unref>>;
#endif

}  // namespace zorv::runtime
