/*
 * Turns a file name into a decoded pixbuf. The resource and the disk file go through the same
 * decoder, and a resource that does not decode counts as absent, so the disk is still tried. An
 * empty result is the sole sign of failure.
 */
#include "runtime/gtk/picture.h"

#include <algorithm>
#include <span>

#include "runtime/ascii_text.h"
#include "runtime/resources.h"

namespace zorv::runtime::gtk {
namespace {

// The file name's extension chooses the decoder, as it does for a file on disk.
GRef<GdkPixbuf> Decode(const std::string& fileName, std::span<const std::byte> bytes) {
  std::string type;
  if (const auto dot = fileName.rfind('.'); dot != std::string::npos)
    type = fileName.substr(dot + 1);
  std::transform(type.begin(), type.end(), type.begin(), AsciiLower);
  GdkPixbufLoader* loader =
      type.empty() ? nullptr : gdk_pixbuf_loader_new_with_type(type.c_str(), nullptr);
  // An extension may name no loader type: "photo.JPG" gives "jpg", while the type is called
  // "jpeg". The loader then finds the format from the bytes.
  if (loader == nullptr) loader = gdk_pixbuf_loader_new();
  auto owned = GRef<GdkPixbufLoader>::Adopt(loader);
  const bool written = gdk_pixbuf_loader_write(
      loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf == nullptr) return {};
  // The loader owns the pixbuf, so a reference is taken before `owned` drops the loader.
  return GRef<GdkPixbuf>::Adopt(GDK_PIXBUF(g_object_ref(pixbuf)));
}

}  // namespace

GRef<GdkPixbuf> LoadPicture(const std::string& fileName) {
  if (fileName.empty()) return {};
  if (auto stored = FindResource("IMAGE", PictureResourceName(fileName))) {
    if (auto picture = Decode(fileName, *stored)) return picture;
  }
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(fileName.c_str(), &contents, &length, nullptr)) return {};
  GChars owned(contents);
  return Decode(fileName, std::as_bytes(std::span(contents, length)));
}

}  // namespace zorv::runtime::gtk
