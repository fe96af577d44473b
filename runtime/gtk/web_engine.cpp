#include "runtime/gtk/web_engine.h"

#include <memory>

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {
namespace {

// How often a page process looks at its own memory. The engine's default of 30 s would let a
// page that fills memory as fast as it can reach many times the limit between two looks.
constexpr double kPollSeconds = 1.0;

using PressureSettingsPtr =
    std::unique_ptr<WebKitMemoryPressureSettings, FreeWith<&webkit_memory_pressure_settings_free>>;

WebKitWebContext* MakeContext() {
  const PressureSettingsPtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), kPageProcessLimitMb);
  // A process first sheds its caches at the engine's conservative and strict fractions of the
  // limit, and is ended once it holds the whole of it.
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 1.0);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), kPollSeconds);
  return WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings.get(), nullptr));
}

}  // namespace

WebKitWebContext* ProgramWebContext() {
  // Made once and never replaced; every view of the program, and its process anchor, hold it.
  static WebKitWebContext* const context = MakeContext();
  return context;
}

}  // namespace zorv::runtime::gtk
