// The benchmark's reference: the least a program can do to show a page with the web engine. A
// bare maximized window holds one web view, set up with the program's own engine settings, so
// that whatever zorv spends beyond this shell is zorv's.
//
//   zorv_reference_shell --load FILE
//       loads FILE and reports when it has loaded;
//   zorv_reference_shell --navigate N FILE_A FILE_B
//       loads FILE_A, then navigates the same view N times, to FILE_B, FILE_A, FILE_B ...,
//       each as soon as the one before has finished, and reports each navigation's time.
//
// Both stay open until SIGTERM or SIGINT, so that the driver ends them as it ends zorv. Reports
// go to standard error, one line each: "reference: HH:MM:SS.mmm: <text>", with the texts
// "navigate: <uri>" (just before the call), "load finished: <uri>", "navigation <i>: <ms> ms",
// "navigations done" and "load failed: <uri>: <why>".

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/gtk/browser_component.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/web_engine.h"

namespace {

using zorv::runtime::gtk::GChars;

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
  WebKitWebView* view = nullptr;
  std::string first;
  std::string second;
  long navigations = 0;  // asked for
  long done = 0;         // finished
  bool reported = false;
  gint64 started = 0;  // of the navigation under way; 0 for the first load
};

void Navigate(Run& run) {
  // The first load is the start page, FILE_A; navigation i goes to FILE_B when i is odd.
  const std::string& target = run.done % 2 == 0 ? run.second : run.first;
  Report("navigate: " + target);
  run.started = g_get_monotonic_time();
  webkit_web_view_load_uri(run.view, target.c_str());
}

gboolean NavigateNext(gpointer data) {
  Navigate(*static_cast<Run*>(data));
  return G_SOURCE_REMOVE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto& run = *static_cast<Run*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  Report(std::string("load finished: ") + (uri ? uri : ""));
  if (run.started != 0) {
    const double ms = static_cast<double>(g_get_monotonic_time() - run.started) / 1000.0;
    run.started = 0;
    ++run.done;
    char line[64];
    std::snprintf(line, sizeof line, "navigation %ld: %.3f ms", run.done, ms);
    Report(line);
  }
  if (run.done < run.navigations) {
    // The next call waits for the main loop to come round, as a click in zorv would, rather
    // than starting a load from inside the previous one's signal.
    g_idle_add(&NavigateNext, &run);
  } else if (run.navigations > 0 && !run.reported) {
    Report("navigations done");
    run.reported = true;
  }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer) {
  Report(std::string("load failed: ") + uri + ": " + error->message);
  return FALSE;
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
               "       zorv_reference_shell --navigate N FILE_A FILE_B\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "--load" && argc == 3) {
    run.first = FileUri(argv[2]);
  } else if (mode == "--navigate" && argc == 5) {
    char* end = nullptr;
    run.navigations = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || run.navigations < 1) return Usage();
    run.first = FileUri(argv[3]);
    run.second = FileUri(argv[4]);
  } else {
    return Usage();
  }
  if (run.first.empty() || (run.navigations > 0 && run.second.empty())) return Usage();

  gtk_init(&argc, &argv);
  for (int signal : {SIGTERM, SIGINT}) g_unix_signal_add(signal, &OnTerminationSignal, nullptr);
  zorv::runtime::gtk::ConfigureWebEngine();

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "zorv reference shell");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_window_maximize(GTK_WINDOW(window));
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), nullptr);

  run.view =
      WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(zorv::runtime::gtk::ProgramWebContext()));
  g_signal_connect(run.view, "load-changed", G_CALLBACK(OnLoadChanged), &run);
  g_signal_connect(run.view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(run.view));
  gtk_widget_show_all(window);

  webkit_web_view_load_uri(run.view, run.first.c_str());
  gtk_main();

  g_signal_handlers_disconnect_by_data(run.view, &run);
  gtk_widget_destroy(window);
  return 0;
}
