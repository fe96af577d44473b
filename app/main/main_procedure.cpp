#include "app/main/main_procedure.h"

#include "app/main/edit_window.h"
#include "app/main/main_controller.h"
#include "app/thread_objects.h"

namespace zorv::app {

MainLocals::MainLocals() = default;
MainLocals::~MainLocals() = default;

void Main() {
  MainLocals loc;
  loc.LOC_HOMEPAGE.Blank();
  loc.LOC_SITE.Blank();
  loc.EditWindow =
      runtime::CreateWindowFromDefinition(kWindowModule, kEditWindowLabel, {&loc.LOC_SITE});
  loc.MainController = std::make_unique<MainWindowController>(loc);

  const std::uint8_t result = loc.MainController->Execute();
  runtime::ThreadCopyOf(AppResponse) = result;

  // The controller goes first: Teardown has already given back all it held.
  loc.MainController.reset();
  runtime::DisposeWindow(loc.EditWindow);
}

}  // namespace zorv::app
