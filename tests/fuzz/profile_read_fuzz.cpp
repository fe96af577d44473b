// Reads a key from any bytes: no crash, no hang, and a value that could have come from a line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/profile_strings.h"
#include "tests/fuzz/fuzz_checks.h"

namespace {

std::string SwapAsciiCase(std::string text) {
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isupper(u)) {
      c = static_cast<char>(std::tolower(u));
    } else if (std::islower(u)) {
      c = static_cast<char>(std::toupper(u));
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::fuzz;
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(32);
  const std::string key = input.ConsumeRandomLengthString(32);
  const std::string content = input.ConsumeRemainingBytesAsString();

  const auto value = zorv::runtime::FindProfileValue(content, section, key);
  if (value) {
    Require(!HasLineBreak(*value), "a value lies within one line");
    Require(TrimBlanks(*value) == *value, "a value has no outer blanks");
    Require(content.find(*value) != std::string::npos, "a value is text of the content");
  }
  Require(
      zorv::runtime::FindProfileValue(content, SwapAsciiCase(section), SwapAsciiCase(key)) == value,
      "names match without regard to ASCII case");
  return 0;
}
