#include "runtime/log_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv::test {
namespace {

namespace line = runtime::log_line;

// The lines exactly as the end-to-end tests and the benchmark match them.
TEST(LogLinesTest, EachLineHasItsDocumentedWording) {
  const struct {
    std::string built, expected;
  } cases[] = {
      {line::Event("OpenWindow"), "event: OpenWindow"},
      {line::Accepted(7), "accepted: 7"},
      {line::ControlPlaced(9, "?LOC_SITE", {12, 34, 560, 21}), "control 9 ?LOC_SITE: 12,34 560x21"},
      {line::ControlPlaced(1, "", {-3, 0, 0, 0}), "control 1 : -3,0 0x0"},
      {line::ControlAllocated(11, "?OLE", {0, 80, 1024, 600}), "allocated 11 ?OLE: 0,80 1024x600"},
      {line::Error(-4, "Title", "Some text: more"), "error -4: Title: Some text: more"},
      {line::Message("Question", "Close?"), "message: Question: Close?"},
      {line::Message("", ""), "message: : "},
      {line::DisplayBackend("x11"), "display backend: x11"},
      {line::DisplayLost(), "display lost"},
      {line::BrowserCreated(), "browser created"},
      {line::BrowserReleased(), "browser released"},
      {line::Navigate("example.org"), "navigate: example.org"},
      {line::Navigate(""), "navigate: "},
      {line::NavigateWithoutArgument(), "navigate: no argument"},
      {line::LoadFinished("file:///tmp/ZORV.htm"), "load finished: file:///tmp/ZORV.htm"},
      {line::BrowserWebProcessTerminated(), "browser web process terminated"},
      {line::WebProcessTerminated(), "web process terminated"},
      {line::CannotStart("no display here"), "zorv: cannot start: no display here"},
      {line::MessageWithoutWindow("Error", "The window could not open"),
       "zorv: Error: The window could not open"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
}  // namespace zorv::test
