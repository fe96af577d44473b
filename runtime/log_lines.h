// Every line that the tests and the benchmark read, built in one place: the lines of the debug log
// (runtime/log.h) and the few the program writes on standard error. Each function returns one
// whole line without its line break; its comment gives the line's format, with the parts that
// vary in capitals. The wording is part of the program's contract: before a
// line changes here, search tests/e2e/ and bench/ for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::runtime::log_line {

// A rectangle in pixels: where a control stands inside its window, and its size.
struct Pixels {
  int x = 0, y = 0, width = 0, height = 0;
};

// --- The window and its events. ---

// "event: NAME": the window controller took an event other than an accepted control; NAME is
// the event's name as EventName gives it ("OpenWindow", "Sized", "CloseDown", ...).
std::string Event(std::string_view name);

// "accepted: N": the controller took the acceptance of control N.
std::string Accepted(int control);

// "control N LABEL: X,Y WxH": where control N, labelled LABEL ("?BUTTON1"), stands once the
// window is shown, as the toolkit reports its bounds.
std::string ControlPlaced(int control, std::string_view label, Pixels bounds);

// "allocated N LABEL: X,Y WxH": the rectangle that the toolkit gave control N's widget; logged
// each time it changes.
std::string ControlAllocated(int control, std::string_view label, Pixels allocation);

// --- Errors and messages. ---

// "error ID: TITLE: TEXT": the error manager reported error ID with this title and text.
std::string Error(std::int32_t id, std::string_view title, std::string_view text);

// "message: TITLE: TEXT": a message window was shown, or written to standard error without one.
std::string Message(std::string_view title, std::string_view text);

// --- The display. ---

// "display backend: NAME": the toolkit opened its display with this backend ("x11", ...).
std::string DisplayBackend(std::string_view name);

// "display lost": the connection to the display went away and the program ends.
std::string DisplayLost();

// --- The browser and its web processes. ---

// "browser created": the browser component made a new browser object.
std::string BrowserCreated();

// "browser released": the browser object was let go.
std::string BrowserReleased();

// "browser view finalized": the last reference to a released browser's view went, so nothing
// keeps it alive any longer.
std::string BrowserViewFinalized();

// "navigate: ADDRESS": navigate was called with one text; ADDRESS is the text as the caller gave
// it, without the user-info part when it is a URI.
std::string Navigate(std::string_view address);

// "navigate without argument": navigate was called with nothing to go to. No address gives this
// line, since Navigate's lines all begin "navigate: ".
std::string NavigateWithoutArgument();

// "load finished: URI": a load ended; URI without its user-info part.
std::string LoadFinished(std::string_view uri);

// "browser web process terminated": the web process of the browser's own view ended.
std::string BrowserWebProcessTerminated();

// "web process terminated": the web process that the browsers share ended.
std::string WebProcessTerminated();

// "web process not responding: ending it": a browser is released while its web process does not
// respond, so that process and the shared one are ended.
std::string WebProcessNotResponding();

// "web process holds N MB: ending it": a browser is released while a page process holds N
// megabytes, far more than a fresh one, so that process and the shared one are ended.
std::string WebProcessBloated(std::size_t megabytes);

// "shared web process not responding: ending it": a new browser's first page waits on the shared
// process, which does not respond; it is ended and the page is loaded again in a new one.
std::string SharedWebProcessNotResponding();

// "page process gave back its free memory in N us", logged by a page process (its lines carry
// the engine's process name, not the program's): the memory that closed pages left with its
// allocator went back to the system, which took N microseconds.
std::string PageMemoryReturned(std::int64_t microseconds);

// --- What pages open: dialogs and fullscreen. ---

// "page dialog: KIND": a page opened a dialog of KIND ("print").
std::string PageDialogOpened(std::string_view kind);

// "page dialog closed: KIND": the page's dialog of KIND was closed.
std::string PageDialogClosed(std::string_view kind);

// "page dialog refused: KIND": a page asked for a dialog of KIND ("print", "script") while
// another was open or the window was closing.
std::string PageDialogRefused(std::string_view kind);

// "page dialog dismissed": the window was asked to close and an open page dialog answered Cancel.
std::string PageDialogDismissed();

// "fullscreen entered": a page made the window fullscreen.
std::string FullscreenEntered();

// "fullscreen left": the page's fullscreen ended, however it ended.
std::string FullscreenLeft();

// "fullscreen ended by the program": Escape, or the release of the browser, ended a page's
// fullscreen.
std::string FullscreenEndedByProgram();

// --- Downloads. ---

// "download started": a page of the pane started a download.
std::string DownloadStarted();

// "download refused: a save dialog is open": a download came while another asked where to save.
std::string DownloadRefusedDialogOpen();

// "download asks where to save: NAME": the save dialog opened, suggesting the file name NAME.
std::string DownloadAsksWhere(std::string_view name);

// "download: save dialog cancelled": the save dialog was answered with anything but Save.
std::string DownloadDialogCancelled();

// "download failed: no temporary file beside PATH": nothing could be made beside the chosen PATH.
std::string DownloadNoTemporaryFile(std::string_view path);

// "download saving to: PATH": the download is written beside PATH, which it takes when complete.
std::string DownloadSavingTo(std::string_view path);

// "download cancelled": the download was cancelled before it was complete.
std::string DownloadCancelled();

// "download failed": the engine gave up the download for another reason than a cancel.
std::string DownloadFailed();

// "download saved: PATH": the complete download took the chosen name PATH.
std::string DownloadSaved(std::string_view path);

// "download failed: could not rename to PATH": the complete download could not take PATH.
std::string DownloadRenameFailed(std::string_view path);

// --- What goes to the desktop. ---

// "outside: URI": URI, without its user-info part, is handed to the desktop's default handler.
std::string Outside(std::string_view uri);

// "outside failed: URI": the desktop had no handler for URI, or it could not be started.
std::string OutsideFailed(std::string_view uri);

// "outside refused, not asked by the user: URI": a page asked for URI on its own, with no click
// or key of the user's.
std::string OutsideRefusedUnasked(std::string_view uri);

// "outside: nothing to open": a page asked for a new window with no address, or a blank one.
std::string OutsideNothingToOpen();

// --- Standard error, whether or not the debug log is on. ---

// "zorv: cannot start: WHY": the window system could not be started, for the reason WHY.
std::string CannotStart(std::string_view why);

// "zorv: TITLE: TEXT": a message that no window could show.
std::string MessageWithoutWindow(std::string_view title, std::string_view text);

}  // namespace zorv::runtime::log_line
