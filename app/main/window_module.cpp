/*
 * Makes one runtime link call per control kind; a new kind in the window needs its own.
 */
#include "app/main/window_module.h"

#include "runtime/control_kinds.h"

namespace zorv::app {

void LinkWindowControlKinds() {
  runtime::LinkStringControl();
  runtime::LinkImageControl();
  runtime::LinkEntryControl();
  runtime::LinkButtonControl();
  runtime::LinkPromptControl();
  runtime::LinkPanelControl();
  runtime::LinkOleControl();
}

}  // namespace zorv::app
