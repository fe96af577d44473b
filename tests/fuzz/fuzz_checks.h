// What both profile-string fuzzers check with: the file format's rules written out again, apart
// from the code under test, so that a fault in one is not hidden by the same fault in the other.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::fuzz {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Stops the run so that libFuzzer keeps the input that broke the rule.
inline void Require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
  }
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

inline std::string_view WithoutByteOrderMark(std::string_view content) {
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  return content;
}

// The lines of the content, each with its line break (CR LF, CR or LF), after any byte-order mark.
inline std::vector<std::string_view> LinesOf(std::string_view content) {
  content = WithoutByteOrderMark(content);
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (!IsLineBreak(content[i])) continue;
    std::size_t end = i + 1;
    if (content[i] == '\r' && end < content.size() && content[end] == '\n') ++end;
    lines.push_back(content.substr(begin, end - begin));
    begin = end;
    i = end - 1;
  }
  if (begin < content.size()) lines.push_back(content.substr(begin));
  return lines;
}

}  // namespace zorv::fuzz
