// The window procedure Main: builds the guide window, runs its controller until the user has
// closed it, and leaves the run's result in AppResponse.
#pragma once

#include <memory>

#include "framework/toolbar.h"
#include "runtime/fixed_text.h"
#include "runtime/window.h"

namespace zorv::app {

class MainWindowController;

// The locals of one call of Main. The controller reaches them through its link to them.
struct MainLocals {
  MainLocals();
  ~MainLocals();

  runtime::FixedText<255> LOC_HOMEPAGE;  // the guide page's address
  runtime::FixedText<255> LOC_SITE;      // the typed address, bound to the entry
  std::unique_ptr<runtime::Window> EditWindow;
  std::unique_ptr<MainWindowController> MainController;
  framework::Toolbar MainToolbar;
};

void Main();

}  // namespace zorv::app
