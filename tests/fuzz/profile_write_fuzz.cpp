// Writes a key into any bytes: no crash, no hang; the value reads back; a second equal write
// changes nothing; and every line that the write does not touch keeps its bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/profile_strings.h"
#include "tests/fuzz/fuzz_checks.h"

namespace {

using namespace zorv::fuzz;

bool IsLegalSection(std::string_view name) {
  return !name.empty() && name.find(']') == std::string_view::npos && !HasLineBreak(name) &&
         TrimBlanks(name) == name;
}

bool IsLegalKey(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos && !HasLineBreak(name) &&
         name.front() != '[' && name.front() != ';' && TrimBlanks(name) == name;
}

std::string Without(std::string text, std::string_view banned) {
  std::erase_if(text, [&](char c) { return banned.find(c) != std::string_view::npos; });
  return text;
}

// Most random names are illegal; half the inputs are mended into legal ones, so that the
// read-back rules get exercised as often as the refusals.
void MakeLegal(std::string& section, std::string& key, std::string& value) {
  section = std::string(TrimBlanks(Without(section, "]\r\n")));
  if (section.empty()) section = "s";
  key = Without(key, "=\r\n");
  std::string_view rest = key;
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '[' || rest.front() == ';')) {
    rest.remove_prefix(1);
  }
  key = std::string(TrimBlanks(rest));
  if (key.empty()) key = "k";
  value = Without(value, "\r\n");
}

std::string_view FirstLineEndingOf(std::string_view content) {
  const auto brk = content.find_first_of("\r\n");
  if (brk == std::string_view::npos || content[brk] == '\n') return "\n";
  return brk + 1 < content.size() && content[brk + 1] == '\n' ? "\r\n" : "\r";
}

std::string_view TextOf(std::string_view line) {
  while (!line.empty() && IsLineBreak(line.back())) line.remove_suffix(1);
  return line;
}

// Compares the lines before and after: apart from common lines at both ends, the write may have
// changed one line (the value after its first "=") or put in up to three new lines (a blank
// line, the section heading, the key line), giving the line before them a line break if it was
// the last line and had none. Comparing whole lines with their line breaks also catches a new
// line break that joins an old one into another.
void CheckOnlyTheKeyChanged(std::string_view before, std::string_view after,
                            std::string_view section, std::string_view key,
                            std::string_view value) {
  const std::vector<std::string_view> old = LinesOf(before);
  const std::vector<std::string_view> now = LinesOf(after);
  std::size_t head = 0;
  while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
  std::size_t tail = 0;
  while (tail < old.size() - head && tail < now.size() - head &&
         old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) {
    ++tail;
  }
  const std::vector<std::string_view> gone(old.begin() + head, old.end() - tail);
  const std::vector<std::string_view> come(now.begin() + head, now.end() - tail);
  Require(gone.size() <= 1, "at most one old line changes");
  if (gone.empty() && come.empty()) return;  // the key held the value already
  if (gone.size() == 1 && come.size() == 1) {
    const std::string_view was = gone[0];
    const std::string_view is = come[0];
    Require(was.substr(TextOf(was).size()) == is.substr(TextOf(is).size()),
            "a changed line keeps its line break");
    const auto equals = was.find('=');
    Require(equals != std::string_view::npos, "the changed line is a key line");
    Require(is.substr(0, equals + 1) == was.substr(0, equals + 1),
            "a changed line keeps its key as typed");
    return;
  }
  Require(come.size() > gone.size() && come.size() - gone.size() <= 3,
          "a write adds at most a blank line, a heading and a key line");
  // New lines take the line ending of the line before them, or the file's first one when that
  // line had none.
  std::string eol(FirstLineEndingOf(before));
  if (gone.empty() && head > 0) {
    eol = std::string(now[head - 1].substr(TextOf(now[head - 1]).size()));
  }
  std::size_t i = 0;
  if (gone.size() == 1) {
    Require(TextOf(gone[0]) == gone[0] && come[0] == std::string(gone[0]) + eol,
            "only an unterminated last line gains a line break");
    i = 1;
  }
  for (; i < come.size(); ++i) {
    const std::string_view line = come[i];
    Require(line == eol || line == "[" + std::string(section) + "]" + eol ||
                line == std::string(key) + "=" + std::string(value) + eol,
            "new lines are only a blank line, the heading and the key line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool mend = input.ConsumeBool();
  std::string section = input.ConsumeRandomLengthString(24);
  std::string key = input.ConsumeRandomLengthString(24);
  std::string value = input.ConsumeRandomLengthString(48);
  const std::string content = input.ConsumeRemainingBytesAsString();
  if (mend) MakeLegal(section, key, value);

  const std::optional<std::string> written =
      zorv::runtime::SetProfileValue(content, section, key, value);
  const bool legal = IsLegalSection(section) && IsLegalKey(key) && !HasLineBreak(value);
  Require(written.has_value() == legal,
          "a write is refused exactly when a name or value is not legal");
  if (!written) return 0;

  Require(zorv::runtime::FindProfileValue(*written, section, key) == std::string(TrimBlanks(value)),
          "a written value reads back");
  Require(zorv::runtime::SetProfileValue(*written, section, key, value) == *written,
          "writing the same value again changes nothing");
  Require(written->starts_with(kByteOrderMark) == content.starts_with(kByteOrderMark),
          "a byte-order mark stays, and none is added");
  CheckOnlyTheKeyChanged(content, *written, section, key, value);
  return 0;
}
