// The window system's events and the queries on the event being handled.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorv::runtime {

enum class Event : std::uint16_t {
  kNone,
  kAccepted,     // a control was accepted; AcceptedControl() says which
  kOpenWindow,   // the window has just opened
  kSized,        // the window's size changed
  kCloseWindow,  // the user asked to close the window
  kCloseDown,    // the program is asked to end (a signal from outside)
};

std::string_view EventName(Event event);

// The event that the calling thread's event loop is handling, and for Event::kAccepted the
// number of the control; 0 when the current event is not an accepted control.
Event CurrentEvent();
int AcceptedControl();

}  // namespace zorv::runtime

namespace zorv::runtime {

// Set by the event loop as it takes an event from a window's queue.
void SetCurrentEvent(Event event, int control);

}  // namespace zorv::runtime
