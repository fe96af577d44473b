// The guide window's controller: the program's own window manager, bound to one call of Main.
#pragma once

#include <cstdint>

#include "framework/window_controller.h"

namespace zorv::app {

struct MainLocals;

class MainWindowController : public framework::WindowController {
 public:
  explicit MainWindowController(MainLocals& locals) : loc_(locals) {}

  // Registers "Main" with the error manager, takes over AppRequest, and after the base set-up
  // sets the fields for the guide window, attaches the toolbar and opens the window.
  std::uint8_t Setup() override;
  // The base tear-down, then the procedure name goes again.
  std::uint8_t Teardown() override;
  // When the window has opened: the guide page in a fresh browser.
  std::uint8_t OnWindowEvent() override;
  // GO and Home.
  std::uint8_t OnAccepted() override;

 private:
  // The guide page of the working directory in a fresh browser: on opening and for Home.
  void ShowGuidePage();

  MainLocals& loc_;
};

}  // namespace zorv::app
