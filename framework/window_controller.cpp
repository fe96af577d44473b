/*
 * Runs a window procedure from set-up to tear-down and turns its outcome into a response code.
 * Execute drives the run, and the level that a handler returns travels back through OnEvent to the
 * loop, where kLevelFatal ends it. A window has to be attached after the base Setup, which clears
 * OWNERWINDOW, and before the loop, which ends at once without a window.
 */
#include "framework/window_controller.h"

#include <algorithm>
#include <string>

#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"
#include "runtime/message.h"

namespace zorv::framework {

void WindowController::EventLoop() {
  while (MYWINDOW != nullptr && MYWINDOW->Accept()) {
    if (OnEvent() == kLevelFatal) break;
  }
}

std::uint8_t WindowController::Setup() {
  ORIGINALREQUEST = REQUEST;
  CL = std::make_unique<std::vector<WindowComponent*>>();
  BUTTONS = std::make_unique<std::vector<ButtonAction>>();
  OWNERWINDOW = nullptr;
  return kLevelBenign;
}

std::uint8_t WindowController::Teardown() {
  // CL doubles as the mark that Setup ran, so a run that never got that far is left alone.
  if (DEAD || !CL) return kLevelNotify;
  CL.reset();
  BUTTONS.reset();
  if (TOOLBAR != nullptr) TOOLBAR->Teardown();
  DEAD = 1;
  return kLevelBenign;
}

void WindowController::AttachWindow(runtime::Window& window, runtime::Window* owner) {
  MYWINDOW = &window;
  if (owner != nullptr) OWNERWINDOW = owner;
  if (auto error = window.Open()) {
    const std::string text = std::string(window.label()) + " of " +
                             std::string(window.moduleName()) + ": " + error->Describe();
    if (ERRORS != nullptr) {
      ERRORS->ThrowMessage(kErrorWindowNotOpened, text);
    } else {
      runtime::ShowMessage("Window Error", text);
    }
    return;
  }
  OPENED = 1;
}

std::uint8_t WindowController::Execute() {
  if (Setup() == kLevelBenign) EventLoop();
  Teardown();
  // Only OKCONTROL sets RESPONSE here, to 1; a window closed in another way leaves 0, which
  // becomes 2.
  return RESPONSE == 0 ? std::uint8_t{kRequestCancelled} : RESPONSE;
}

std::uint8_t WindowController::OnAccepted() {
  if (TOOLBAR != nullptr) TOOLBAR->OnEvent();
  const int accepted = runtime::AcceptedControl();
  if (BUTTONS) {
    auto found = std::find_if(BUTTONS->begin(), BUTTONS->end(),
                              [accepted](const ButtonAction& b) { return b.control == accepted; });
    // The first action registered for a control wins, and its result replaces the OKCONTROL step,
    // so an action on that control must set RESPONSE and close the window itself.
    if (found != BUTTONS->end()) return found->action();
  }
  if (OKCONTROL != 0 && accepted == OKCONTROL) {
    RESPONSE = kRequestCompleted;
    if (MYWINDOW != nullptr) MYWINDOW->Close();
  }
  return kLevelBenign;
}

std::uint8_t WindowController::OnCloseRequest() { return kLevelBenign; }

std::uint8_t WindowController::OnEvent() {
  const runtime::Event event = runtime::CurrentEvent();
  if (event == runtime::Event::kAccepted) {
    runtime::LogDebug(runtime::log_line::Accepted(runtime::AcceptedControl()));
    return OnAccepted();
  }
  runtime::LogDebug(runtime::log_line::Event(runtime::EventName(event)));
  return OnWindowEvent();
}

std::uint8_t WindowController::OnWindowEvent() {
  switch (runtime::CurrentEvent()) {
    case runtime::Event::kOpenWindow:
      if (!displayed_ && MYWINDOW != nullptr) {
        displayed_ = true;
        MYWINDOW->DisplayAll();
        if (FIRSTFIELD != 0) MYWINDOW->Select(FIRSTFIELD);
      }
      return kLevelBenign;
    case runtime::Event::kCloseWindow:
    case runtime::Event::kCloseDown:
      // An override keeps the window open by returning any other level; that level stops here and
      // does not end the loop.
      if (OnCloseRequest() == kLevelBenign && MYWINDOW != nullptr) MYWINDOW->Close();
      return kLevelBenign;
    default: return kLevelBenign;
  }
}

void WindowController::AttachToolbar(Toolbar& toolbar) {
  TOOLBAR = &toolbar;
  toolbar.Setup();
}

}  // namespace zorv::framework
