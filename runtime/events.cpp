#include "runtime/events.h"

namespace zorv::runtime {
namespace {

struct CurrentEventRecord {
  Event event = Event::None;
  int control = 0;
};

CurrentEventRecord& Current() {
  thread_local CurrentEventRecord record;
  return record;
}

}  // namespace

std::string_view EventName(Event event) {
  switch (event) {
    case Event::None: return "None";
    case Event::Accepted: return "Accepted";
    case Event::OpenWindow: return "OpenWindow";
    case Event::Sized: return "Sized";
    case Event::CloseWindow: return "CloseWindow";
    case Event::CloseDown: return "CloseDown";
  }
  return "Unknown";
}

Event CurrentEvent() { return Current().event; }

int AcceptedControl() {
  const CurrentEventRecord& record = Current();
  return record.event == Event::Accepted ? record.control : 0;
}

void SetCurrentEvent(Event event, int control) { Current() = {event, control}; }

}  // namespace zorv::runtime
