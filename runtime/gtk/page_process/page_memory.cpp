// Loaded by the web engine into each of the program's page processes (see web_engine.h). Every
// GO closes the released browser's page in the shared process, and the allocator keeps the
// memory that page freed for later use instead of handing it back: over hundreds of GOs the
// process would grow by tens of megabytes that no page uses. Once no page has closed for a
// moment, that free memory goes back to the system; a burst of GOs pays for it once, after the
// last.
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace {

// Long enough that a user's next GO rarely meets the work, short enough that the memory is
// back before anyone looks.
constexpr guint kQuietMs = 1000;

constexpr char kStateKey[] = "zorv-page-memory";

// Kept on the extension, which every watched page and the pending timer hold a reference to,
// so that it outlives them.
struct PageMemory {
  guint timer = 0;
};

PageMemory& StateOf(WebKitWebExtension* extension) {
  return *static_cast<PageMemory*>(g_object_get_data(G_OBJECT(extension), kStateKey));
}

gboolean GiveBackFreeMemory(gpointer data) {
  StateOf(WEBKIT_WEB_EXTENSION(data)).timer = 0;
  const gint64 start = g_get_monotonic_time();
  malloc_trim(0);
  zorv::runtime::LogDebug(
      zorv::runtime::log_line::PageMemoryReturned(g_get_monotonic_time() - start));
  return G_SOURCE_REMOVE;
}

void OnPageGone(gpointer data, GObject*) {
  auto* extension = WEBKIT_WEB_EXTENSION(data);
  PageMemory& state = StateOf(extension);
  if (state.timer) g_source_remove(state.timer);
  state.timer = g_timeout_add_full(G_PRIORITY_LOW, kQuietMs, &GiveBackFreeMemory,
                                   g_object_ref(extension), g_object_unref);
  g_object_unref(extension);
}

void OnPageCreated(WebKitWebExtension* extension, WebKitWebPage* page, gpointer) {
  g_object_weak_ref(G_OBJECT(page), &OnPageGone, g_object_ref(extension));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_object_set_data_full(
      G_OBJECT(extension), kStateKey, std::make_unique<PageMemory>().release(),
      [](gpointer state) { std::unique_ptr<PageMemory>(static_cast<PageMemory*>(state)); });
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
