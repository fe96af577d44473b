/*
 * Fetches data by kind and name from the resources registered with GLib, as a copy the caller
 * owns. The two name functions only derive names from strings and look nothing up.
 */
#include "runtime/resources.h"

#include <gio/gio.h>

#include <memory>

#include "runtime/ascii_text.h"
#include "runtime/glib_ptr.h"

namespace zorv::runtime {
namespace {

// Where the bundle built from resources/zorv.gresource.xml keeps a resource.
constexpr std::string_view kBundlePrefix = "/zorv/";

// A slash or dot step could lead outside the kind's folder, and a NUL would cut the path short at
// c_str().
bool IsPathStep(std::string_view part) {
  return !part.empty() && part.find('/') == std::string_view::npos &&
         part.find('\0') == std::string_view::npos && part != "." && part != "..";
}

}  // namespace

std::optional<std::vector<std::byte>> FindResource(std::string_view kind, std::string_view name) {
  if (!IsPathStep(kind) || !IsPathStep(name)) return std::nullopt;
  std::string path(kBundlePrefix);
  path.append(kind).append("/").append(name);
  const GBytesPtr bytes(
      g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const std::byte*>(g_bytes_get_data(bytes.get(), &size));
  // An empty resource gives an empty vector, unlike a missing one, which gives nothing.
  return std::vector<std::byte>(data, data + size);
}

std::string DefinitionResourceName(std::string_view moduleName) {
  const auto dollar = moduleName.find('$');
  // Only the first "$" splits: "A$B$C" gives "B$C_RSC".
  std::string name(dollar == std::string_view::npos ? moduleName : moduleName.substr(dollar + 1));
  return name + "_RSC";
}

std::string PictureResourceName(std::string_view fileName) {
  if (fileName.starts_with('~')) fileName.remove_prefix(1);
  std::string name;
  name.reserve(fileName.size());
  // Every dot changes, so "~a.b.bmp" gives "A_B_BMP".
  for (const char c : fileName) name.push_back(c == '.' ? '_' : AsciiUpper(c));
  return name;
}

}  // namespace zorv::runtime
