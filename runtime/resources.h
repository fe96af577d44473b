// Resources stored in the program: the window definitions (kind "DABDUMP") and the pictures
// (kind "IMAGE"), each found by its kind and name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::runtime {

// A copy of the bytes of the resource of that kind and name, or nothing when the program holds
// no such resource. Kinds and names are single path steps: one holding a "/" names nothing.
std::optional<std::vector<std::byte>> FindResource(std::string_view kind, std::string_view name);

// The name of a module's definition resource: the part of the module name after its first "$",
// followed by "_RSC" ("ZORV$ZORV001" gives "ZORV001_RSC"). A name without "$" is used whole.
std::string DefinitionResourceName(std::string_view moduleName);

// The name under which a picture's file is stored: a leading "~" is dropped, every "." becomes
// "_" and every other letter is upper-cased ("logo.gif" gives "LOGO_GIF").
std::string PictureResourceName(std::string_view fileName);

}  // namespace zorv::runtime
