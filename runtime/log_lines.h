// Every line that the tests and the benchmark read, built in one place: the lines of the debug log
// (runtime/log.h) and the few the program writes on standard error. Each function returns one
// whole line without its line break; its comment gives the line's format, with the parts that
// vary in capitals. The wording is part of the program's contract: before a
// line changes here, search tests/e2e/ and bench/ for it.
#pragma once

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

// "navigate: ADDRESS": navigate was called with one text; ADDRESS is the text as the caller gave
// it, without the user-info part when it is a URI.
std::string Navigate(std::string_view address);

// "navigate: no argument": navigate was called with nothing to go to.
std::string NavigateWithoutArgument();

// "load finished: URI": a load ended; URI without its user-info part.
std::string LoadFinished(std::string_view uri);

// "browser web process terminated": the web process of the browser's own view ended.
std::string BrowserWebProcessTerminated();

// "web process terminated": the web process that the browsers share ended.
std::string WebProcessTerminated();

// --- Standard error, whether or not the debug log is on. ---

// "zorv: cannot start: WHY": the window system could not be started, for the reason WHY.
std::string CannotStart(std::string_view why);

// "zorv: TITLE: TEXT": a message that no window could show.
std::string MessageWithoutWindow(std::string_view title, std::string_view text);

}  // namespace zorv::runtime::log_line
