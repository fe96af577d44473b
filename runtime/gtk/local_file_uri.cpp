#include "runtime/gtk/local_file_uri.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <string_view>

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {
namespace {

// The end of the last component of the absolute path that is not valid UTF-8, or 0 when every
// component is.
std::size_t EndOfLastForeignComponent(std::string_view path) {
  std::size_t end = 0;
  std::size_t begin = 0;
  while (begin < path.size()) {
    std::size_t slash = path.find('/', begin);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view component = path.substr(begin, slash - begin);
    if (!g_utf8_validate(component.data(), static_cast<gssize>(component.size()), nullptr)) {
      end = slash;
    }
    begin = slash + 1;
  }
  return end;
}

}  // namespace

LocalFileHandles::~LocalFileHandles() {
  for (const int fd : handles_) close(fd);
}

std::string LocalFileHandles::EngineUri(const std::string& uri) {
  if (!g_str_has_prefix(uri.c_str(), "file:")) return uri;
  const GChars path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  if (!path) return uri;
  const std::string_view whole = path.get();
  const std::size_t end = EndOfLastForeignComponent(whole);
  if (end == 0) return uri;

  const std::string opened(whole.substr(0, end));
  // A path handle reads nothing and opens no device, FIFO or folder for real: it only names
  // the file for the engine, which opens it as it would have opened the path.
  const int fd = open(opened.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return uri;
  handles_.push_back(fd);
  const std::string alias = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd) +
                            std::string(whole.substr(end));
  const GChars aliased(g_filename_to_uri(alias.c_str(), nullptr, nullptr));
  return aliased ? std::string(aliased.get()) : uri;
}

}  // namespace zorv::runtime::gtk
