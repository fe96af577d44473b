#include "runtime/config_directory.h"

#include <glib.h>

#include "runtime/glib_ptr.h"

namespace zorv::runtime {

// GLib's own g_get_user_config_dir() takes any non-empty value, a relative one too, which
// would put the settings file into whichever folder the program was started in.
std::string UserConfigDirectory() {
  const char* configured = g_getenv("XDG_CONFIG_HOME");
  if (configured != nullptr && g_path_is_absolute(configured)) return configured;
  const GChars fallback(g_build_filename(g_get_home_dir(), ".config", nullptr));
  return fallback.get();
}

}  // namespace zorv::runtime
