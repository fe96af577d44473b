#include "runtime/gtk/gtk_toolkit.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "runtime/gtk/browser_component.h"
#include "runtime/gtk/controls.h"
#include "runtime/gtk/display_backend.h"
#include "runtime/gtk/display_loss.h"
#include "runtime/gtk/gtk_window_peer.h"
#include "runtime/gtk/process_anchor.h"
#include "runtime/gtk/program_icon.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"
#include "runtime/process.h"
#include "runtime/window.h"

namespace zorv::runtime::gtk {
namespace {

// Ending the program from outside closes its windows as a close request would, so that the
// ordinary shutdown runs and nothing the program restores at the end is lost.
gboolean OnTerminationSignal(gpointer) {
  Window::RequestCloseDown();
  return G_SOURCE_CONTINUE;
}

class GtkToolkit final : public Toolkit {
 public:
  bool Start(std::string& why) override {
    PreferX11Backend();
    if (!gtk_init_check(nullptr, nullptr)) {
      const char* display = std::getenv("DISPLAY");
      why = display && *display ? std::string("cannot open display ") + display
                                : "no display to open (DISPLAY is not set)";
      return false;
    }
    LogDebug(log_line::DisplayBackend(DisplayBackendName()));
    HaltWhenTheDisplayGoes();
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
      g_unix_signal_add(signal, &OnTerminationSignal, nullptr);
    ConfigureWebEngine();
    // The shared web process boots while the program finds its icon, reads its settings and
    // builds its window; the browser control takes the anchor over when it is made. One that
    // no control took goes at the halt, while the toolkit still runs.
    started_ = std::make_unique<ProcessAnchor>();
    started_->Start();
    AddExitProcedure(&ReleaseUnclaimedAnchor);
    // Before any window is made, since a window takes the default icon when it is made.
    UseProgramIcon();
    return true;
  }

  ControlFactory FactoryFor(ControlKind kind) override { return ControlFactoryFor(kind); }

  void RegisterSystemComponents(ComponentRegistry& registry) override {
    RegisterBrowserComponent(registry, LoggedBrowserEvents(),
                             [this] { return std::move(started_); });
  }

  std::unique_ptr<WindowPeer> CreateWindowPeer(Window& window,
                                               const WindowDef& definition) override {
    return std::make_unique<GtkWindowPeer>(window, definition);
  }

  void Iterate(bool mayBlock) override { g_main_context_iteration(nullptr, mayBlock); }

  void ShowMessage(std::string_view title, std::string_view text) override {
    const std::string message(text);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                               GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(title).c_str());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  }

 private:
  static void ReleaseUnclaimedAnchor();

  std::unique_ptr<ProcessAnchor> started_;
};

GtkToolkit& TheToolkit() {
  static GtkToolkit toolkit;
  return toolkit;
}

void GtkToolkit::ReleaseUnclaimedAnchor() { TheToolkit().started_.reset(); }

}  // namespace

Toolkit& SystemToolkit() { return TheToolkit(); }

}  // namespace zorv::runtime::gtk
