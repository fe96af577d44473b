/*
 * Looks up the guide window's OLE control anew on each call and passes the work on to it; when the
 * window has no such control, or the control gives no OLE object, the call does nothing.
 */
#include "app/main/browser_pane.h"

#include <string>
#include <vector>

#include "app/main/edit_window.h"
#include "runtime/browser.h"

namespace zorv::app {
namespace {

runtime::OleControl* Pane(runtime::Window& window) {
  runtime::Control* control = window.control(OLE);
  return control == nullptr ? nullptr : control->ole();
}

}  // namespace

void RecreateBrowser(runtime::Window& window) {
  if (runtime::OleControl* pane = Pane(window)) pane->SetCreate(runtime::kBrowserProgId);
}

void SetGrabHandles(runtime::Window& window, std::int32_t value) {
  if (runtime::OleControl* pane = Pane(window)) pane->SetGrabHandles(value);
}

void NavigateBrowser(runtime::Window& window, const runtime::FixedText<255>& address) {
  runtime::OleControl* pane = Pane(window);
  if (pane == nullptr) return;
  const std::string_view target = runtime::TrimBoth(address.view());
  std::vector<runtime::Variant> arguments;
  // The view points into the caller's text, so the argument gets a string of its own.
  if (!target.empty()) arguments.emplace_back(std::string(target));
  // A failing call shows nothing: the pane keeps what it has.
  pane->Call("navigate", arguments);
}

}  // namespace zorv::app
