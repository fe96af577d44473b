// Feeds arbitrary bytes to the reader of stored window definitions: it must refuse or accept
// each input in time, without a crash, and name a line that exists when it refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "runtime/window_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = zorv::runtime::ParseWindowModule(text, "ZORV$ZORV001");
  if (const auto* error = std::get_if<zorv::runtime::DefinitionError>(&parsed)) {
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    if (error->line < 0 || static_cast<std::size_t>(error->line) > lines) std::abort();
    if (error->message.empty() || error->Describe().empty()) std::abort();
  } else {
    for (const auto& window : std::get<zorv::runtime::ModuleDef>(parsed).windows) {
      int number = 0;
      for (const auto& control : window.controls) {
        if (control.number != ++number) std::abort();
      }
    }
  }
  return 0;
}
