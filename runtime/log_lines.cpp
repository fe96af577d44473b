/*
 * Builds the text of the program's log lines and writes none of them: a caller such as PageDialogs
 * or ProcessAnchor passes the result to LogDebug. Each function copies its arguments into a new
 * string and keeps no state, so a line stays valid after the views it was made from are gone.
 * Arguments go in as they are, with nothing escaped or shortened. A line is built even when debug
 * output is off.
 */
#include "runtime/log_lines.h"

namespace zorv::runtime::log_line {
namespace {

// "N LABEL: X,Y WxH"
std::string ControlRectangle(int control, std::string_view label, Pixels r) {
  // Control 12 with label "OK" at 10,20 and 80 by 24 in size gives "12 OK: 10,20 80x24".
  return std::to_string(control) + " " + std::string(label) + ": " + std::to_string(r.x) + "," +
         std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

}  // namespace

std::string Event(std::string_view name) { return "event: " + std::string(name); }

std::string Accepted(int control) { return "accepted: " + std::to_string(control); }

std::string ControlPlaced(int control, std::string_view label, Pixels bounds) {
  return "control " + ControlRectangle(control, label, bounds);
}

// Shares its form with ControlPlaced after the first word, so the two rectangles of a control can
// be compared as text.
std::string ControlAllocated(int control, std::string_view label, Pixels allocation) {
  return "allocated " + ControlRectangle(control, label, allocation);
}

// A title that itself holds ": " makes the border between title and text ambiguous to a reader of
// the line.
std::string Error(std::int32_t id, std::string_view title, std::string_view text) {
  return "error " + std::to_string(id) + ": " + std::string(title) + ": " + std::string(text);
}

std::string Message(std::string_view title, std::string_view text) {
  return "message: " + std::string(title) + ": " + std::string(text);
}

std::string DisplayBackend(std::string_view name) {
  return "display backend: " + std::string(name);
}

std::string DisplayLost() { return "display lost"; }

std::string BrowserCreated() { return "browser created"; }

std::string BrowserReleased() { return "browser released"; }
std::string BrowserViewFinalized() { return "browser view finalized"; }

std::string Navigate(std::string_view address) { return "navigate: " + std::string(address); }

// Differs from Navigate with an empty address, which gives "navigate: " and nothing after it.
std::string NavigateWithoutArgument() { return "navigate without argument"; }

std::string LoadFinished(std::string_view uri) { return "load finished: " + std::string(uri); }

std::string BrowserWebProcessTerminated() { return "browser web process terminated"; }

// This whole text also ends BrowserWebProcessTerminated's line, so a search must look at the start
// of the line to tell them apart.
std::string WebProcessTerminated() { return "web process terminated"; }

std::string WebProcessNotResponding() { return "web process not responding: ending it"; }

// ProcessAnchor::Releasing divides KiB by 1024 and drops the remainder: 600000 KiB is logged as
// 585 MB.
std::string WebProcessBloated(std::size_t megabytes) {
  return "web process holds " + std::to_string(megabytes) + " MB: ending it";
}

std::string SharedWebProcessNotResponding() {
  return "shared web process not responding: ending it";
}

// The time is the difference of two monotonic clock readings around malloc_trim, taken in the page
// process.
std::string PageMemoryReturned(std::int64_t microseconds) {
  return "page process gave back its free memory in " + std::to_string(microseconds) + " us";
}

std::string PageDialogOpened(std::string_view kind) { return "page dialog: " + std::string(kind); }

std::string PageDialogClosed(std::string_view kind) {
  return "page dialog closed: " + std::string(kind);
}

std::string PageDialogRefused(std::string_view kind) {
  return "page dialog refused: " + std::string(kind);
}

// PageDialogs::CloseRequested logs this once for each dialog it cancels, just before it sends the
// response.
std::string PageDialogDismissed() { return "page dialog dismissed"; }

std::string FullscreenEntered() { return "fullscreen entered"; }

std::string FullscreenLeft() { return "fullscreen left"; }

std::string FullscreenEndedByProgram() { return "fullscreen ended by the program"; }

std::string DownloadStarted() { return "download started"; }

std::string DownloadRefusedDialogOpen() { return "download refused: a save dialog is open"; }

std::string DownloadAsksWhere(std::string_view name) {
  return "download asks where to save: " + std::string(name);
}

std::string DownloadDialogCancelled() { return "download: save dialog cancelled"; }

std::string DownloadNoTemporaryFile(std::string_view path) {
  return "download failed: no temporary file beside " + std::string(path);
}

std::string DownloadSavingTo(std::string_view path) {
  return "download saving to: " + std::string(path);
}

std::string DownloadCancelled() { return "download cancelled"; }

// The lines that give a reason start with these same words, so a search for them finds those as
// well.
std::string DownloadFailed() { return "download failed"; }

std::string DownloadSaved(std::string_view path) { return "download saved: " + std::string(path); }

std::string DownloadRenameFailed(std::string_view path) {
  return "download failed: could not rename to " + std::string(path);
}

std::string Outside(std::string_view uri) { return "outside: " + std::string(uri); }

std::string OutsideFailed(std::string_view uri) { return "outside failed: " + std::string(uri); }

std::string OutsideRefusedUnasked(std::string_view uri) {
  return "outside refused, not asked by the user: " + std::string(uri);
}

// Has the same "outside: " start as a line that names an address.
std::string OutsideNothingToOpen() { return "outside: nothing to open"; }

// The program's name is part of the text here and in MessageWithoutWindow.
std::string CannotStart(std::string_view why) { return "zorv: cannot start: " + std::string(why); }

std::string MessageWithoutWindow(std::string_view title, std::string_view text) {
  return "zorv: " + std::string(title) + ": " + std::string(text);
}

}  // namespace zorv::runtime::log_line
