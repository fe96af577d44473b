#include "runtime/control_kinds.h"

#include <array>

#include "runtime/ole_container.h"
#include "runtime/process.h"

namespace zorv::runtime {
namespace {

constexpr std::size_t kKinds = static_cast<std::size_t>(ControlKind::Ole) + 1;

std::array<ControlFactory, kKinds>& Table() {
  static std::array<ControlFactory, kKinds> table{};
  return table;
}

void Link(ControlKind kind) {
  Toolkit* toolkit = ActiveToolkit();
  if (toolkit != nullptr) Table()[static_cast<std::size_t>(kind)] = toolkit->FactoryFor(kind);
}

}  // namespace

void LinkStringControl() { Link(ControlKind::String); }
void LinkImageControl() { Link(ControlKind::Image); }
void LinkEntryControl() { Link(ControlKind::Entry); }
void LinkButtonControl() { Link(ControlKind::Button); }
void LinkPromptControl() { Link(ControlKind::Prompt); }
void LinkPanelControl() { Link(ControlKind::Panel); }

void LinkOleControl() {
  Link(ControlKind::Ole);
  if (Toolkit* toolkit = ActiveToolkit()) toolkit->RegisterSystemComponents(Components());
}

ControlFactory LinkedFactory(ControlKind kind) { return Table()[static_cast<std::size_t>(kind)]; }

void UnlinkAllControlKinds() { Table().fill(nullptr); }

}  // namespace zorv::runtime
