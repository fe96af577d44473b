// The framework's window manager: runs one window procedure. Execute sets the controller up,
// runs the event loop over the attached window and tears the controller down; the loop hands
// each event to OnEvent, which passes window-level events to OnWindowEvent and accepted
// controls to OnAccepted. A procedure adds its behaviour by overriding these operations; an
// override calls its base and returns the base's result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/error_manager.h"
#include "framework/toolbar.h"
#include "runtime/window.h"

namespace zorv::framework {

// Results of the controller's operations.
enum Level : std::uint8_t {
  kLevelBenign = 0,  // done; go on
  kLevelFatal = 3,   // the event loop ends
  kLevelNotify = 5,  // nothing was done, for example a second tear-down
};

// Response codes of a procedure.
enum Response : std::uint8_t {
  kRequestCompleted = 1,
  kRequestCancelled = 2,  // the window was closed without completing the request
};

class WindowComponent;  // a helper that a procedure attaches to its window; none here
class RelationManager;  // a procedure's primary file; none here

// An action that a procedure registers for a button.
struct ButtonAction {
  int control;
  std::function<std::uint8_t()> action;
};

class WindowController {
 public:
  WindowController() = default;
  virtual ~WindowController() = default;
  WindowController(const WindowController&) = delete;
  WindowController& operator=(const WindowController&) = delete;

  // Takes the attached window's events one at a time and hands each to OnEvent, until the
  // window has closed or an operation answers kLevelFatal.
  virtual void EventLoop();

  // Prepares the controller: ORIGINALREQUEST takes REQUEST, CL and BUTTONS are created empty and
  // OWNERWINDOW is null. Returns kLevelBenign; an override that returns anything else keeps the
  // event loop from running.
  virtual std::uint8_t Setup();

  // Undoes Setup: disposes of CL and BUTTONS, tears the toolbar down and sets DEAD. Returns
  // kLevelNotify, doing nothing, when DEAD is set or CL was never created. The window is left
  // alone: its procedure disposes of it.
  virtual std::uint8_t Teardown();

  // Makes `window` the controller's window and opens it, without an owner when `owner` is
  // null. A window that cannot be opened is reported through ERRORS and stays closed.
  virtual void AttachWindow(runtime::Window& window, runtime::Window* owner);

  // The run: Setup, the event loop only when Setup gave kLevelBenign, Teardown in every case.
  // Returns RESPONSE, or kRequestCancelled when RESPONSE is 0.
  virtual std::uint8_t Execute();

  // A control was accepted: the toolbar, then any registered button action, then OKCONTROL.
  // Returns kLevelBenign when none of them applies.
  virtual std::uint8_t OnAccepted();

  // Whether the window may close. Without a primary file every close goes ahead at once.
  virtual std::uint8_t OnCloseRequest();

  // Hands the current event to OnAccepted or OnWindowEvent, and logs it.
  virtual std::uint8_t OnEvent();

  // A window-level event. On the first OpenWindow of the run it displays every control and
  // selects FIRSTFIELD; a close request that OnCloseRequest lets through closes the window.
  virtual std::uint8_t OnWindowEvent();

  // Sets TOOLBAR and sets the toolbar up.
  void AttachToolbar(Toolbar& toolbar);

  // A field marked "contract only" is here because the framework's contract declares it: an
  // operation may set it, but nothing in this program reads it.
  ErrorManager* ERRORS = nullptr;
  std::int32_t FIRSTFIELD = 0;
  std::int32_t OKCONTROL = 0;
  std::int32_t SAVECONTROL = 0;        // contract only
  RelationManager* PRIMARY = nullptr;  // contract only
  std::uint8_t REQUEST = 0;
  std::uint8_t ORIGINALREQUEST = 0;  // contract only
  std::uint8_t RESPONSE = 0;
  Toolbar* TOOLBAR = nullptr;
  std::int32_t* VCRREQUEST = nullptr;  // contract only
  runtime::Window* MYWINDOW = nullptr;
  runtime::Window* OWNERWINDOW = nullptr;             // contract only
  std::unique_ptr<std::vector<WindowComponent*>> CL;  // empty here; tells Teardown that Setup ran
  std::unique_ptr<std::vector<ButtonAction>> BUTTONS;
  std::uint8_t OPENED = 0;  // contract only
  std::uint8_t DEAD = 0;

 private:
  bool displayed_ = false;  // the first OpenWindow has been handled
};

}  // namespace zorv::framework
