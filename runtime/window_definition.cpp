/*
 * Turns a module name and a window label into a window definition. The module's resource is parsed
 * whole before the label is looked up, so a mistake in one window keeps the others from loading
 * too. A missing resource, a parse error or an unknown label comes back as a DefinitionError.
 */
#include "runtime/window_definition.h"

#include <array>

#include "runtime/resources.h"

namespace zorv::runtime {

// The definition resources hold window definitions.
constexpr std::string_view kDefinitionKind = "DABDUMP";

std::string_view ControlKindName(ControlKind kind) {
  // Indexed by the enum's value, so the order must match ControlKind; at() throws for a value
  // outside the table.
  static constexpr std::array<std::string_view, 7> kNames = {"STRING", "IMAGE", "ENTRY", "BUTTON",
                                                             "PROMPT", "PANEL", "OLE"};
  return kNames.at(static_cast<std::size_t>(kind));
}

FontDef DefaultWindowFont() {
  return FontDef{"System", 8, kDefaultFontWeight, false, kDefaultCharset};
}

std::string DefinitionError::Describe() const {
  std::string where = resource;
  if (line != 0) where += (where.empty() ? "line " : ", line ") + std::to_string(line);
  return where.empty() ? message : where + ": " + message;
}

std::variant<WindowDef, DefinitionError> LoadWindowDefinition(std::string_view moduleName,
                                                              std::string_view label) {
  const std::string resourceName = DefinitionResourceName(moduleName);
  const auto bytes = FindResource(kDefinitionKind, resourceName);
  if (!bytes) {
    return DefinitionError{0, "no window definition resource " + resourceName + " for module " +
                                  std::string(moduleName)};
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto parsed = ParseWindowModule(text, moduleName);
  if (auto* error = std::get_if<DefinitionError>(&parsed)) {
    // The parser sees only the text, so the resource's name is added here for Describe.
    error->resource = resourceName;
    return std::move(*error);
  }
  for (WindowDef& window : std::get<ModuleDef>(parsed).windows) {
    if (window.label == label) return std::move(window);
  }
  return DefinitionError{
      0, "module " + std::string(moduleName) + " has no window " + std::string(label)};
}

}  // namespace zorv::runtime
