/*
 * Pins the exact text that the log_line builders produce, by comparing each result with a literal
 * written out in full. One table holds a call and its expected line per row, and a single loop
 * compares them. Since other tests match these lines, a change of wording here has to be made
 * there as well.
 */
#include "runtime/log_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv::test {
namespace {

namespace line = runtime::log_line;

// The lines exactly as the end-to-end tests and the benchmark match them.
TEST(LogLinesTest, EachLineHasItsDocumentedWording) {
  // Empty arguments keep their separators, so Message("", "") still gives both colons and the
  // final space, and a control without a name leaves a space before its colon. Positions come as
  // x,y and sizes as width x height, with negative positions written with their sign. Some lines
  // contain others: "browser web process terminated" includes "web process terminated", and
  // "download failed" begins two longer lines, so a search for the shorter text finds the longer
  // ones too.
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
      {line::BrowserViewFinalized(), "browser view finalized"},
      {line::Navigate("example.org"), "navigate: example.org"},
      {line::Navigate(""), "navigate: "},
      {line::NavigateWithoutArgument(), "navigate without argument"},
      {line::LoadFinished("file:///tmp/ZORV.htm"), "load finished: file:///tmp/ZORV.htm"},
      {line::BrowserWebProcessTerminated(), "browser web process terminated"},
      {line::WebProcessTerminated(), "web process terminated"},
      {line::WebProcessNotResponding(), "web process not responding: ending it"},
      {line::WebProcessBloated(1536), "web process holds 1536 MB: ending it"},
      {line::PageMemoryReturned(2350), "page process gave back its free memory in 2350 us"},
      {line::SharedWebProcessNotResponding(), "shared web process not responding: ending it"},
      {line::PageDialogOpened("print"), "page dialog: print"},
      {line::PageDialogClosed("print"), "page dialog closed: print"},
      {line::PageDialogRefused("script"), "page dialog refused: script"},
      {line::PageDialogDismissed(), "page dialog dismissed"},
      {line::FullscreenEntered(), "fullscreen entered"},
      {line::FullscreenLeft(), "fullscreen left"},
      {line::FullscreenEndedByProgram(), "fullscreen ended by the program"},
      {line::DownloadStarted(), "download started"},
      {line::DownloadRefusedDialogOpen(), "download refused: a save dialog is open"},
      {line::DownloadAsksWhere("report.pdf"), "download asks where to save: report.pdf"},
      {line::DownloadDialogCancelled(), "download: save dialog cancelled"},
      {line::DownloadNoTemporaryFile("/tmp/x/a.bin"),
       "download failed: no temporary file beside /tmp/x/a.bin"},
      {line::DownloadSavingTo("/tmp/a.bin"), "download saving to: /tmp/a.bin"},
      {line::DownloadCancelled(), "download cancelled"},
      {line::DownloadFailed(), "download failed"},
      {line::DownloadSaved("/tmp/a.bin"), "download saved: /tmp/a.bin"},
      {line::DownloadRenameFailed("/tmp/a.bin"), "download failed: could not rename to /tmp/a.bin"},
      {line::Outside("mailto:someone@example.org"), "outside: mailto:someone@example.org"},
      {line::OutsideFailed("tel:123"), "outside failed: tel:123"},
      {line::OutsideRefusedUnasked("mailto:x@example.org"),
       "outside refused, not asked by the user: mailto:x@example.org"},
      {line::OutsideNothingToOpen(), "outside: nothing to open"},
      {line::CannotStart("no display here"), "zorv: cannot start: no display here"},
      {line::MessageWithoutWindow("Error", "The window could not open"),
       "zorv: Error: The window could not open"},
  };
  // The whole strings are compared, so a lost trailing space, as in "navigate: ", counts as a
  // failure. EXPECT_EQ lets the loop go on after a mismatch and prints both strings, which is
  // enough to tell the row without a trace. The builders have all run by now, while the table was
  // being filled.
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
}  // namespace zorv::test
