/*
 * Calls the registered targets in list order; the list holds plain pointers and owns no target.
 */
#include "framework/toolbar.h"

namespace zorv::framework {

void Toolbar::Setup() { LIST = std::make_unique<std::vector<ToolbarTarget*>>(); }

void Toolbar::Teardown() { LIST.reset(); }

void Toolbar::OnEvent() {
  if (!LIST) return;
  for (ToolbarTarget* target : *LIST) target->TakeEvent();
}

}  // namespace zorv::framework
