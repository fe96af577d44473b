// The contract between the window system's core and a toolkit backend. The core owns windows,
// controls, bindings and the event queue; a backend gives them a face on screen. Nothing here
// names a toolkit type, so another backend can take the place of runtime/gtk.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/window_definition.h"

namespace zorv::runtime {

class Control;
class ComponentRegistry;
class Window;

// A control's face in the toolkit.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  // Shows the value of the control's variable (bound controls only).
  virtual void Display(std::string_view /*value*/) {}
  // Whether the control can take the keyboard focus, and giving it the focus.
  virtual bool CanFocus() const { return false; }
  virtual void Focus() {}
  // The control's rectangle in pixels, relative to the window's client area.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  virtual Rect Bounds() const = 0;
};

// A window's face in the toolkit. The core's Window creates it when the window opens and
// destroys it when the window closes.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
  // Shows the window, maximized or restored as its definition asks.
  virtual void Show() = 0;
  virtual bool IsMinimized() const { return false; }
  // The window has been asked to close. The face answers Cancel to the dialogs that it holds
  // open over the window, since an open dialog would keep the request from the controller.
  virtual void CloseRequested() {}
};

using ControlFactory = std::unique_ptr<ControlPeer> (*)(WindowPeer& window, Control& control);

class Toolkit {
 public:
  virtual ~Toolkit() = default;
  // Starts the toolkit. False, with the reason in `why`, when it cannot (no display).
  virtual bool Start(std::string& why) = 0;
  // The backend's factory for a kind of control, or null when it has none.
  virtual ControlFactory FactoryFor(ControlKind kind) = 0;
  // Registers the components that come with the system, such as the web browser.
  virtual void RegisterSystemComponents(ComponentRegistry& registry) = 0;
  // Builds the face of a window from its definition. The peer lives while the window is open.
  virtual std::unique_ptr<WindowPeer> CreateWindowPeer(Window& window,
                                                       const WindowDef& definition) = 0;
  // Dispatches what the toolkit has to do; waits for something to happen when `mayBlock`.
  virtual void Iterate(bool mayBlock) = 0;
  // Shows a message and waits until the user has dismissed it.
  virtual void ShowMessage(std::string_view title, std::string_view text) = 0;
};

}  // namespace zorv::runtime
