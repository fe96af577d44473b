// The window system's core: window objects built from stored definitions, their controls and
// bound variables, and the event queue that the event loop takes events from.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/events.h"
#include "runtime/fixed_text.h"
#include "runtime/ole_container.h"
#include "runtime/toolkit.h"
#include "runtime/window_definition.h"

namespace zorv::runtime {

class Window;

class Control {
 public:
  Control(Window& window, const ControlDef& definition, TextVariable* variable);
  ~Control();

  Window& window() const { return window_; }
  const ControlDef& definition() const { return definition_; }
  int number() const { return definition_.number; }
  ControlPeer* peer() const { return peer_.get(); }
  // The OLE container of an OLE control; null for every other kind.
  OleControl* ole() const { return ole_.get(); }

  bool bound() const { return variable_ != nullptr; }
  // The bound variable without its trailing blanks.
  std::string_view value() const;

  // An edited text leaves its control: it is stored in the bound variable, cut to its length
  // and blank-padded, and the control is accepted.
  void StoreText(std::string_view text);
  // A button was pressed: it takes the focus, which stores an edited entry first, and then it
  // is accepted.
  void Press();

 private:
  friend class Window;
  Window& window_;
  const ControlDef& definition_;
  TextVariable* variable_;
  std::unique_ptr<OleControl> ole_;
  std::unique_ptr<ControlPeer> peer_;
};

class Window {
 public:
  Window(std::string moduleName, std::string label, std::vector<TextVariable*> variables);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads the stored definition and builds the window with its controls, then posts
  // OpenWindow (and Sized, for a window that reports its size at once). Gives the error when
  // the definition cannot be found or read; the window then stays closed.
  std::optional<DefinitionError> Open();
  void Close();
  bool isOpen() const { return peer_ != nullptr; }

  // Waits for the next event of the window and makes it the calling thread's current event.
  // False once the window has closed.
  bool Accept();
  void Post(Event event, int control = 0);

  // Shows every bound control's variable.
  void DisplayAll();
  // Gives the focus to the control, or to the next one after it that can take the focus.
  void Select(int number);

  Control* control(int number) const;
  const WindowDef* definition() const { return definition_.get(); }
  WindowPeer* peer() const { return peer_.get(); }
  std::string_view moduleName() const { return moduleName_; }
  std::string_view label() const { return label_; }

  // Asks every open window of the calling thread to close, as a close request from outside
  // would; a window that opens later gets the request as soon as it has opened.
  static void RequestCloseDown();

 private:
  // The steps of Open, in its order.
  // Makes each control of the definition whose kind the window module linked, with its face.
  void BuildControls();
  // Logs where each control stands once the window is shown.
  void LogControlPlaces() const;
  // Joins the thread's open windows and queues OpenWindow, and the events that follow it at once.
  void PostOpeningEvents();

  std::string moduleName_;
  std::string label_;
  std::vector<TextVariable*> variables_;
  std::unique_ptr<WindowDef> definition_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unique_ptr<WindowPeer> peer_;
  struct Queued {
    Event event;
    int control;
  };
  std::deque<Queued> queue_;
};

// Creates a window object that is not open yet; the definition is read when it opens.
std::unique_ptr<Window> CreateWindowFromDefinition(std::string_view moduleName,
                                                   std::string_view label,
                                                   std::vector<TextVariable*> variables);
// Closes the window if it is still open and releases it. A null window is ignored.
void DisposeWindow(std::unique_ptr<Window>& window);

}  // namespace zorv::runtime
