// The benchmark's reference: the least a program can do to show a page with the web engine. A
// bare maximized window holds one web view, set up with the program's own engine settings, so
// that whatever zorv spends beyond this shell is zorv's.
//
//   zorv_reference_shell --load FILE
//       loads FILE and reports when it has loaded;
//   zorv_reference_shell --kept FILE_A FILE_B
//       loads FILE_A, then, for each line that standard input gives, navigates the same view to
//       the next of FILE_B, FILE_A, FILE_B ...: the floor of what a navigation costs;
//   zorv_reference_shell --naive FILE_A FILE_B
//       the same, but each navigation destroys the view and goes in a new one that shares
//       nothing with it: what a fresh browser per navigation costs without the program's design.
//
// All stay open until SIGTERM or SIGINT, so that the driver ends them as it ends zorv. Reports
// go to standard error, one line each: "reference: HH:MM:SS.mmm: <text>", with the texts
// "navigate: <uri>" (as the line is taken, before the view is replaced or called),
// "load finished: <uri>" and "load failed: <uri>: <why>".

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/glib_ptr.h"
#include "runtime/gtk/browser_component.h"
#include "runtime/gtk/web_engine.h"

namespace {

using zorv::runtime::GChars;

void Report(const std::string& text) {
  GDateTime* now = g_date_time_new_now_local();
  std::fprintf(stderr, "reference: %02d:%02d:%02d.%03d: %s\n", g_date_time_get_hour(now),
               g_date_time_get_minute(now), g_date_time_get_second(now),
               g_date_time_get_microsecond(now) / 1000, text.c_str());
  std::fflush(stderr);
  g_date_time_unref(now);
}

// A file named on the command line as the address the view loads; relative names are taken
// from the working directory, as zorv takes its guide page.
std::string FileUri(const char* name) {
  GChars absolute(g_canonicalize_filename(name, nullptr));
  GChars uri(g_filename_to_uri(absolute.get(), nullptr, nullptr));
  return uri ? uri.get() : std::string();
}

// What one run is asked to do, and how far it has come.
struct Run {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string first;
  std::string second;
  bool naive = false;
  long navigations = 0;
};

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* uri = webkit_web_view_get_uri(view);
  Report(std::string("load finished: ") + (uri ? uri : ""));
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer) {
  Report(std::string("load failed: ") + uri + ": " + error->message);
  return FALSE;
}

// The view that the window shows, made and connected; a naive run makes one per navigation.
void PutNewView(Run& run) {
  run.view =
      WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(zorv::runtime::gtk::ProgramWebContext()));
  g_signal_connect(run.view, "load-changed", G_CALLBACK(OnLoadChanged), &run);
  g_signal_connect(run.view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
  gtk_container_add(GTK_CONTAINER(run.window), GTK_WIDGET(run.view));
  gtk_widget_show(GTK_WIDGET(run.view));
}

void Navigate(Run& run) {
  // Navigation i goes to FILE_B when i is odd, to FILE_A when it is even.
  ++run.navigations;
  const std::string& target = run.navigations % 2 == 1 ? run.second : run.first;
  Report("navigate: " + target);
  if (run.naive) {
    g_signal_handlers_disconnect_by_data(run.view, &run);
    gtk_widget_destroy(GTK_WIDGET(run.view));
    PutNewView(run);
  }
  webkit_web_view_load_uri(run.view, target.c_str());
}

// One line of standard input asks for one navigation; its end ends nothing, since the driver
// ends the shell with a signal.
gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer data) {
  gchar* raw = nullptr;
  const GIOStatus status = g_io_channel_read_line(channel, &raw, nullptr, nullptr, nullptr);
  const GChars line(raw);
  if (status != G_IO_STATUS_NORMAL) return G_SOURCE_REMOVE;
  Navigate(*static_cast<Run*>(data));
  return G_SOURCE_CONTINUE;
}

// The window stays until the end of main, which destroys it.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
  gtk_main_quit();
  return TRUE;
}

gboolean OnTerminationSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int Usage() {
  std::fprintf(stderr,
               "usage: zorv_reference_shell --load FILE\n"
               "       zorv_reference_shell --kept|--naive FILE_A FILE_B\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool driven = mode == "--kept" || mode == "--naive";
  if (mode == "--load" && argc == 3) {
    run.first = FileUri(argv[2]);
  } else if (driven && argc == 4) {
    run.naive = mode == "--naive";
    run.first = FileUri(argv[2]);
    run.second = FileUri(argv[3]);
    if (run.second.empty()) return Usage();
  } else {
    return Usage();
  }
  if (run.first.empty()) return Usage();

  gtk_init(&argc, &argv);
  for (int signal : {SIGTERM, SIGINT}) g_unix_signal_add(signal, &OnTerminationSignal, nullptr);
  zorv::runtime::gtk::ConfigureWebEngine();

  run.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(run.window), "zorv reference shell");
  gtk_window_set_default_size(GTK_WINDOW(run.window), 800, 600);
  gtk_window_maximize(GTK_WINDOW(run.window));
  g_signal_connect(run.window, "delete-event", G_CALLBACK(OnDelete), nullptr);
  PutNewView(run);
  gtk_widget_show_all(run.window);

  GIOChannel* input = nullptr;
  if (driven) {
    input = g_io_channel_unix_new(STDIN_FILENO);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), &OnInput, &run);
  }
  webkit_web_view_load_uri(run.view, run.first.c_str());
  gtk_main();

  if (input != nullptr) g_io_channel_unref(input);
  g_signal_handlers_disconnect_by_data(run.view, &run);
  gtk_widget_destroy(run.window);
  return 0;
}
