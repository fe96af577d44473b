// The downloads that the pages of one browser control start. No download touches the user's
// files unasked: each asks where to save with a save dialog, transient for the window, that
// starts in the download folder, suggests the server's file name without any folder part and
// asks before it replaces a file. A confirmed download is written to a temporary file beside the
// chosen one and takes the chosen name only when it is complete. Cancel, closing the dialog and
// closing the window write nothing and delete nothing.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::runtime::gtk {

// The file name that the save dialog suggests for a server's suggestion: its last component,
// after any "/" or "\"; "download" when nothing usable is left.
std::string SuggestedSaveName(std::string_view suggested);

class DownloadGuard {
 public:
  // Takes the downloads of the views shown inside `area`.
  explicit DownloadGuard(GtkWidget* area);
  // Closes open save dialogs and cancels every download that is not complete; a temporary file
  // that one of them had begun is removed.
  ~DownloadGuard();
  DownloadGuard(const DownloadGuard&) = delete;
  DownloadGuard& operator=(const DownloadGuard&) = delete;

 private:
  class Download;

  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
  bool DialogOpen() const;
  void Forget(const Download* done);

  GtkWidget* area_;
  std::vector<std::unique_ptr<Download>> downloads_;
};

}  // namespace zorv::runtime::gtk
