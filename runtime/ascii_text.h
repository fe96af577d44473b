// Text helpers that never depend on the user's locale. The names they compare and the blanks they
// drop are ASCII in every file, definition and address the program reads, and the C library's
// character classes would follow whatever locale the toolkit has switched on.
#pragma once

#include <algorithm>
#include <string_view>

namespace zorv::runtime {

// The letter in lower or upper case; every other byte, UTF-8 bytes among them, as it is.
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the texts are equal when ASCII letters are compared without their case.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// A blank: a space or a tab.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What the program's fixed-size texts are padded with: spaces only, so that a tab someone typed
// stays part of the text.
constexpr bool IsPadding(char c) { return c == ' '; }

// The trim family: the text without the characters for which `Drop` holds at its end, or at both
// ends. By default they drop padding; TrimBoth<IsBlank> drops blanks.
template <bool (*Drop)(char) = IsPadding>
constexpr std::string_view TrimTrailing(std::string_view text) {
  while (!text.empty() && Drop(text.back())) text.remove_suffix(1);
  return text;
}

template <bool (*Drop)(char) = IsPadding>
constexpr std::string_view TrimBoth(std::string_view text) {
  while (!text.empty() && Drop(text.front())) text.remove_prefix(1);
  return TrimTrailing<Drop>(text);
}

}  // namespace zorv::runtime
