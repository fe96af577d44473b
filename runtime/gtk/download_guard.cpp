#include "runtime/gtk/download_guard.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/glib_ptr.h"
#include "runtime/gtk/web_engine.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"

namespace zorv::runtime::gtk {

std::string SuggestedSaveName(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  const std::string_view name =
      slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return "download";
  return std::string(name);
}

// One download, from the engine's start of it to its end: the question where to save it, the
// temporary file it is written to, and the rename to the chosen name.
class DownloadGuard::Download {
 public:
  Download(DownloadGuard& guard, WebKitDownload* download)
      : guard_(guard),
        download_(GRef<WebKitDownload>::Adopt(WEBKIT_DOWNLOAD(g_object_ref(download)))) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), this);
    g_signal_connect(download, "failed", G_CALLBACK(OnFailed), this);
    g_signal_connect(download, "finished", G_CALLBACK(OnFinished), this);
  }

  ~Download() {
    g_signal_handlers_disconnect_by_data(download_.get(), this);
    CloseDialog();
    if (finished_) return;
    webkit_download_cancel(download_.get());
    RemovePartial();
  }

  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  bool dialogOpen() const { return static_cast<bool>(dialog_); }

 private:
  // The engine waits, without writing anything, until the destination is set or the download is
  // cancelled; the dialog's answer does one of the two.
  static gboolean OnDecideDestination(WebKitDownload*, const char* suggested, gpointer self) {
    auto* download = static_cast<Download*>(self);
    // One question at a time: a page cannot pile up dialogs faster than the user answers them.
    if (download->guard_.DialogOpen()) {
      LogDebug(log_line::DownloadRefusedDialogOpen());
      webkit_download_cancel(download->download_.get());
      return TRUE;
    }
    download->AskWhere(suggested ? suggested : "");
    return TRUE;
  }

  void AskWhere(std::string_view suggested) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(guard_.area_);
    GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    dialog_ = GRef<GtkWidget>::Sink(gtk_file_chooser_dialog_new(
        "Save the download", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
        "_Save", GTK_RESPONSE_ACCEPT, nullptr));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_.get());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_.get()), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    gtk_file_chooser_set_current_folder(chooser, folder ? folder : g_get_home_dir());
    const std::string name = SuggestedSaveName(suggested);
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    g_signal_connect(dialog_.get(), "response", G_CALLBACK(OnResponse), this);
    gtk_widget_show(dialog_.get());
    LogDebug(log_line::DownloadAsksWhere(name));
  }

  // Accept comes only after the dialog's own confirmation where the chosen file exists. Every
  // other answer, the window manager's close included, cancels.
  static void OnResponse(GtkDialog* dialog, int response, gpointer self) {
    auto* download = static_cast<Download*>(self);
    GChars chosen(response == GTK_RESPONSE_ACCEPT
                      ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                      : nullptr);
    download->CloseDialog();
    if (chosen) {
      download->SaveTo(chosen.get());
    } else {
      LogDebug(log_line::DownloadDialogCancelled());
      webkit_download_cancel(download->download_.get());
    }
  }

  // The download goes to a file of its own beside the chosen one, made here so that no other
  // file can stand under its name; the engine may overwrite that file, and only that one.
  void SaveTo(const std::string& target) {
    const GChars folder(g_path_get_dirname(target.c_str()));
    const GChars base(g_path_get_basename(target.c_str()));
    const std::string name = std::string(".") + base.get() + ".XXXXXX.part";
    GChars partial(g_build_filename(folder.get(), name.c_str(), nullptr));
    const int fd = g_mkstemp_full(partial.get(), O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
      LogDebug(log_line::DownloadNoTemporaryFile(target));
      webkit_download_cancel(download_.get());
      return;
    }
    close(fd);
    partial_ = partial.get();
    target_ = target;
    const GChars uri(g_filename_to_uri(partial_.c_str(), nullptr, nullptr));
    webkit_download_set_allow_overwrite(download_.get(), TRUE);
    webkit_download_set_destination(download_.get(), uri.get());
    LogDebug(log_line::DownloadSavingTo(target_));
  }

  static void OnFailed(WebKitDownload*, GError* error, gpointer self) {
    auto* download = static_cast<Download*>(self);
    download->failed_ = true;
    download->RemovePartial();
    const bool cancelled =
        g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    LogDebug(cancelled ? log_line::DownloadCancelled() : log_line::DownloadFailed());
  }

  // Comes after "failed" too. Only a download that did not fail takes the chosen name; the
  // dialog has asked before that name replaces a file.
  static void OnFinished(WebKitDownload*, gpointer self) {
    auto* download = static_cast<Download*>(self);
    download->finished_ = true;
    if (!download->failed_ && !download->partial_.empty()) {
      if (g_rename(download->partial_.c_str(), download->target_.c_str()) == 0) {
        LogDebug(log_line::DownloadSaved(download->target_));
      } else {
        LogDebug(log_line::DownloadRenameFailed(download->target_));
        download->RemovePartial();
      }
    }
    download->guard_.Forget(download);
  }

  void CloseDialog() {
    if (!dialog_) return;
    g_signal_handlers_disconnect_by_data(dialog_.get(), this);
    gtk_widget_destroy(dialog_.get());
    dialog_.reset();
  }

  void RemovePartial() {
    if (partial_.empty()) return;
    g_unlink(partial_.c_str());
    partial_.clear();
  }

  DownloadGuard& guard_;
  GRef<WebKitDownload> download_;
  GRef<GtkWidget> dialog_;
  std::string partial_;
  std::string target_;
  bool failed_ = false;
  bool finished_ = false;
};

DownloadGuard::DownloadGuard(GtkWidget* area) : area_(area) {
  g_signal_connect(ProgramWebContext(), "download-started", G_CALLBACK(OnDownloadStarted), this);
}

DownloadGuard::~DownloadGuard() {
  g_signal_handlers_disconnect_by_data(ProgramWebContext(), this);
  downloads_.clear();
}

void DownloadGuard::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* guard = static_cast<DownloadGuard*>(self);
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr || !gtk_widget_is_ancestor(GTK_WIDGET(view), guard->area_)) return;
  LogDebug(log_line::DownloadStarted());
  guard->downloads_.push_back(std::make_unique<Download>(*guard, download));
}

bool DownloadGuard::DialogOpen() const {
  return std::any_of(downloads_.begin(), downloads_.end(),
                     [](const auto& download) { return download->dialogOpen(); });
}

void DownloadGuard::Forget(const Download* done) {
  std::erase_if(downloads_, [done](const auto& download) { return download.get() == done; });
}

}  // namespace zorv::runtime::gtk
