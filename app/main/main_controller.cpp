/*
 * Runs the guide window on top of the base controller. Each override calls the base first and
 * hands its result back, adding its own work around that. Opening and Home both go through
 * ShowGuidePage, while GO sends the browser to the typed text in LOC_SITE, which Home leaves
 * alone.
 */
#include "app/main/main_controller.h"

#include "app/main/browser_pane.h"
#include "app/main/edit_window.h"
#include "app/main/guide_address.h"
#include "app/main/main_procedure.h"
#include "app/program_objects.h"
#include "app/thread_objects.h"
#include "runtime/events.h"

namespace zorv::app {

std::uint8_t MainWindowController::Setup() {
  AppErrors->SetProcedure("Main");
  // Must be read before the thread's copy is zeroed below, or the caller's request would be lost.
  REQUEST = runtime::ThreadCopyOf(AppRequest);
  const std::uint8_t result = WindowController::Setup();
  // Leaving here keeps AppRequest as it was and attaches no toolbar or window.
  if (result != framework::kLevelBenign) return result;
  FIRSTFIELD = IMAGE1;
  VCRREQUEST = &runtime::ThreadCopyOf(AppVcrRequest);
  ERRORS = &*AppErrors;
  AttachToolbar(loc_.MainToolbar);
  runtime::ThreadCopyOf(AppRequest) = 0;
  runtime::ThreadCopyOf(AppResponse) = 0;
  AttachWindow(*loc_.EditWindow, nullptr);
  return result;
}

std::uint8_t MainWindowController::Teardown() {
  const std::uint8_t result = WindowController::Teardown();
  if (result != framework::kLevelBenign) return result;
  AppErrors->SetProcedure();
  return result;
}

// The guide address is built afresh each time, so that it follows the working directory.
void MainWindowController::ShowGuidePage() {
  BuildGuideAddress(loc_.LOC_HOMEPAGE);
  RecreateBrowser(*MYWINDOW);
  SetGrabHandles(*MYWINDOW, 1);
  NavigateBrowser(*MYWINDOW, loc_.LOC_HOMEPAGE);
}

std::uint8_t MainWindowController::OnWindowEvent() {
  const std::uint8_t result = WindowController::OnWindowEvent();
  if (runtime::CurrentEvent() == runtime::Event::kOpenWindow) ShowGuidePage();
  return result;
}

std::uint8_t MainWindowController::OnAccepted() {
  const std::uint8_t result = WindowController::OnAccepted();
  switch (runtime::AcceptedControl()) {
    case BUTTON1:
      // GrabHandles is not set again: the pane keeps it from the opening.
      RecreateBrowser(*MYWINDOW);
      NavigateBrowser(*MYWINDOW, loc_.LOC_SITE);
      break;
    case BUTTON2: ShowGuidePage(); break;
    default: break;
  }
  return result;
}

}  // namespace zorv::app
