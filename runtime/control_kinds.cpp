/*
 * Keeps one table of control factories for the whole process, each slot null until a Link call
 * fills it from the toolkit active at that moment, so a toolkit must be active before kinds are
 * linked.
 */
#include "runtime/control_kinds.h"

#include <array>

#include "runtime/ole_container.h"
#include "runtime/process.h"

namespace zorv::runtime {
namespace {

// Sizes the table by kOle, so a kind numbered above it would index past the end.
constexpr std::size_t kKinds = static_cast<std::size_t>(ControlKind::kOle) + 1;

std::array<ControlFactory, kKinds>& Table() {
  static std::array<ControlFactory, kKinds> table{};
  return table;
}

void Link(ControlKind kind) {
  Toolkit* toolkit = ActiveToolkit();
  // With no active toolkit the slot keeps what it held, null or an earlier factory.
  if (toolkit != nullptr) Table()[static_cast<std::size_t>(kind)] = toolkit->FactoryFor(kind);
}

}  // namespace

void LinkStringControl() { Link(ControlKind::kString); }
void LinkImageControl() { Link(ControlKind::kImage); }
void LinkEntryControl() { Link(ControlKind::kEntry); }
void LinkButtonControl() { Link(ControlKind::kButton); }
void LinkPromptControl() { Link(ControlKind::kPrompt); }
void LinkPanelControl() { Link(ControlKind::kPanel); }

void LinkOleControl() {
  Link(ControlKind::kOle);
  if (Toolkit* toolkit = ActiveToolkit()) toolkit->RegisterSystemComponents(Components());
}

ControlFactory LinkedFactory(ControlKind kind) { return Table()[static_cast<std::size_t>(kind)]; }

void UnlinkAllControlKinds() { Table().fill(nullptr); }

}  // namespace zorv::runtime
