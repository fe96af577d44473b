/*
 * Holds the event being handled in one record per thread, which SetCurrentEvent overwrites whole
 * and the queries read, so a thread sees only what it set itself.
 */
#include "runtime/events.h"

namespace zorv::runtime {
namespace {

struct CurrentEventRecord {
  Event event = Event::kNone;
  int control = 0;
};

CurrentEventRecord& Current() {
  thread_local CurrentEventRecord record;
  return record;
}

}  // namespace

std::string_view EventName(Event event) {
  switch (event) {
    case Event::kNone: return "None";
    case Event::kAccepted: return "Accepted";
    case Event::kOpenWindow: return "OpenWindow";
    case Event::kSized: return "Sized";
    case Event::kCloseWindow: return "CloseWindow";
    case Event::kCloseDown: return "CloseDown";
  }
  return "Unknown";
}

Event CurrentEvent() { return Current().event; }

int AcceptedControl() {
  const CurrentEventRecord& record = Current();
  // A number stored with another event stays hidden: after SetCurrentEvent(Event::kSized, 5) this
  // gives 0.
  return record.event == Event::kAccepted ? record.control : 0;
}

void SetCurrentEvent(Event event, int control) { Current() = {event, control}; }

}  // namespace zorv::runtime
