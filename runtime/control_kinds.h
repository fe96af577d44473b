// The window system's table of control kinds. A window builds a control only for a kind whose
// factory has been linked; a control of any other kind is left out without a message.
#pragma once

#include "runtime/toolkit.h"
#include "runtime/window_definition.h"

namespace zorv::runtime {

void LinkStringControl();
void LinkImageControl();
void LinkEntryControl();
void LinkButtonControl();
void LinkPromptControl();
void LinkPanelControl();
// Also registers the system's components, which live in OLE controls.
void LinkOleControl();

// The linked factory for a kind, or null.
ControlFactory LinkedFactory(ControlKind kind);

// Forgets every linked kind: for tests that build windows with a toolkit of their own.
void UnlinkAllControlKinds();

}  // namespace zorv::runtime
