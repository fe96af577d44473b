#include "runtime/gtk/web_engine.h"

#include <memory>
#include <string>

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {
namespace {

// How often a page process looks at its own memory. The engine's default of 30 s would let a
// page that fills memory as fast as it can reach many times the limit between two looks.
constexpr double kPollSeconds = 1.0;

using PressureSettingsPtr =
    std::unique_ptr<WebKitMemoryPressureSettings, FreeWith<&webkit_memory_pressure_settings_free>>;

// The folder of the module that every page process loads (runtime/gtk/page_process/):
// lib/zorv/web-extensions beside the executable's folder, in the build tree as where installed.
// Empty when it is not there, as beside an executable copied on its own; page processes then
// run without it and keep the memory that closed pages free.
std::string PageProcessModuleFolder() {
  const GChars executable(g_file_read_link("/proc/self/exe", nullptr));
  if (!executable) return {};
  const GChars bin(g_path_get_dirname(executable.get()));
  const GChars folder(g_build_filename(bin.get(), "..", "lib", "zorv", "web-extensions", nullptr));
  const GChars canonical(g_canonicalize_filename(folder.get(), nullptr));
  return g_file_test(canonical.get(), G_FILE_TEST_IS_DIR) ? canonical.get() : "";
}

WebKitWebContext* MakeContext() {
  const PressureSettingsPtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), kPageProcessLimitMb);
  // A process first sheds its caches at the engine's conservative and strict fractions of the
  // limit, and is ended once it holds the whole of it.
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 1.0);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), kPollSeconds);
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings.get(), nullptr));
  if (const std::string folder = PageProcessModuleFolder(); !folder.empty())
    webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  return context;
}

}  // namespace

WebKitWebContext* ProgramWebContext() {
  // Made once and never replaced; every view of the program, and its process anchor, hold it.
  static WebKitWebContext* const context = MakeContext();
  return context;
}

}  // namespace zorv::runtime::gtk
